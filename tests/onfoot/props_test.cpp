// Level props and civilians through the frame loop: spawn point odds by mission over a
// seeded run, firing once, rolling per matching point; the fall catcher by tag; the ladder
// holding the hero; rotators and wheels; the civilian's waypoint loop; and the figure and
// prop templates loading clean with looks of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "onfoot/CivilianBehaviour.h"
#include "onfoot/OnFootLevelManager.h"
#include "onfoot/spawner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/shape_hint.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

using state::GameManager;

class Props : public testing_support::EngineTest {
 protected:
  static constexpr double kFps = 50.0;  // one physics step per frame
  void steps(int n) { frames(n, kFps); }
  void wait(double s) { seconds(s, kFps); }
  platform::GameObject* obj(const std::string& name) const {
    return platform::engine().scene()->find_any(name);
  }
  void scene(const std::string& objects) {
    load(R"({"objects": [)" + objects + "]}", "GameIIScene");
    for (const auto& line : platform::log::lines()) {
      EXPECT_NE(line.level, platform::log::Level::Error) << line.text;
    }
  }
  // The scene's first spawn point (it shares its name with a placement point).
  onfoot::spawner* first_spawner() const {
    for (platform::GameObject* root : platform::engine().scene()->roots()) {
      if (auto* s = root->get_component<onfoot::spawner>()) return s;
    }
    return nullptr;
  }
  int log_count(const std::string& fragment) const {
    int n = 0;
    for (const auto& line : platform::log::lines()) {
      if (line.text.find(fragment) != std::string::npos) ++n;
    }
    return n;
  }
};

// --- spawn points ----------------------------------------------------------------------------

// A hero on a kinematic body, a disabled level manager whose soldier template is a light
// stand-in (only the count of soldiers matters here), three placement points, and `count`
// spawn points named `name` around the hero's spot.
std::string spawn_scene(int count, const std::string& name = "P1",
                        const std::string& points = R"("Points/P0", "Points/P1", "Points/P2")",
                        const std::string& hero_tag = "Player") {
  std::string s = R"(
    {"name": "StartPoint", "components": [{"type": "SceneAManager", "enabled": false,
      "Ai_Patrol": ["Points/P0", "Points/P1", "Points/P2"], "soldiers": ["RotatingProp"]}]},
    {"name": "Points", "children": [
      {"name": "P0", "position": [0, 0, 40]}, {"name": "P1", "position": [0, 0, 0]},
      {"name": "P2", "position": [0, 0, -40]}]},
    {"name": "Tarvosh", "tag": ")" +
                  hero_tag + R"(", "position": [0, 0, 0], "components": [
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]})";
  for (int i = 0; i < count; ++i) {
    s += R"(,{"template": "SpawnPoint", "name": ")" + name +
         R"(", "set": {"spawner": {"gamemanager_obj": "StartPoint", "Ai_check_point": [)" + points +
         "]}}}";
  }
  return s;
}

struct MaxCase {
  int mission;
  int divisor;
};

void PrintTo(const MaxCase& c, std::ostream* os) {
  *os << "mission " << c.mission;
}

class SpawnOdds : public Props, public testing::WithParamInterface<MaxCase> {};

TEST_P(SpawnOdds, DivisorByMission) {
  GameManager::general_mission_number = GetParam().mission;
  EXPECT_EQ(onfoot::spawner().maxvalue(), GetParam().divisor);
}

INSTANTIATE_TEST_SUITE_P(Missions, SpawnOdds,
                         testing::Values(MaxCase{-3, 0}, MaxCase{0, 0}, MaxCase{1, 5},
                                         MaxCase{3, 5}, MaxCase{4, 4}, MaxCase{7, 4}, MaxCase{8, 3},
                                         MaxCase{11, 3}, MaxCase{12, 2}, MaxCase{97, 2}),
                         [](const auto& p) {
                           return (p.param.mission < 0 ? "MissionMinus" : "Mission") +
                                  std::to_string(std::abs(p.param.mission));
                         });

struct RunCase {
  int mission;
  double chance;
};

void PrintTo(const RunCase& c, std::ostream* os) {
  *os << "mission " << c.mission;
}

class SpawnRun : public Props, public testing::WithParamInterface<RunCase> {};

