// The pause menu in a real map scene: the Playing/Paused/Options states with the back key
// and the buttons, the panels' animation parameters, the captions, and the music and sound
// settings restored at scene start.
#include <gtest/gtest.h>

#include <string>

#include "localization/Localization.h"
#include "menus/PauseMenuBehaviour.h"
#include "platform/animation/anim_control.h"
#include "platform/audio/audio_control.h"
#include "platform/ui/rtl_text.h"
#include "platform/ui/ui.h"
#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

using menus::PauseMenuBehaviour;

// Loads the real map scene and drives its pause menu through its methods, its toggles or the back
// key, then reads the result from the clock, the panels, the saved settings and the log. Saved
// settings have to be written before start_map, because the menu takes them over when the scene
// starts. Objects are looked up by name at each use, since every start_map brings a new scene and
// an old pointer would not belong to it. The sound pause belongs to the platform and not to the
// scene, so it is cleared around each test.
class PauseMenu : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_audio_paused(false);
  }
  void TearDown() override {
    platform::set_audio_paused(false);
    EngineTest::TearDown();
  }
  void start_map() {
    // ASSERT_TRUE returns from the function it stands in, which is why this helper is void.
    ASSERT_TRUE(engine().load_scene_now("GameIIScene"));
    frames(1);
  }
  // Must find switched-off objects as well: the steps below read active_self() of a closed
  // optionpanel. The helpers that follow dereference the result, so the name has to exist in the
  // scene.
  platform::GameObject* obj(const char* name) { return engine().scene()->find_any(name); }
  PauseMenuBehaviour& menu() { return *obj("PauseMenu")->get_component<PauseMenuBehaviour>(); }
  platform::Toggle& toggle(const char* name) {
    return *obj(name)->get_component<platform::Toggle>();
  }
  std::string text(const char* name) { return obj(name)->get_component<platform::Label>()->text; }
};

TEST_F(PauseMenu, StatesFollowTheButtonsAndTheBackKey) {
  start_map();
  struct Step {
    const char* action;
    bool paused, in_options;
    float time_scale;
    bool pause_panel, option_panel;
    bool is_pause, is_option_panel;
  };
  // The rows form one chain, each starting in the state the row before left. Back closes one layer
  // at a time: from the options it leads to the pause menu with the time scale still 0, and only
  // from there to play at 1. While the options are open, pausepanel stays active but its is_pause
  // parameter is false.
  const Step steps[] = {
      {"back", true, false, 0, true, false, true, false},
      {"back", false, false, 1, false, false, false, false},
      {"pause", true, false, 0, true, false, true, false},
      {"options", true, true, 0, true, true, false, true},
      {"back", true, false, 0, true, false, true, false},
      {"options", true, true, 0, true, true, false, true},
      {"close_options", true, false, 0, true, false, true, false},
      {"continuegame", false, false, 1, false, false, false, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.action);
    const std::string a = s.action;
    if (a == "back") {
      // The key press is only picked up in the next frame, whereas the button methods below act
      // within the call.
      engine().input().press_escape();
      frames(1);
    } else if (a == "pause") {
      menu().pause();
    } else if (a == "options") {
      menu().options();
    } else if (a == "close_options") {
      menu().close_options();
    } else {
      menu().continuegame();
    }
    EXPECT_EQ(menu().is_paused, s.paused);
    EXPECT_EQ(menu().is_options, s.in_options);
    EXPECT_EQ(engine().time_scale(), s.time_scale);
    EXPECT_EQ(obj("pausepanel")->active_self(), s.pause_panel);
    EXPECT_EQ(obj("optionpanel")->active_self(), s.option_panel);
    // A parameter that cannot be read counts as false.
    EXPECT_EQ(platform::anim_get_bool(obj("pausepanel"), "is_pause").value_or(false), s.is_pause);
    EXPECT_EQ(platform::anim_get_bool(obj("optionpanel"), "is_option_panel").value_or(false),
              s.is_option_panel);
  }
}

