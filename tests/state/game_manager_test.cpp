// The mission-to-map rule and progress registration.
#include <gtest/gtest.h>

#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

using state::GameManager;

TEST(GameManagerMap, MissionToMap) {
  struct Case {
    int mission, map;
  };
  // Missions cycle through four maps, so 98 = 4 * 24 + 2 lands on map 2. Missions 0 and -1 expect
  // map 1, where the plain cycle would give 4 and 3.
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 1}, Case{98, 2},
                 Case{100, 4}, Case{0, 1}, Case{101, 1}, Case{-1, 1}}) {
    EXPECT_EQ(GameManager::GetScene_from_mission(c.mission), c.map) << "mission " << c.mission;
  }
}

class RegisterLevel : public testing_support::EngineTest {};

TEST_F(RegisterLevel, NeverLowersAndLeavesAbsentKeyAbsentUpToFour) {
  // Missions 1 to 4 write nothing, so the key stays absent until 5 is registered.
  for (int m = 1; m <= 4; ++m) GameManager::Register_Level(m);
  EXPECT_FALSE(prefs().has_key(state::keys::kMaxMissionNumber));
  GameManager::Register_Level(5);
  EXPECT_EQ(prefs().get_int(state::keys::kMaxMissionNumber), 5);

  prefs().set_int(state::keys::kMaxMissionNumber, 10);
  struct Case {
    int curr, after;
  };
  // The cases share one stored value, so their order matters: 9 leaves 10 alone, 11 raises it, and
  // 3 then still finds 11.
  for (Case c : {Case{10, 10}, Case{9, 10}, Case{11, 11}, Case{3, 11}}) {
    GameManager::Register_Level(c.curr);
    EXPECT_EQ(prefs().get_int(state::keys::kMaxMissionNumber), c.after) << "curr " << c.curr;
  }
}

TEST(GameManagerFields, TextRoundTripForScripts) {
  // The fields are static and outlive a test, hence a reset on both sides.
  GameManager::reset();
  EXPECT_TRUE(GameManager::set_field_text("Player_Health", "99.96"));
  EXPECT_EQ(GameManager::field_text("Player_Health"), "99.96");
  EXPECT_TRUE(GameManager::set_field_text("SceneMovement", "From_Levels_to_MainMenu_GameOver"));
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_MainMenu_GameOver);
  // Text that is not a number is refused, as is an unknown field name.
  EXPECT_FALSE(GameManager::set_field_text("Life_Count", "three"));
  EXPECT_FALSE(GameManager::set_field_text("NoSuchField", "1"));
  EXPECT_EQ(GameManager::field_text("Ally1_name"), "absent");
  GameManager::reset();
}

}  // namespace