// 3,000 spawn points the hero stands in at once, each rolling once: the share of soldiers
// is the mission's chance, within four standard deviations on a fixed seed.
TEST_P(SpawnRun, ShareOfSoldiersMatchesTheChance) {
  constexpr int kPoints = 3000;
  GameManager::general_mission_number = GetParam().mission;
  platform::random().seed(20240607);
  scene(spawn_scene(kPoints));
  steps(2);
  const auto& m = obj("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  const double p = GetParam().chance;
  const double expected = kPoints * p, sigma = std::sqrt(kPoints * p * (1 - p));
  const double got = static_cast<double>(m->list_soldier_names_on_scene.size());
  EXPECT_NEAR(got, expected, 4 * sigma + 1e-9);
  EXPECT_EQ(platform::log::contains("no soldier this time Rand nu:"), p < 1);
  // Soldiers stand at the matching placement point (index 1), 0.5 above it.
  ASSERT_NE(obj("twoheaded"), nullptr);
  EXPECT_NEAR(obj("twoheaded")->position().y, 0.5f, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Missions, SpawnRun,
                         testing::Values(RunCase{2, 0.2}, RunCase{14, 0.5}, RunCase{97, 0.5},
                                         RunCase{0, 1.0}),
                         [](const auto& p) { return "Mission" + std::to_string(p.param.mission); });

// After a miss the point is spent: entering again never gives a soldier, even on a mission
// where every roll would.
TEST_F(Props, SpawnPointFiresOnce) {
  GameManager::general_mission_number = 2;
  std::uint64_t seed = 1;
  for (;; ++seed) {  // a seed whose first roll misses
    platform::random().seed(seed);
    if (platform::random().range(0, 5) != 0) break;
  }
  platform::random().seed(seed);
  scene(spawn_scene(1));
  steps(2);
  const auto* m = obj("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  ASSERT_NE(first_spawner(), nullptr);
  ASSERT_TRUE(first_spawner()->spawned);
  ASSERT_TRUE(m->list_soldier_names_on_scene.empty());
  ASSERT_EQ(log_count("no soldier this time Rand nu:"), 1);
  GameManager::general_mission_number = 0;
  for (int i = 0; i < 3; ++i) {
    obj("Tarvosh")->set_position({0, 0, 20});
    steps(2);
    obj("Tarvosh")->set_position({0, 0, 0});
    steps(2);
  }
  EXPECT_TRUE(m->list_soldier_names_on_scene.empty());
  EXPECT_EQ(log_count("no soldier this time Rand nu:"), 1);
}

// A name that appears twice in the point list rolls for each entry, in list order, and the
// level manager is given the index of each.
TEST_F(Props, SpawnPointRollsForEveryMatchingPoint) {
  GameManager::general_mission_number = 0;
  scene(spawn_scene(1, "P1", R"("Points/P1", "Points/P0", "Points/P1")"));
  steps(2);
  const auto* m = obj("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  EXPECT_EQ(m->list_soldier_names_on_scene.size(), 2u);
  std::vector<std::string> placed;
  for (const auto& line : platform::log::lines()) {
    if (line.text.rfind("instantiate soldier index = ", 0) == 0) placed.push_back(line.text);
  }
  EXPECT_EQ(placed, (std::vector<std::string>{"instantiate soldier index = 0 position 0",
                                              "instantiate soldier index = 0 position 2"}));
}

struct IgnoredCase {
  const char* label;
  const char* spawner_name;
  const char* hero_tag;
  bool spent;
};

void PrintTo(const IgnoredCase& c, std::ostream* os) {
  *os << c.label;
}

class SpawnIgnored : public Props, public testing::WithParamInterface<IgnoredCase> {};

TEST_P(SpawnIgnored, GivesNoSoldier) {
  const IgnoredCase& c = GetParam();
  GameManager::general_mission_number = 0;
  scene(spawn_scene(1, c.spawner_name, R"("Points/P0", "Points/P1", "Points/P2")", c.hero_tag));
  steps(2);
  EXPECT_TRUE(obj("StartPoint")
                  ->get_component<onfoot::OnFootLevelManager>()
                  ->list_soldier_names_on_scene.empty());
  ASSERT_NE(first_spawner(), nullptr);
  EXPECT_EQ(first_spawner()->spawned, c.spent);
}

INSTANTIATE_TEST_SUITE_P(Cases, SpawnIgnored,
                         testing::Values(IgnoredCase{"UntaggedBody", "P1", "Untagged", false},
                                         IgnoredCase{"NameMatchesNoPoint", "P7", "Player", true}),
                         [](const auto& p) { return std::string(p.param.label); });

// --- fall catcher ----------------------------------------------------------------------------

struct FallCase {
  const char* tag;
  bool returned;
};

class FallCatcher : public Props, public testing::WithParamInterface<FallCase> {};

// A body falls onto the catcher 12 m down; caught tags land on the floor under the respawn
// point 30 m away, others stay on the catcher.
TEST_P(FallCatcher, ReturnsCharactersAndItemsOnly) {
  scene(std::string(R"(
    {"template": "FallCatcher", "position": [0, -12, 0],
     "set": {"underground_fall": {"RespawnPoint": "Respawn"}}},
    {"name": "Respawn", "position": [30, 1, 0]},
    {"name": "Floor", "position": [30, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [6, 1, 6]}]},
    {"name": "faller", "tag": ")") +
        GetParam().tag + R"(", "position": [0, -5, 0], "components": [
      {"type": "Rigidbody", "mass": 1},
      {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]})");
  wait(3);
  const platform::Vec3 p = obj("faller")->position();
  if (GetParam().returned) {
    EXPECT_NEAR(p.x, 30, 0.3f);
    EXPECT_NEAR(p.y, 0.25f, 0.1f);
  } else {
    EXPECT_NEAR(p.x, 0, 0.3f);
    EXPECT_NEAR(p.y, -10.75f, 0.1f);
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, FallCatcher,
                         testing::Values(FallCase{"Player", true}, FallCase{"Enemy", true},
                                         FallCase{"inventory", true}, FallCase{"Ally", true},
                                         FallCase{"coin", false}, FallCase{"Untagged", false}),
                         [](const auto& p) { return std::string(p.param.tag); });

// --- ladder ----------------------------------------------------------------------------------

// The hero, under gravity, is put back at the ladder's top every step he stays in it; an
// untagged body in the same ladder just falls.
TEST_F(Props, LadderHoldsTheHeroAtItsDestination) {
  scene(R"(
    {"template": "Ladder", "position": [0, 0, 0], "set": {"ladder": {"destination": "top"}}},
    {"name": "top", "position": [0, 2.5, 0]},
    {"name": "Tarvosh", "tag": "Player", "position": [0, 0.5, 0], "components": [
      {"type": "Rigidbody", "mass": 70, "freeze_rotation": true},
      {"type": "CapsuleCollider", "radius": 0.3, "height": 1.0, "center": [0, 0.5, 0]}]},
    {"name": "crate", "position": [0.45, 3, 0.3], "components": [
      {"type": "Rigidbody", "mass": 1},
      {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})");
  steps(1);
  for (int i = 0; i < 60; ++i) {
    steps(1);
    ASSERT_LT(platform::distance(obj("Tarvosh")->position(), {0, 2.5f, 0}), 1e-4f) << "step " << i;
  }
  EXPECT_LT(obj("crate")->position().y, 0) << "the crate fell through the ladder";
}

// --- rotating props --------------------------------------------------------------------------

struct TurnCase {
  const char* label;
  const char* component;
  float yaw;   // degrees the forward axis turns in one second
  float roll;  // degrees the up axis turns in one second
};

void PrintTo(const TurnCase& c, std::ostream* os) {
  *os << c.label;
}

class Turning : public Props, public testing::WithParamInterface<TurnCase> {};

float degrees_between(platform::Vec3 a, platform::Vec3 b) {
  float d = platform::dot(a.normalized(), b.normalized());
  return std::acos(std::fmax(-1.0f, std::fmin(1.0f, d))) * 57.29578f;
}

TEST_P(Turning, TurnsAboutItsOwnAxesPerSecond) {
  // Tilted first, so "its own axes" differ from the world's.
  scene(std::string(R"({"name": "prop", "rotation": [0, 0, 30], "components": [)") +
        GetParam().component + "]}");
  const platform::Vec3 forward0 = obj("prop")->forward(), up0 = obj("prop")->up();
  seconds(1.0);
  EXPECT_NEAR(degrees_between(forward0, obj("prop")->forward()), GetParam().yaw, 0.5f);
  EXPECT_NEAR(degrees_between(up0, obj("prop")->up()), GetParam().roll, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Props, Turning,
    testing::Values(
        TurnCase{"RotatorQuarterTurn",
                 R"({"type": "Rotator", "direction": [0, 1, 0], "speed": 90})", 90, 0},
        TurnCase{"WheelOn",
                 R"({"type": "WheelController", "rotateDirection": [0, 0, 1], "rotateSpeed": 90,
                     "isRotating": true})",
                 0, 90},
        TurnCase{"WheelOff",
                 R"({"type": "WheelController", "rotateDirection": [0, 0, 1], "rotateSpeed": 90,
                     "isRotating": false})",
                 0, 0}),
    [](const auto& p) { return std::string(p.param.label); });

// --- civilians -------------------------------------------------------------------------------

std::string civilian_scene(const std::string& points) {
  return R"(
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [40, 1, 40], "walkable": true}]},
    {"name": "Waypoints", "children": [
      {"name": "A", "position": [8, 0, 0]}, {"name": "B", "position": [8, 0, 8]},
      {"name": "C", "position": [0, 0, 8]}]},
    {"template": "Civilian", "name": "walker", "position": [0, 0, 0],
     "set": {"CivilianBehaviour": {"points": [)" +
         points + "]}}}";
}

// Waypoints A, B, C: the civilian walks A, B, C, A, B, ... without stopping at any.
TEST_F(Props, CivilianWalksTheLoopWithoutStopping) {
  scene(civilian_scene(R"("Waypoints/A", "Waypoints/B", "Waypoints/C")"));
  const std::vector<std::pair<std::string, platform::Vec3>> marks{
      {"A", {8, 0, 0}}, {"B", {8, 0, 8}}, {"C", {0, 0, 8}}};
  std::vector<std::string> visits;
  float slowest_at_a_mark = 1e9f;
  platform::Vec3 last = obj("walker")->position();
  for (int i = 0; i < 12 * 50; ++i) {
    steps(1);
    const platform::Vec3 now = obj("walker")->position();
    const float speed = platform::distance(now, last) * static_cast<float>(kFps);
    last = now;
    for (const auto& [name, at] : marks) {
      if (platform::distance_xz(now, at) > 0.6f) continue;
      if (visits.empty() || visits.back() != name) visits.push_back(name);
      if (visits.size() > 1) slowest_at_a_mark = std::fmin(slowest_at_a_mark, speed);
    }
  }
  ASSERT_GE(visits.size(), 5u);
  visits.resize(5);
  EXPECT_EQ(visits, (std::vector<std::string>{"A", "B", "C", "A", "B"}));
  EXPECT_GT(slowest_at_a_mark, 2.0f) << "it does not stop at a waypoint";
  EXPECT_FLOAT_EQ(obj("walker")->get_component<platform::NavMeshAgent>()->speed, 7);
}

TEST_F(Props, CivilianWithoutWaypointsStandsStill) {
  scene(civilian_scene(""));
  wait(2);
  EXPECT_LT(platform::distance(obj("walker")->position(), {0, 0, 0}), 0.05f);
  EXPECT_FLOAT_EQ(obj("walker")->get_component<platform::NavMeshAgent>()->speed, 7);
  EXPECT_EQ(obj("walker")->get_component<onfoot::CivilianBehaviour>()->destPoint, 0);
}

// --- templates -------------------------------------------------------------------------------

class PropTemplate : public Props, public testing::WithParamInterface<const char*> {};

TEST_P(PropTemplate, LoadsClean) {
  scene(std::string(R"({"template": ")") + GetParam() + R"("})");
  steps(2);
  for (const auto& line : platform::log::lines()) {
    EXPECT_NE(line.level, platform::log::Level::Error) << line.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Templates, PropTemplate,
                         testing::Values("GenieAlly", "Civilian", "SpawnPoint", "FallCatcher",
                                         "Ladder", "RotatingProp", "Wheel"));

// Each soldier kind has a look of its own: no two share the same set of coloured shapes.
TEST_F(Props, SoldierKindsLookDifferent) {
  std::string objects;
  for (std::size_t i = 0; i < GameManager::soldier_names_in_cave_game.size(); ++i) {
    std::string name(GameManager::soldier_names_in_cave_game[i]);
    std::string file = "Soldier_" + name;
    std::replace(file.begin(), file.end(), ' ', '_');
    objects += std::string(i > 0 ? "," : "") + R"({"template": ")" + file + R"(", "position": [)" +
               std::to_string(5 * i) + ", 0, 40]}";
  }
  scene(objects);
  std::set<std::multiset<std::string>> looks;
  for (auto name : GameManager::soldier_names_in_cave_game) {
    std::multiset<std::string> look;
    platform::GameObject* soldier = obj(std::string(name));
    ASSERT_NE(soldier, nullptr) << name;
    for (const auto* child : soldier->children()) {
      if (const auto* h = child->get_component<platform::MeshHint>()) {
        look.insert(h->mesh + " " + std::to_string(h->color.x) + " " + std::to_string(h->color.y) +
                    " " + std::to_string(h->color.z));
      }
    }
    EXPECT_GE(look.size(), 6u) << name;
    looks.insert(look);
  }
  EXPECT_EQ(looks.size(), GameManager::soldier_names_in_cave_game.size());
}

}  // namespace
