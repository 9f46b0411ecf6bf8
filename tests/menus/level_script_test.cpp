// The level panel on the real menu scene: which buttons open from the saved progress, and
// how a button or a level code hands its mission to the loading scene.
#include <gtest/gtest.h>

#include <string>

#include "codes/CodeCenter.h"
#include "localization/Localization.h"
#include "menu_fixture.h"
#include "state/GameManager.h"
#include "state/saved_keys.h"

namespace {

namespace keys = state::keys;
using state::GameManager;

// Reaches missions from the level panel in two ways, by a button and by a typed code, and expects
// the same hand-over from both: the mission number and the direction of travel in GameManager, and
// the loading scene as pending. The saved highest mission decides which buttons open and which
// plain numbers count as codes, so it is saved before the menu starts. GameManager's fields are
// static and outlive a scene, so a test first sets a field to another value where an old one could
// hide a failure.
class LevelPanel : public menus_testing::MenuTest {
 protected:
  // The panel's script starts when the panel first opens.
  menus::LevelScript& open_panel() {
    menu().Main_A_startgame();
    // The buttons show the saved progress only once this frame has run the script's start.
    frames(1);
    return *obj("lvlpanel").get_component<menus::LevelScript>();
  }
  bool clickable(const std::string& name) {
    return obj(name).get_component<platform::Button>()->interactable;
  }
  void expect_mission_started(int mission) {
    EXPECT_EQ(GameManager::general_mission_number, mission);
    EXPECT_EQ(GameManager::SceneMovement, GameManager::TraScene_Movement::From_MainMenu_to_Levels);
    // Holds only until the next frame, which carries out the load.
    EXPECT_EQ(engine().pending_scene(), std::optional<std::string>("LoadingScene"));
  }
};

TEST_F(LevelPanel, ReachedMissionsBecomeClickable) {
  struct Case {
    std::optional<int> saved_max;  // nothing: no key saved
    int open_upto;
  };
  // Missions 1 to 4 are open whatever the saved value says.
  for (Case c :
       {Case{std::nullopt, 4}, Case{10, 10}, Case{20, 20}, Case{30, 20}, Case{0, 4}, Case{-5, 4}}) {
    SCOPED_TRACE("Max_mission_number " +
                 (c.saved_max ? std::to_string(*c.saved_max) : std::string("absent")));
    // Saved keys last from case to case, so the case without a key has to come first.
    if (c.saved_max) prefs().set_int(keys::kMaxMissionNumber, *c.saved_max);
    start_menu();
    menus::LevelScript& panel = open_panel();
    // The back button plus 20 missions, so a position in the list equals its mission number.
    ASSERT_EQ(panel.LevelButtons.size(), 21u);
    for (int m = 1; m <= 20; ++m) {
      // A saved 10 opens 1 to 10 and locks 11 to 20; a saved 30 opens the 20 there are.
      EXPECT_EQ(clickable("btn_lvl_" + std::to_string(m)), m <= c.open_upto) << "mission " << m;
    }
    // Position 0 is the back button, which the panel leaves alone.
    EXPECT_TRUE(clickable("btn_lvl_back"));
  }
}

TEST_F(LevelPanel, ALevelButtonStartsItsMission) {
  start_menu();
  menus::LevelScript& panel = open_panel();
  // Any value other than the expected one, so the check proves that the button set it.
  GameManager::SceneMovement = GameManager::TraScene_Movement::From_Levels_to_MainMenu_GameOver;
  panel.Lvl_20();
  expect_mission_started(20);
  frames(1);
  EXPECT_EQ(engine().scene()->name(), "LoadingScene");
}

TEST_F(LevelPanel, CodesOpenTheirMissionOrSayWrongCode) {
  codes::CodeCenter::load_tables();
  // Position 156 opens mission 57: a position in this table is not the mission number.
  const std::string code_57 = codes::CodeCenter::missionsCodes[156];
  struct Case {
    std::string typed;
    int mission;  // 0: "Wrong Code"
  };
  // With 10 saved as the highest mission, "7" is accepted as a plain number and "11" is not, while
  // code_57 opens a mission well past 10. " 7" fails because the typed text is not trimmed.
  const Case cases[] = {{code_57, 57}, {"7", 7}, {"11", 0}, {"0", 0},
                        {"101", 0},    {"", 0},  {" 7", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    prefs().set_int(keys::kMaxMissionNumber, 10);
    GameManager::general_mission_number = 0;
    // A case that succeeds ends in the loading scene, so the menu has to be started afresh.
    start_menu();
    menus::LevelScript& panel = open_panel();
    type("mission_code_txt", c.typed);
    panel.submit_code();
    if (c.mission > 0) {
      expect_mission_started(c.mission);
      frames(1);
      EXPECT_EQ(engine().scene()->name(), "LoadingScene");
    } else {
      EXPECT_EQ(text("missionlog_txt"), "Wrong Code");
      // A refused code must leave the 0 set above and ask for no scene.
      EXPECT_EQ(GameManager::general_mission_number, 0);
      EXPECT_EQ(engine().pending_scene(), std::nullopt);
    }
  }
}

TEST_F(LevelPanel, CaptionsAndWrongCodeFollowTheSavedLanguage) {
  prefs().set_string(keys::kLanguageCode, "ARA");
  start_menu();
  menus::LevelScript& panel = open_panel();
  const auto& ara = localization::Select_Text_Table("ARA");
  using localization::TextKey;
  EXPECT_EQ(rtl("dia_txtbtngotolevel")->input(), localization::entry(ara, TextKey::gotoLevel));
  EXPECT_EQ(rtl("dia_txtbtnbacktomenu")->input(),
            localization::entry(ara, TextKey::backtomainmenu));
  type("mission_code_txt", "nothing");
  panel.submit_code();
  EXPECT_EQ(rtl("missionlog_txt")->input(), localization::entry(ara, TextKey::WrongcodeMessage));
}

}  // namespace
