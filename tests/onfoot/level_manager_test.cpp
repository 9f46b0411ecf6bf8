// The on-foot level manager: item counts per mission, distinct types and points, item and
// soldier placement, the start sequence's timing and labels, points, the death sequence
// with retries and game over, completion, and the map title in the player's language.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "localization/Localization.h"
#include "map_fixture.h"
#include "onfoot/PlayerBehaviour.h"
#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/shaping.h"
#include "state/GameManager.h"

namespace {

using onfoot_test::MapTest;
using state::GameManager;

// One row of the item-count table. The rows in use lie on both sides of each change: 10 and 11 go
// from 3 to 5, 20 and 21 from 5 to 8, and 0 and -4 lie below the first mission.
struct CountCase {
  int mission;
  int most;  // the largest number of items; 0 for a mission that asks for none
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CountCase. Without it a failing case is printed as raw bytes.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << "mission " << c.mission;
}

class ItemCount : public MapTest, public testing::WithParamInterface<CountCase> {};

// Over many seeded starts every count from 1 to the mission's top is drawn, and nothing else.
TEST_P(ItemCount, CoversTheMissionsRangeAndNothingElse) {
  const CountCase c = GetParam();
  // A fixed seed makes the 400 draws the same on every run, so a count that is missed once is
  // missed every time.
  platform::random().seed(7);
  start_mission(c.mission);
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(manager().create_level_inventory_Count(c.mission));
  std::set<int> wanted;
  // With most = 3 this builds {1, 2, 3}. With most = 0 the loop starts at 0 and runs once, giving
  // {0}, because a mission without items must still answer 0.
  for (int n = (c.most == 0 ? 0 : 1); n <= c.most; ++n) wanted.insert(n);
  EXPECT_EQ(seen, wanted);
  // Checked in both directions: the error line must be there for missions 0 and -4 and must be
  // absent for every mission that has a range.
  EXPECT_EQ(
      platform::log::contains("error inventory_count || mission nu " + std::to_string(c.mission)),
      c.most == 0);
}

INSTANTIATE_TEST_SUITE_P(Missions, ItemCount,
                         testing::Values(CountCase{1, 3}, CountCase{10, 3}, CountCase{11, 5},
                                         CountCase{20, 5}, CountCase{21, 8}, CountCase{97, 8},
                                         CountCase{0, 0}, CountCase{-4, 0}),
                         [](const auto& p) {
                           // Test names may hold only letters, digits and underscores, so the
                           // minus sign is spelled out: mission -4 becomes "mminus4".
                           return "m" + std::string(p.param.mission < 0 ? "minus" : "") +
                                  std::to_string(std::abs(p.param.mission));
                         });

// Each start places as many items as it asks for, all of different types on different
// points, 0.2 below their point, named after the item table, with the template's rotation.
TEST_F(MapTest, ItemsOfAMissionShareNoTypeNorPointAndStandBelowTheirPoints) {
  // Seeded once, before the loop: seeding inside it would repeat the same draw 40 times and the
  // set of counts below would never fill.
  platform::random().seed(7);
  std::set<int> counts;
  for (int run = 0; run < 40; ++run) {
    start_mission(25);
    const auto placed = items();
    // Both the items and this list are fetched anew in each run, because start_mission loads a new
    // scene with its own manager. A pointer or reference kept from the run before would be stale.
    const auto& names = manager().list_inventory_names_on_scene;
    ASSERT_EQ(static_cast<int>(placed.size()), GameManager::inventory_wanted_in_this_mission);
    ASSERT_EQ(names.size(), placed.size());
    counts.insert(static_cast<int>(placed.size()));
    std::set<std::string> types(names.begin(), names.end());
    EXPECT_EQ(types.size(), names.size()) << "two items of one type";
    std::set<int> points;
    for (auto* item : placed) {
      const platform::Vec3 p = item->position();
      // The points stand 5 apart along x, so x = 35 gives point 7. Rounding absorbs float error,
      // and the check on p.x below then rejects an item that stands between two points.
      const int point = static_cast<int>(std::lround(p.x / 5));
      points.insert(point);
      EXPECT_NEAR(p.x, 5.0f * point, 1e-4);
      // The fixture's points are at y = 1, less the 0.2 drop.
      EXPECT_NEAR(p.y, 0.8f, 1e-4);
      EXPECT_NEAR(p.z, 0.0f, 1e-4);
      const float yaw = item->euler_angles().y;
      EXPECT_NEAR(yaw,
                  item->tag == "coin"   ? 30.0f
                  : item->tag == "lamp" ? 90.0f
                                        : 0.0f,
                  0.01f)
          << item->name;
    }
    EXPECT_EQ(points.size(), placed.size()) << "two items on one point";
  }
  // All eight counts must turn up within 40 starts. That depends on the seed, so a change in how
  // many random numbers a start uses, or in their order, can make this fail although the placement
  // is right.
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_TRUE(platform::log::contains("instantiate  inventory index = "));
  EXPECT_TRUE(platform::log::contains(" at point index "));
}

TEST_F(MapTest, ASoldierAppearsHalfAUnitAboveItsPointNamedAfterItsKind) {
  platform::random().seed(3);
  start_mission(2);
  std::set<std::string> kinds;
  for (int i = 0; i < 30; ++i) {
    // All 30 soldiers go to point 4, at (20, 1, 0). Names repeat, and the lookup by name may
    // return an earlier soldier of the same kind, which does no harm since each must stand at the
    // same spot.
    manager().instantiate_soldier_at(4);
    const std::string& name = manager().list_soldier_names_on_scene.back();
    kinds.insert(name);
    auto* soldier = obj(name);
    ASSERT_NE(soldier, nullptr);
    // The point's height of 1 plus the half unit.
    EXPECT_NEAR(soldier->position().y, 1.5f, 1e-4);
    EXPECT_NEAR(soldier->position().x, 20.0f, 1e-4);
  }
  // Three templates: the first three names of the soldier table.
  EXPECT_EQ(kinds, (std::set<std::string>{"twoheaded", "Lion Warrior", "Orc"}));
  EXPECT_TRUE(platform::log::contains(" position 4"));
  // A point outside the list creates nothing and says so.
  manager().instantiate_soldier_at(10);
  // The map has points 0 to 9, so 10 is the first index past the end; the list still holds just
  // the 30 names from the loop.
  EXPECT_EQ(manager().list_soldier_names_on_scene.size(), 30u);
}

TEST_F(MapTest, RandomOrderIsAFairPermutationAndEmptiesItsInput) {
  start_mission(1);
  platform::random().seed(11);
  std::map<std::vector<int>, int> seen;
  for (int i = 0; i < 6000; ++i) {
    // The list is built afresh in each round because Randomize_int_list empties the one it is
    // given.
    std::vector<int> input = manager().create_of_indexes_list(3);
    ASSERT_EQ(input, (std::vector<int>{0, 1, 2}));
    ++seen[manager().Randomize_int_list(input)];
    EXPECT_TRUE(input.empty());
  }
  // Checked before the loop, since an order that never came up would have no entry in the map and
  // the loop would not notice it.
  ASSERT_EQ(seen.size(), 6u);
  // Three values have 6 orders, so 6000 rounds give about 1000 each. The standard deviation is
  // near 29, so 150 allows about five of them and still catches a skewed shuffle.
  for (const auto& [order, n] : seen) EXPECT_NEAR(n, 1000, 150);
}

TEST_F(MapTest, StartSequenceShowsTheLevelPanelAndStartsPlayAfterFiveSeconds) {
  prefs().set_int("diamond_count", 12);
  GameManager::Player_Points = 350;
  // The fraction shows that the heart label cuts down instead of rounding: 57.9 must read "57"
  // below.
  GameManager::Player_Health = 57.9f;
  // Set to true on purpose, so that finding it false after the load proves the start sequence
  // cleared it.
  GameManager::GAME_STARTED = true;
  start_mission(5);
  // The first step has run inside the load.
  EXPECT_FALSE(GameManager::GAME_STARTED);
  EXPECT_EQ(prefs().get_int("Max_mission_number", 0), 5);
  EXPECT_TRUE(obj("loading_panel")->active_self());
  EXPECT_FALSE(obj("level_panel")->active_self());
  EXPECT_EQ(text("txt_level"), "Level 5");
  EXPECT_EQ(text("txt_level_title"), "Cave");
  EXPECT_EQ(text("txt_life"), "3");
  EXPECT_TRUE(platform::log::contains("READY"));

  // The waits add up to 1.05, 4.05 and 5.05 s after the load, each just past a switch: loading
  // panel to level panel, level panel off, play on. The extra 0.05 s leaves room for the frame
  // steps.
  seconds(1.05);
  EXPECT_FALSE(obj("loading_panel")->active_self());
  EXPECT_TRUE(obj("level_panel")->active_self());
  EXPECT_EQ(text("txt_heart"), "57");
  EXPECT_EQ(text("txt_points"), "350");
  EXPECT_EQ(text("txt_diamond"), "12");
  EXPECT_EQ(GameManager::Diamond_Count, 12);
  seconds(3);
  EXPECT_FALSE(obj("level_panel")->active_self());
  EXPECT_FALSE(GameManager::GAME_STARTED);
  seconds(1);
  EXPECT_TRUE(GameManager::GAME_STARTED);
}

// A scene and a language code, with the keys of the two texts that the level panel must then show.
struct TitleCase {
  const char* scene;
  const char* code;
  localization::TextKey title;
  localization::TextKey description;
};

// Prints the scene and code as text; the default output would be bytes holding pointer values,
// which can differ between runs.
void PrintTo(const TitleCase& c, std::ostream* os) {
  *os << c.scene << " " << c.code;
}

class MapTitle : public MapTest, public testing::WithParamInterface<TitleCase> {};

// Mission 2 in the castle and mission 5 in the cave show their map's texts; Arabic and Urdu
// are shaped, other languages set plainly.
TEST_P(MapTitle, ComesFromTheSceneInTheSavedLanguage) {
  const TitleCase c = GetParam();
  // The language has to be saved before the mission starts, because the start sequence writes the
  // labels.
  prefs().set_string("Language_Code", c.code);
  start_mission(std::string(c.scene) == "GameIIScene" ? 5 : 2, c.scene);
  frames(1);
  const auto& table = localization::Select_Text_Table(c.code);
  const bool rtl = localization::is_rtl_code(c.code);
  // The expected text goes through the same shaping as the label, so for Arabic and Urdu shaped
  // text is compared with shaped text.
  auto shown = [&](localization::TextKey k) {
    const std::string& raw = localization::entry(table, k);
    return rtl ? platform::shape_rtl(raw) : raw;
  };
  EXPECT_EQ(text("txt_level_title"), shown(c.title));
  EXPECT_EQ(text("txt_level_des"), shown(c.description));
  // The level label keeps the English word in all four cases, unlike the title and description.
  EXPECT_EQ(text("txt_level"), std::string(c.scene) == "GameIIScene" ? "Level 5" : "Level 2");
}

// Each map is tried with one right-to-left and one left-to-right language.
INSTANTIATE_TEST_SUITE_P(
    Maps, MapTitle,
    testing::Values(TitleCase{"GameIIScene", "ENG", localization::TextKey::Cave,
                              localization::TextKey::Cave_des},
                    TitleCase{"GameIIScene", "ARA", localization::TextKey::Cave,
                              localization::TextKey::Cave_des},
                    TitleCase{"GameIIScene2", "urd", localization::TextKey::Castle,
                              localization::TextKey::Castle_des},
                    TitleCase{"GameIIScene2", "FRA", localization::TextKey::Castle,
                              localization::TextKey::Castle_des}),
    [](const auto& p) { return std::string(p.param.scene) + "_" + p.param.code; });

// The fixture loads the same objects under another scene name, and its labels start without text.
// Empty titles therefore mean that the manager did not write them, while the level number is still
// set.
TEST_F(MapTest, AnotherSceneKeepsTheTitleLabelsAsTheSceneHasThem) {
  start_mission(3, "GameIIScene3");
  EXPECT_EQ(text("txt_level"), "Level 3");
  EXPECT_EQ(text("txt_level_title"), "");
  EXPECT_EQ(text("txt_level_des"), "");
}

TEST_F(MapTest, AddScoreAddsSavesAndShowsThePoints) {
  GameManager::Player_Points = 100;
  start_mission(1);
  manager().Add_Score(50);
  EXPECT_EQ(GameManager::Player_Points, 150);
  EXPECT_EQ(prefs().get_int("Money", 0), 150);
  EXPECT_EQ(text("txt_points"), "150");
  manager().Add_Score(50);
  EXPECT_EQ(GameManager::Player_Points, 200);
  EXPECT_EQ(prefs().get_int("Money", 0), 200);
  // At the 32-bit limit the points stay there instead of turning negative.
  GameManager::Player_Points = INT_MAX - 10;
  // The sum would pass the limit by 40. The saved money and the label must show the capped value
  // too.
  manager().Add_Score(50);
  EXPECT_EQ(GameManager::Player_Points, INT_MAX);
  EXPECT_EQ(prefs().get_int("Money", 0), INT_MAX);
  EXPECT_EQ(text("txt_points"), std::to_string(INT_MAX));
}

// Runs the death through to its retry or game over: 0.01 + 4.6 + 0.01 + 0.01 s.
constexpr double kDeathSeconds = 4.75;

TEST_F(MapTest, DeathsRetryTheMissionUntilTheLastLifeEndsTheGame) {
  platform::random().seed(5);
  start_mission(9);
  seconds(5.5);
  ASSERT_TRUE(GameManager::GAME_STARTED);
  // One pointer serves for both retries, because a retry resets the level in place and loads no
  // scene. It must not be used once the game over has loaded the loading scene.
  auto* hero = obj("Tarvosh");
  // Two deaths that lead to a retry: the lives go from 3 to 2, then to 1. The third death, after
  // the loop, takes the last one.
  for (int life = 3; life >= 2; --life) {
    manager().instantiate_soldier_at(1);
    manager().instantiate_soldier_at(2);
    // Away from both the hero's start at z = -10 and the respawn point at z = -20, so the position
    // check below can only pass if the hero was moved to the respawn point.
    hero->set_position({12, 1, 7});
    GameManager::Player_Health = 0.5f;
    manager().Player_Death();
    manager().Player_Death();  // soldiers keep calling while the hero is down
    EXPECT_TRUE(GameManager::Player_is_Dead);
    auto* pb = hero->get_component<onfoot::PlayerBehaviour>();
    EXPECT_FALSE(pb->duo_animation);
    EXPECT_TRUE(pb->in_death_mode);
    // The waits of the death sequence add up to 4.63 s; the remaining 0.12 s covers the frames
    // between its steps.
    seconds(kDeathSeconds);
    // Two calls to Player_Death cost one life, so the second call must not start another sequence.
    EXPECT_EQ(GameManager::Life_Count, life - 1);
    EXPECT_FALSE(GameManager::Player_is_Dead);
    EXPECT_FLOAT_EQ(GameManager::Player_Health, 100.0f);
    EXPECT_EQ(text("txt_heart"), "100");
    EXPECT_FALSE(GameManager::GAME_STARTED);
    EXPECT_TRUE(pb->duo_animation);
    EXPECT_FALSE(pb->in_death_mode);
    EXPECT_NEAR(hero->position().z, -20.0f, 1e-4);
    EXPECT_TRUE(manager().list_soldier_names_on_scene.empty());
    EXPECT_EQ(obj("twoheaded"), nullptr);
    EXPECT_EQ(obj("Lion Warrior"), nullptr);
    EXPECT_EQ(obj("Orc"), nullptr);
    // A new set: only the new items are in the scene.
    EXPECT_EQ(static_cast<int>(items().size()), GameManager::inventory_wanted_in_this_mission);
    EXPECT_EQ(manager().list_inventory_names_on_scene.size(), items().size());
    EXPECT_EQ(GameManager::SceneMovement, GameManager::TraScene_Movement::From_MainMenu_to_Levels);
    EXPECT_FALSE(engine().pending_scene());
    // The retry runs the start sequence again, so play is off for another five seconds.
    seconds(5.5);
    EXPECT_TRUE(GameManager::GAME_STARTED);
  }
  GameManager::Player_Health = 0.2f;
  manager().Player_Death();
  seconds(kDeathSeconds);
  EXPECT_EQ(GameManager::Life_Count, 0);
  EXPECT_TRUE(platform::log::contains("Game Over"));
  EXPECT_TRUE(obj("loading_panel")->active_self());
  EXPECT_FALSE(engine().pending_scene());
  // Half a second later the loading scene is asked for, with the game-over transition.
  bool asked = false;
  // Forty frames of 1/60 s are about 0.67 s, enough for the half second. The loop stops on the
  // frame where the loading scene is current, so the transition is read before that scene runs any
  // further.
  for (int i = 0; i < 40 && !asked; ++i) {
    engine().frame(1.0 / 60);
    asked = engine().scene()->name() == "LoadingScene";
  }
  EXPECT_TRUE(asked);
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_MainMenu_GameOver);
}

