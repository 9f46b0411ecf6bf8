// The main menu on its real scene: the start counter with the rate panel and the gift, the
// saved switches, the dance showcase, sharing, the exit question and the menu's languages.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "localization/Localization.h"
#include "menu_fixture.h"
#include "platform/animation/anim_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/services/device.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace {

namespace keys = state::keys;
using localization::TextKey;

// Starts the real menu scene on prepared saved keys and checks what the start and the handlers
// leave in the labels, the panels, the saved keys and the log. Each start_menu call stands for a
// new start of the game: the saved keys carry over within a test, so the start counter runs on
// from call to call. The menu's methods and the toggles act at once, while the escape key, the end
// of a share and the change of the credits need frames or seconds to pass.
class MainMenu : public menus_testing::MenuTest {};

TEST_F(MainMenu, StartsAreCountedUntilTheRatePanelHasShownOnce) {
  struct Start {
    int count_to_rate;
    int rate_panel_shown;
    bool rate_panel;
    bool language_panel;
  };
  // Start 1 brings the gift and the language chooser; start 7 the rate panel, once.
  const Start starts[] = {{1, 0, false, true},  {2, 0, false, false}, {3, 0, false, false},
                          {4, 0, false, false}, {5, 0, false, false}, {6, 0, false, false},
                          {7, 1, true, false},  {7, 1, false, false}};
  int n = 0;
  for (const Start& s : starts) {
    ++n;
    start_menu();
    frames(1);
    SCOPED_TRACE("start " + std::to_string(n));
    EXPECT_EQ(prefs().get_int(keys::kCountToRate), s.count_to_rate);
    EXPECT_EQ(prefs().get_int(keys::kRatePanelShown), s.rate_panel_shown);
    EXPECT_EQ(shown("RatePanel"), s.rate_panel);
    EXPECT_EQ(shown("lang_panel"), s.language_panel);
    // The gift comes once and the counter shows it from the first start on.
    EXPECT_EQ(prefs().get_int(keys::kDiamondCount), 10);
    EXPECT_EQ(state::GameManager::Diamond_Count, 10);
    EXPECT_EQ(text("diamondcount_txt"), "10");
  }
}

