// The counters' rules keep the in-memory record and the saved keys the same after every
// change, refuse what cannot be paid, and saturate rather than wrap.
#include <gtest/gtest.h>

#include <limits>

#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"
#include "support/fixture.h"

namespace {

using state::GameManager;
using state::keys::kDiamondCount;
constexpr int kMax = std::numeric_limits<int>::max();

class GameRules : public testing_support::EngineTest {
 protected:
  // The odd fallback keeps a missing key from passing as a real count such as 0.
  int saved(std::string_view key) { return prefs().get_int(key, -12345); }
};

TEST_F(GameRules, DiamondsChangeInMemoryAndInTheStoreTogether) {
  struct Step {
    const char* what;
    void (*act)();
    int after;
  };
  GameManager::Diamond_Count = 1;
  // Each step starts from the count the one before left: 1 + 2 = 3, then 2, then 2 + kMax stops at
  // kMax instead of wrapping, and one less after that.
  const Step steps[] = {
      {"earn 2", [] { state::earn_diamonds(2); }, 3},
      {"spend", [] { EXPECT_TRUE(state::spend_diamond()); }, 2},
      {"earn near the limit", [] { state::earn_diamonds(kMax); }, kMax},
      {"spend at the limit", [] { EXPECT_TRUE(state::spend_diamond()); }, kMax - 1},
  };
  for (const Step& s : steps) {
    s.act();
    EXPECT_EQ(GameManager::Diamond_Count, s.after) << s.what;
    EXPECT_EQ(saved(kDiamondCount), s.after) << s.what;
  }
}

TEST_F(GameRules, NoDiamondToSpendTakesNothingAndSavesNothing) {
  GameManager::Diamond_Count = 0;
  EXPECT_FALSE(state::spend_diamond());
  EXPECT_EQ(GameManager::Diamond_Count, 0);
  // A refused spend must not even write the unchanged 0, so the key stays absent.
  EXPECT_FALSE(prefs().has_key(kDiamondCount));
}

TEST_F(GameRules, SceneStartsReadTheSavedCountAndTheLoadingScreenSavesIt) {
  GameManager::Diamond_Count = 9;  // what a previous scene left in memory
  EXPECT_EQ(state::read_saved_diamonds(), 0);
  EXPECT_FALSE(prefs().has_key(kDiamondCount));
  // Set again so that the 0 checked below has to come from the settling call, which also writes
  // the missing key where the plain read did not.
  GameManager::Diamond_Count = 9;
  state::settle_saved_diamonds();
  EXPECT_EQ(GameManager::Diamond_Count, 0);
  EXPECT_EQ(saved(kDiamondCount), 0);
  prefs().set_int(kDiamondCount, 4);
  EXPECT_EQ(state::read_saved_diamonds(), 4);
}

TEST_F(GameRules, AWinSavesTheNextMissionWithThePointsEarnedInFlight) {
  GameManager::general_mission_number = 7;
  GameManager::Player_Points = 10;
  state::earn_flight_points(5);
  // Flight points stay in memory until the win, which saves 10 + 5 = 15 together with mission 7 +
  // 1 = 8.
  EXPECT_FALSE(prefs().has_key(state::keys::kMoney));
  state::win_mission();
  EXPECT_EQ(GameManager::general_mission_number, 8);
  EXPECT_EQ(saved(state::keys::kMoney), 15);
  EXPECT_EQ(saved(state::keys::kMaxMissionNumber), 8);
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_Another_Level);
}

TEST_F(GameRules, LivesAndPointsSaturate) {
  GameManager::Life_Count = std::numeric_limits<int>::min();
  // Taking a life at the lowest int leaves it there, as one less would overflow.
  EXPECT_EQ(state::lose_life(), std::numeric_limits<int>::min());
  GameManager::Player_Points = kMax;
  state::earn_points(50);
  // Unlike flight points, these reach the store at once, capped at kMax.
  EXPECT_EQ(saved(state::keys::kMoney), kMax);
}

}  // namespace