TEST_F(MapTest, DeathSequenceDrivesTheHerosAnimator) {
  start_mission(1);
  auto* anim = obj("Tarvosh")->get_component<platform::Animator>();
  manager().Player_Death();
  EXPECT_TRUE(anim->get_bool("hurm"));
  EXPECT_FALSE(anim->get_bool("hurm_idle"));
  // Just past the first wait of 0.01 s, when the hurt parameter gives way to the death one.
  seconds(0.05);
  EXPECT_TRUE(anim->get_bool("die"));
  EXPECT_FALSE(anim->get_bool("hurm"));
  EXPECT_TRUE(platform::log::contains("Die animation play"));
  // This brings the total to 4.65 s, just past the 4.63 s of the whole sequence, so the parameters
  // are read after the reset.
  seconds(4.6);
  EXPECT_FALSE(anim->get_bool("die"));
  EXPECT_FALSE(anim->get_bool("respawn"));
  EXPECT_TRUE(platform::log::contains("Reset_Level"));
}

TEST_F(MapTest, DeathWhileTheHurtClipPlaysLeavesTheHurtParametersAndSaysSo) {
  start_mission(1);
  auto* anim = obj("Tarvosh")->get_component<platform::Animator>();
  anim->set_bool("hurm", true);
  // The animator needs frames to enter the clip. The assertion after it makes sure the case is
  // really set up.
  frames(2);
  ASSERT_EQ(anim->current_clip(), "hit");
  // Cleared while the clip is still current. In the test above Player_Death sets "hurm" at once,
  // so finding it false here shows that this step was skipped.
  anim->set_bool("hurm", false);
  anim->set_bool("hurm_idle", false);
  manager().Player_Death();
  EXPECT_FALSE(anim->get_bool("hurm"));
  EXPECT_TRUE(platform::log::contains("m_ClipNamehit"));
  EXPECT_TRUE(platform::log::contains("Player Dead ||current clip:hit"));
}