TEST_F(MainMenu, AStartCounterThatCannotBeReadOrIsFullGivesNoSecondGift) {
  struct Case {
    const char* name;
    // The lambdas below capture nothing, so they convert to this plain function pointer.
    void (*seed)(platform::Prefs&);
    int count_after;
    bool rate_panel;
  };
  // A counter holding text ends at 2, like a second start, so neither the gift nor the language
  // chooser comes. At INT_MAX another step would overflow, so the value stays; it is past 7, and
  // with the shown mark at 0 the rate panel opens.
  const Case cases[] = {
      {"text", [](platform::Prefs& p) { p.set_string(keys::kCountToRate, "three"); }, 2, false},
      {"at the limit", [](platform::Prefs& p) { p.set_int(keys::kCountToRate, INT_MAX); }, INT_MAX,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set again for each case, so that a panel shown by one does not keep it closed in the next.
    prefs().set_int(keys::kRatePanelShown, 0);
    // Differs from the gift of 10, so a second gift would be noticed whether it were added or
    // simply set.
    prefs().set_int(keys::kDiamondCount, 3);
    c.seed(prefs());
    start_menu();
    frames(1);
    EXPECT_EQ(prefs().get_int(keys::kCountToRate), c.count_after);
    EXPECT_EQ(shown("RatePanel"), c.rate_panel);
    EXPECT_FALSE(shown("lang_panel"));
    EXPECT_EQ(prefs().get_int(keys::kDiamondCount), 3);
    EXPECT_EQ(text("diamondcount_txt"), "3");
  }
}

TEST_F(MainMenu, RatePanelIsTranslatedAndItsButtonsCloseIt) {
  // Six starts are already counted, so this one is the seventh and opens the panel.
  prefs().set_int(keys::kCountToRate, 6);
  prefs().set_string(keys::kLanguageCode, "DEU");
  start_menu();
  ASSERT_TRUE(shown("RatePanel"));
  const auto& deu = localization::Select_Text_Table("DEU");
  EXPECT_EQ(text("txtrate"), localization::entry(deu, TextKey::Rate_us_txt));
  EXPECT_EQ(text("txtbtn_rateus"), localization::entry(deu, TextKey::Rate_us));

  menu().go_rate();
  EXPECT_EQ(platform::last_opened_url(), platform::settings().store_page);
  EXPECT_FALSE(shown("RatePanel"));
}

TEST_F(MainMenu, SavedSwitchesComeBackOffThroughTheirHandlers) {
  prefs().set_int(keys::kSoundConfig, 1);
  prefs().set_int(keys::kMusicConfig, 1);
  start_menu();

  EXPECT_FALSE(obj("toggleobj_Sound").get_component<platform::Toggle>()->is_on);
  EXPECT_FALSE(obj("toggleobj_Music").get_component<platform::Toggle>()->is_on);
  // Setting the toggles is not enough: the sound switch has to pause the audio and the music
  // switch to mute the theme.
  EXPECT_TRUE(platform::audio_paused());
  EXPECT_TRUE(platform::is_muted(&obj("obj_theme")));
  // Position of the first matching log line, with -1 for none; the two ASSERT_GE checks rule out
  // -1 before the order is compared.
  int sound_off = -1, music_off = -1;
  const auto& lines = platform::log::lines();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    if (lines[i].text == "Sound off" && sound_off < 0) sound_off = i;
    if (lines[i].text == "Music off" && music_off < 0) music_off = i;
  }
  ASSERT_GE(sound_off, 0);
  ASSERT_GE(music_off, 0);
  // The sound switch is restored before the music switch.
  EXPECT_LT(sound_off, music_off);

  // Switching them on again undoes both and saves it.
  obj("toggleobj_Music").get_component<platform::Toggle>()->flip();
  obj("toggleobj_Sound").get_component<platform::Toggle>()->flip();
  EXPECT_EQ(prefs().get_int(keys::kMusicConfig), 0);
  EXPECT_EQ(prefs().get_int(keys::kSoundConfig), 0);
  EXPECT_FALSE(platform::is_muted(&obj("obj_theme")));
  EXPECT_FALSE(platform::audio_paused());
  EXPECT_TRUE(platform::log::contains("Music on"));
  EXPECT_TRUE(platform::log::contains("Sound on"));
}

TEST_F(MainMenu, SwitchesStayOnWhenNothingIsSaved) {
  // With no saved setting both switches count as on.
  start_menu();
  EXPECT_TRUE(obj("toggleobj_Sound").get_component<platform::Toggle>()->is_on);
  EXPECT_TRUE(obj("toggleobj_Music").get_component<platform::Toggle>()->is_on);
  EXPECT_FALSE(platform::audio_paused());
  // The start must not pass through the off handlers even briefly; the final state alone would not
  // show that.
  EXPECT_FALSE(platform::log::contains("Sound off"));
  EXPECT_FALSE(platform::log::contains("Music off"));
  EXPECT_EQ(text("m_Text_Music"), "Music");
  EXPECT_EQ(text("m_Text_Sound"), "Sound");
}

TEST_F(MainMenu, DancesWrapAroundBothWays) {
  start_menu();
  struct Step {
    bool next;
    int dance;
    const char* name;
  };
  // The dances are numbered 1 to 6 and wrap at both ends. A fresh menu stands before the first
  // one: a step back gives 6, and a step forward gives 1, as the Urdu test below relies on. The
  // rows build on each other.
  const Step steps[] = {{false, 6, "Style Dancing"}, {true, 1, "Gangnam Style"},
                        {false, 6, "Style Dancing"}, {false, 5, "Samba Dancing"},
                        {true, 6, "Style Dancing"},  {true, 1, "Gangnam Style"},
                        {true, 2, "House Dancing"}};
  // The pointer stays valid through the loop because no step changes the scene.
  platform::GameObject* genie = &obj("Genie");
  for (const Step& s : steps) {
    if (s.next) {
      menu().Dance_nxt();
    } else {
      menu().Dance_prv();
    }
    EXPECT_EQ(menu().dance_nu, s.dance);
    EXPECT_EQ(platform::anim_get_int(genie, "dance"), s.dance);
    EXPECT_EQ(text("dancetxt"), s.name);
  }
  // Compared with true, so a parameter that cannot be read fails as well.
  EXPECT_EQ(platform::anim_get_bool(genie, "is_dance"), true);
  // The label carries the shaping component, but English text needs it switched off.
  EXPECT_FALSE(rtl("dancetxt")->enabled);
}

