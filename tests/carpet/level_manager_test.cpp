// The carpet level manager: item counts per mission, distinct types and spots 0.2 below
// them, the level panel's texts by scene and language, the labels 0.5 s after placement,
// and the retry after a spent life.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "carpet_fixture.h"
#include "localization/Localization.h"
#include "mission/items.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "state/GameManager.h"

namespace {

using carpet_test::CarpetMapTest;
using localization::TextKey;
using state::GameManager;

// Walks the scene and keeps live root objects whose name is one of mission::kItemNames; an object
// with a parent is passed over even if its name matches. The result holds plain pointers, so it
// must not be used once the scene has dropped the objects.
std::vector<platform::GameObject*> placed_items() {
  std::vector<platform::GameObject*> out;
  platform::engine().scene()->for_each([&](platform::GameObject& o) {
    if (o.destroyed() || o.parent() != nullptr) return;
    for (auto name : mission::kItemNames) {
      if (o.name == name) out.push_back(&o);
    }
  });
  return out;
}

TEST_F(CarpetMapTest, MissionsAskForTheirRangeOfItemsEachOnItsOwnTypeAndSpot) {
  platform::random().seed(11);
  // Each pair is a mission and the highest item count it may ask for.
  const std::pair<int, int> ranges[] = {{3, 3}, {12, 5}, {23, 8}};
  for (const auto& [mission, most] : ranges) {
    std::set<int> counts;
    // The comparison after the loop needs each count from 1 to the maximum to turn up at least
    // once, up to 8 of them, so one start per mission would not do.
    for (int run = 0; run < 60; ++run) {
      start_mission(mission);
      const auto items = placed_items();
      ASSERT_EQ(static_cast<int>(items.size()), GameManager::inventory_wanted_in_this_mission);
      counts.insert(static_cast<int>(items.size()));
      std::set<std::string> types;
      std::set<int> spots;
      for (auto* item : items) {
        types.insert(item->name);
        const platform::Vec3 p = item->position();
        // Turns x back into a spot index: spots lie 5 apart from x 30, so x 45 gives (45 - 30) / 5
        // = 3. Rounding absorbs float error, and two items at one x leave the set smaller than the
        // item list.
        spots.insert(static_cast<int>(std::lround((p.x - 30) / 5)));
        EXPECT_NEAR(p.y, 5.8f, 1e-4) << item->name;
      }
      EXPECT_EQ(types.size(), items.size()) << "two items of one type";
      EXPECT_EQ(spots.size(), items.size()) << "two items on one spot";
    }
    std::set<int> wanted;
    for (int n = 1; n <= most; ++n) wanted.insert(n);
    // Equality fails both ways: on a count outside the range and on one that never came up.
    // Mission 3 must give exactly 1, 2 and 3.
    EXPECT_EQ(counts, wanted) << "mission " << mission;
  }
}

TEST_F(CarpetMapTest, MissionZeroPlacesNothingAndSaysSo) {
  start_mission(0);
  EXPECT_TRUE(placed_items().empty());
  EXPECT_TRUE(platform::log::contains("error inventory_count || mission nu 0"));
}

struct TitleCase {
  const char* scene;
  int mission;
  bool stored;  // the labels keep what the scene stores
  TextKey title, description;
};

TEST_F(CarpetMapTest, TheLevelPanelNamesTheMapInThePlayersLanguage) {
  // Set before the first start, as the panel's texts are checked right after it.
  prefs().set_string("Language_Code", "FRA");
  const auto& fra = localization::Select_Text_Table("FRA");
  // The mission number differs in each row, so a level text left from the row before cannot pass.
  // The last row's two keys go unused, because stored selects the fixed text.
  const TitleCase cases[] = {{"GameIIScene3", 7, false, TextKey::City, TextKey::City_des},
                             {"GameIIScene4", 8, false, TextKey::Winter, TextKey::Winter_des},
                             {"CarpetTest", 9, true, TextKey::City, TextKey::City_des}};
  for (const TitleCase& c : cases) {
    start_mission(c.mission, c.scene);
    EXPECT_EQ(text("txt_level"), "Level " + std::to_string(c.mission));
    const std::string title = c.stored ? "as stored" : localization::entry(fra, c.title);
    const std::string des = c.stored ? "as stored" : localization::entry(fra, c.description);
    EXPECT_EQ(text("txt_level_title"), title) << c.scene;
    EXPECT_EQ(text("txt_level_des"), des) << c.scene;
  }
}

TEST_F(CarpetMapTest, TheLabelsShowHealthCutAndTheSavedDiamonds) {
  GameManager::Player_Health = 57.9f;
  GameManager::Player_Points = 41;
  GameManager::Diamond_Count = 9;
  // The saved 4 differs from the 9 in memory, so the checks below show that the saved value
  // replaces the counter as well as filling the label.
  prefs().set_int("diamond_count", 4);
  start_mission(3);
  // Checks at 0.45 s and 0.55 s bracket the moment the panels swap.
  seconds(0.45);
  EXPECT_FALSE(obj("level_panel")->active_self());
  seconds(0.1);
  EXPECT_TRUE(obj("level_panel")->active_self());
  EXPECT_FALSE(obj("loading_panel")->active_self());
  // 57.9 is cut to 57, where rounding would give 58.
  EXPECT_EQ(text("txt_heart"), "57");
  EXPECT_EQ(text("txt_points"), "41");
  EXPECT_EQ(text("txt_diamond"), "4");
  EXPECT_EQ(GameManager::Diamond_Count, 4);
}

TEST_F(CarpetMapTest, ARetryStartsOverWithNewItemsAndKeepsTheCounters) {
  platform::random().seed(3);
  start_flying(23);
  GameManager::Player_Points = 77;
  GameManager::Diamond_Count = 2;
  GameManager::Player_Health = 30;
  GameManager::Life_Count = 2;
  const std::vector<platform::GameObject*> before = placed_items();
  std::vector<platform::ObjectHandle> old;
  // Handles can still be asked whether their object lives after it is gone; the pointers in before
  // cannot.
  for (auto* item : before) old.push_back(item->handle());
  // Moved off the start so that the return to it can be seen.
  carpet().set_position({5, 9, 120});
  manager().Consume_a_Life();
  EXPECT_EQ(carpet().position(), (platform::Vec3{0, 6, 0}));
  EXPECT_EQ(text("txt_heart"), "100");
  EXPECT_FALSE(GameManager::GAME_STARTED);
  EXPECT_FALSE(GameManager::Player_is_Dead);
  frames(2);
  for (const auto& h : old) EXPECT_FALSE(h.alive());
  EXPECT_EQ(static_cast<int>(placed_items().size()), GameManager::inventory_wanted_in_this_mission);
  // The mission is still waiting here and running 0.1 s later, which pins the start delay to that
  // gap.
  seconds(2.45);
  EXPECT_FALSE(GameManager::GAME_STARTED);
  seconds(0.1);
  EXPECT_TRUE(GameManager::GAME_STARTED);
  EXPECT_FALSE(flight().is_pause);
  EXPECT_EQ(GameManager::Player_Points, 77);
  EXPECT_EQ(GameManager::Life_Count, 2);
  EXPECT_EQ(GameManager::Player_Health, 100.0f);
}

TEST_F(CarpetMapTest, TheRidersFallAndTheRugComesBack) {
  start_flying();
  manager().Death_Action();
  EXPECT_TRUE(platform::log::contains("siiii"));
  frames(2);
  EXPECT_FALSE(obj("Carbet_obj")->active_self());
  EXPECT_EQ(obj("Player_on_Carpet")->get_component<platform::Animator>()->current_clip(), "fall");
  EXPECT_EQ(obj("Woman")->get_component<platform::Animator>()->current_clip(), "fall");
  // By now the rug must be back; the exact moment is not pinned.
  seconds(2.1);
  EXPECT_TRUE(obj("Carbet_obj")->active_self());
  EXPECT_EQ(obj("Woman")->get_component<platform::Animator>()->current_clip(), "idle");
}

}  // namespace