TEST_F(MapTest, CompletionNeedsTheWantedCountThenLeavesForTheNextMission) {
  GameManager::Player_Points = 250;
  start_mission(6, "GameIIScene2");
  seconds(5.5);
  GameManager::Player_Health = 61.0f;
  const int wanted = GameManager::inventory_wanted_in_this_mission;
  // The count is passed in as an argument, so no item has to be picked up for this check.
  manager().Check_if_inventory_is_completed(wanted - 1);
  EXPECT_FALSE(engine().pending_scene());
  EXPECT_EQ(GameManager::general_mission_number, 6);
  obj("Tarvosh")->set_position({3, 1, 3});
  manager().Check_if_inventory_is_completed(wanted);
  // No frame runs after the call, so the next scene is only asked for and the old one is still
  // there to be examined.
  EXPECT_EQ(engine().pending_scene(), "LoadingScene");
  EXPECT_EQ(GameManager::general_mission_number, 7);
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_Another_Level);
  EXPECT_NEAR(obj("Tarvosh")->position().z, -20.0f, 1e-4);
  EXPECT_TRUE(obj("loading_panel")->active_self());
  EXPECT_EQ(GameManager::Life_Count, 3);
  EXPECT_EQ(GameManager::Player_Points, 250);
  // A win carries health over as it is, whereas a retry after a death sets it to 100.
  EXPECT_FLOAT_EQ(GameManager::Player_Health, 61.0f);
}