TEST_F(MainMenu, RightToLeftDanceNamesGoThroughTheShapingComponent) {
  prefs().set_string(keys::kLanguageCode, "URD");
  start_menu();
  // The first step forward from a fresh menu selects dance 1, whose name is checked below.
  menu().Dance_nxt();
  const auto& urd = localization::Select_Text_Table("URD");
  EXPECT_TRUE(rtl("dancetxt")->enabled);
  EXPECT_EQ(rtl("dancetxt")->input(), localization::entry(urd, TextKey::GangnamStyle));
  EXPECT_EQ(rtl("txtplaybtn")->input(), localization::entry(urd, TextKey::play));
}

TEST_F(MainMenu, ASecondShareWaitsUntilTheFocusIsBack) {
  start_menu();
  frames(1);
  const std::string store = platform::settings().store_page;
  // Shares are counted from here, so the test does not depend on the count starting at 0.
  const int before = platform::last_shared().count;

  menu().Main_C_sharegame();
  EXPECT_EQ(platform::last_shared().count, before + 1);
  EXPECT_EQ(platform::last_shared().subject, "Tarvosh Game Download Tarvosh Game");
  EXPECT_EQ(platform::last_shared().message,
            "Enjoy Playing Tarvosh Game On google play \n Enjoy Playing Tarvosh Game On google "
            "play" +
                store);
  // Stays set until the focus returns, and blocks both share buttons, not just the one used.
  EXPECT_TRUE(menu().isProcessing);

  // The share sheet is still up: further requests are dropped.
  menu().Dia_sharegame_and_code();
  menu().Main_C_sharegame();
  EXPECT_EQ(platform::last_shared().count, before + 1);

  // The desktop's share is over at once: the focus goes and comes back with the next
  // frame, as when a phone's share sheet closes, and only then may the next share start.
  frames(1);
  EXPECT_FALSE(menu().isProcessing);

  menu().Dia_sharegame_and_code();
  // Only one more than before: the two requests made during the first share were dropped and not
  // kept for later.
  EXPECT_EQ(platform::last_shared().count, before + 2);
  const std::string own = prefs().get_string(keys::kFriendCode);
  // With an empty code the message below would match without showing that a code was shared.
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(platform::last_shared().message,
            "Enjoy Playing Tarvosh Game On google play \n Diamond Code for Tarvosh Game " + own +
                "\nEnjoy Playing Tarvosh Game On google play" + store);
}

TEST_F(MainMenu, EscapeAsksBeforeQuitting) {
  start_menu();
  for (int i = 0; i < 2; ++i) {  // pressed again while open, it stays open
    engine().input().press_escape();
    frames(1);
    EXPECT_TRUE(shown("exitpanel"));
    EXPECT_EQ(text("txtconferm"), "Do you want to Exit?");
  }
  // Cancelling closes the question and asks for nothing; only the confirmation requests the end.
  menu().Exit_Cancelled();
  EXPECT_FALSE(shown("exitpanel"));
  EXPECT_FALSE(engine().quit_requested());
  menu().Exit_confermed();
  // The quit is a request noted by the engine, so the test can still read it afterwards.
  EXPECT_TRUE(engine().quit_requested());
}

TEST_F(MainMenu, CreditsShowTheMakerThenTheWebsite) {
  start_menu();
  menu().start_show_accredit();
  // The first text is there at once, before any frame has run.
  EXPECT_EQ(text("accreditText"), platform::settings().credit_line);
  // The two waits bracket the change: at 1.9 seconds the first text still stands, at 2.1 the
  // website has replaced it. The margins keep the length of a single frame from deciding the
  // result.
  seconds(1.9);
  EXPECT_EQ(text("accreditText"), platform::settings().credit_line);
  seconds(0.2);
  EXPECT_EQ(text("accreditText"), platform::settings().website_short);
}

}  // namespace
