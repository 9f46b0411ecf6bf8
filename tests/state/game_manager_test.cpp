// The mission-to-map rule and progress registration.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

using state::GameManager;

// Missions inside the range go round four maps, as ((mission - 1) % 4) + 1 does: 98 gives 97 % 4 +
// 1 = 2. Zero and negative numbers fall back to map 1.
TEST(GameManagerMap, MissionToMap) {
  struct Case {
    int mission, map;
  };
  for (Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{5, 1}, Case{98, 2},
                 Case{100, 4}, Case{0, 1}, Case{101, 1}, Case{-1, 1}}) {
    EXPECT_EQ(GameManager::GetScene_from_mission(c.mission), c.map) << "mission " << c.mission;
  }
}

class RegisterLevel : public testing_support::EngineTest {};

TEST_F(RegisterLevel, NeverLowersAndLeavesAbsentKeyAbsentUpToFour) {
  // On an empty store, missions 1 to 4 write nothing; 5 is the first to create the key.
  for (int m = 1; m <= 4; ++m) GameManager::Register_Level(m);
  EXPECT_FALSE(prefs().has_key(state::keys::kMaxMissionNumber));
  GameManager::Register_Level(5);
  EXPECT_EQ(prefs().get_int(state::keys::kMaxMissionNumber), 5);

  prefs().set_int(state::keys::kMaxMissionNumber, 10);
  struct Case {
    int curr, after;
  };
  // The cases share one stored value, so their order matters: 11 raises it from 10, and 3 is then
  // held against 11.
  for (Case c : {Case{10, 10}, Case{9, 10}, Case{11, 11}, Case{3, 11}}) {
    GameManager::Register_Level(c.curr);
    EXPECT_EQ(prefs().get_int(state::keys::kMaxMissionNumber), c.after) << "curr " << c.curr;
  }
}

// The file as another program reads it: "Money|Max_mission_number".
std::string money_and_mission(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Stays as the result when the file can't be opened or either key is missing, since joining NULL
  // with || in SQL gives NULL.
  std::string out = "?|?";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT value FROM prefs WHERE key = 'Money') || '|' ||"
                       " (SELECT value FROM prefs WHERE key = 'Max_mission_number')",
                       -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr) {
      // Copied before the finalize, which frees the text SQLite returned.
      out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
  }
  // Outside the if because a failed open can still hand back a handle to close; closing null does
  // nothing.
  sqlite3_close(db);
  return out;
}

TEST_F(RegisterLevel, AMissionWonIsOneCommitOfItsPointsAndTheMissionItOpens) {
  prefs().set_int(state::keys::kMaxMissionNumber, 40);
  prefs().set_int(state::keys::kMoney, 50);
  struct Case {
    int next_mission, points;
    const char* file;  // Money|Max_mission_number after the win
  };
  // Winning mission 40 opens 41; winning mission 2 later opens nothing new.
  for (Case c : {Case{41, 3248, "3248|41"}, Case{3, 120, "120|41"}}) {
    // The field already holds the mission to open, not the one just won, when the save runs.
    GameManager::general_mission_number = c.next_mission;
    GameManager::Player_Points = c.points;
    const long before = prefs().commits();
    GameManager::Save_Mission_Won();
    // Both keys go out in a single commit, so the file can't hold the new points without the new
    // mission.
    EXPECT_EQ(prefs().commits(), before + 1) << "mission " << c.next_mission;
    prefs().flush();
    // Points replace the old money rather than add to it: 50 becomes 3248, then 120, while the
    // mission stays at 41.
    EXPECT_EQ(money_and_mission(prefs().path()), c.file);
  }
  GameManager::reset();
}

TEST(GameManagerFields, TextRoundTripForScripts) {
  GameManager::reset();
  EXPECT_TRUE(GameManager::set_field_text("Player_Health", "99.96"));
  EXPECT_EQ(GameManager::field_text("Player_Health"), "99.96");
  EXPECT_TRUE(GameManager::set_field_text("SceneMovement", "From_Levels_to_MainMenu_GameOver"));
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_MainMenu_GameOver);
  // A value that doesn't parse as a number and an unknown field name are both refused with false.
  EXPECT_FALSE(GameManager::set_field_text("Life_Count", "three"));
  EXPECT_FALSE(GameManager::set_field_text("NoSuchField", "1"));
  EXPECT_EQ(GameManager::field_text("Ally1_name"), "absent");
  GameManager::reset();
}

}  // namespace