TEST_F(MapTest, ManagersStatusLineHidesTheLabelWhenItsTimeIsUp) {
  start_mission(1);
  // start_sequence runs the first step at once, so the text is there before any frame. When the
  // time is up this version hides the label, while the collection panel's line empties the text
  // and leaves the label active.
  manager().start_sequence(manager().Write_Log("hello", 2));
  EXPECT_EQ(text("txt_Log"), "hello");
  EXPECT_TRUE(obj("txt_Log")->active_self());
  seconds(2.05);
  EXPECT_FALSE(obj("txt_Log")->active_self());
}

TEST_F(MapTest, TooFewPlacementPointsPlaceWhatFitsAndSaySo) {
  platform::random().seed(1);
  std::string json = onfoot_test::map_json();
  // Only two placement points for a mission that may ask for up to 8 items.
  const std::string from = "\"Ai_Patrol\": [";
  const auto at = json.find(from);
  const auto end = json.find(']', at);
  // The point names hold no bracket, so the first "]" after the key closes the list. The length
  // end - at + 1 takes in that bracket, and key and list are replaced together.
  json.replace(at, end - at + 1, R"("Ai_Patrol": ["Points/P0", "Points/P1"])");
  bool many = false;
  for (int run = 0; run < 20 && !many; ++run) {
    // Set by hand because start_mission would load the full map with its ten points.
    GameManager::general_mission_number = 30;
    load(json, "GameIIScene");
    EXPECT_LE(items().size(), 2u);
    // The wanted number stays as drawn even when fewer items fit, so it tells whether this run
    // asked for more than the two points can hold.
    many = GameManager::inventory_wanted_in_this_mission > 2;
  }
  // Without a run that asked for more than two items, the limit checked in the loop would prove
  // nothing.
  EXPECT_TRUE(many);
  EXPECT_TRUE(platform::log::contains("items fit the scene's templates and points"));
}

}  // namespace