TEST_F(PauseMenu, RestartAndExitUnfreezeBeforeTheSceneChanges) {
  start_map();
  menu().pause();
  menu().restartGame();
  // Checked before a frame runs: the scene change is only pending here, and the time scale must
  // already be back at 1.
  EXPECT_EQ(engine().time_scale(), 1);
  EXPECT_EQ(engine().pending_scene(), "GameIIScene");
  // This frame carries out the restart, so menu() below returns the menu of the newly loaded map.
  frames(1);
  menu().pause();
  menu().exit();
  EXPECT_EQ(engine().time_scale(), 1);
  // Leaving goes by way of the loading scene; SceneMovement records that the player ended the
  // level.
  EXPECT_EQ(engine().pending_scene(), "LoadingScene");
  EXPECT_EQ(state::GameManager::SceneMovement,
            state::GameManager::TraScene_Movement::From_Levels_to_MainMenu_EndedByUser);
}

TEST_F(PauseMenu, SavedMusicAndSoundSettingsAreRestored) {
  struct Case {
    int music_config, sound_config;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{0, 1}, Case{1, 1}}) {
    SCOPED_TRACE(std::to_string(c.music_config) + "/" + std::to_string(c.sound_config));
    // The case before may have left the sound paused, as 0/1 does ahead of 1/1; cleared here, a
    // pause seen below comes from this start.
    platform::set_audio_paused(false);
    prefs().set_int(state::keys::kMusicConfig, c.music_config);
    prefs().set_int(state::keys::kSoundConfig, c.sound_config);
    start_map();
    // A saved 0 means on and 1 means off. With 1/0 the music toggle is off and the theme muted,
    // while the sound toggle is on and the audio runs.
    EXPECT_EQ(toggle("toggleobj1").is_on, c.music_config == 0);
    EXPECT_EQ(toggle("toggleobj2").is_on, c.sound_config == 0);
    EXPECT_EQ(platform::is_muted(obj("obj_theme")), c.music_config == 1);
    EXPECT_EQ(platform::audio_paused(), c.sound_config == 1);
    // Restoring must not rewrite the settings. The default -1 is neither of the two values, so a
    // lost key fails too.
    EXPECT_EQ(prefs().get_int(state::keys::kMusicConfig, -1), c.music_config);
    EXPECT_EQ(prefs().get_int(state::keys::kSoundConfig, -1), c.sound_config);
  }
}

TEST_F(PauseMenu, SwitchingMusicOnUnmutesAtOnceAndSaves) {
  prefs().set_int(state::keys::kMusicConfig, 1);
  start_map();
  ASSERT_TRUE(platform::is_muted(obj("obj_theme")));
  // Drops what the start itself logged, so the messages found below come from the flips.
  platform::log::clear();
  toggle("toggleobj1").flip();
  EXPECT_FALSE(platform::is_muted(obj("obj_theme")));
  EXPECT_EQ(prefs().get_int(state::keys::kMusicConfig, -1), 0);
  EXPECT_TRUE(platform::log::contains("Music on"));
  // This test saves no sound setting, so the toggle starts on and the first flip turns it off.
  toggle("toggleobj2").flip();
  EXPECT_TRUE(platform::audio_paused());
  EXPECT_EQ(prefs().get_int(state::keys::kSoundConfig, -1), 1);
  EXPECT_TRUE(platform::log::contains("Sound off"));
  toggle("toggleobj2").flip();
  EXPECT_FALSE(platform::audio_paused());
  EXPECT_TRUE(platform::log::contains("Sound on"));
}

TEST_F(PauseMenu, CaptionsInTheSavedLanguage) {
  const std::pair<const char*, localization::TextKey> captions[] = {
      {"txtcontinue", localization::TextKey::continuegame},
      {"txtrestart", localization::TextKey::restartgame},
      {"txtoption", localization::TextKey::Options},
      {"txtexit", localization::TextKey::Exit},
      {"txtsound", localization::TextKey::Sound},
      {"txtmusic", localization::TextKey::Music},
      {"txtbacktopausemenu", localization::TextKey::Back},
  };
  for (const char* code : {"FRA", "ARA"}) {
    SCOPED_TRACE(code);
    prefs().set_string(state::keys::kLanguageCode, code);
    start_map();
    const auto& table = localization::Select_Text_Table(code);
    for (const auto& [name, key] : captions) {
      const std::string& want = localization::entry(table, key);
      // A right-to-left label shows shaped text that differs from the table entry, so the
      // comparison uses the input of the shaping component.
      if (localization::is_rtl_code(code)) {
        EXPECT_EQ(obj(name)->get_component<platform::RtlText>()->input(), want) << name;
      } else {
        EXPECT_EQ(text(name), want) << name;
      }
    }
  }
}

}  // namespace
