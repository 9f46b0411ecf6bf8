// The two on-foot map scenes as the game code needs them: they load without errors, the
// manager's lists follow the item and soldier tables, the labels sit where the soldiers and
// the manager look for them, every spawn point shares a placement point's name and list, and
// the points, waypoints and the respawn point can be walked to from the hero's start.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "onfoot/CivilianBehaviour.h"
#include "onfoot/SceneAManager.h"
#include "onfoot/playerinventory.h"
#include "onfoot/spawner.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

using state::GameManager;

class MapScene : public testing_support::EngineTest,
                 public testing::WithParamInterface<const char*> {
 protected:
  platform::GameObject* obj(const std::string& name) { return engine().scene()->find_any(name); }
};

TEST_P(MapScene, LoadsWithWhatTheManagerAndSoldiersLookFor) {
  GameManager::general_mission_number = 1;
  platform::log::clear();
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  for (const auto& line : platform::log::lines()) {
    EXPECT_NE(line.level, platform::log::Level::Error) << line.text;
  }
  auto* manager = obj("StartPoint")->get_component<onfoot::SceneAManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->inventory_objs.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(manager->inventory_objs[i].name,
              "Item_" + std::string(GameManager::inventory_names_in_game[i]));
  }
  const char* kinds[] = {"twoheaded", "Lion_Warrior", "Orc",     "OneEye",  "Pirate1",
                         "Pirate2",   "Pirate3",      "Pirate4", "Pirate5", "Pirate6"};
  ASSERT_EQ(manager->soldiers.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(manager->soldiers[i].name, std::string("Soldier_") + kinds[i]);
  }
  EXPECT_GE(manager->Ai_Patrol.size(), 12u);
  EXPECT_EQ(manager->Player.get(), obj("Tarvosh"));
  EXPECT_EQ(obj("Tarvosh")->tag, "Player");
  EXPECT_NE(obj("Tarvosh")->get_component<onfoot::playerinventory>(), nullptr);
  EXPECT_EQ(obj("top_panel")->child(1), manager->txt_heart.get());
  ASSERT_NE(manager->level_panel.get(), nullptr);
  EXPECT_GE(manager->level_panel->child_count(), 3);
  EXPECT_EQ(obj("inventory_panel")->child_count(), 8);

  // Spawn points: named like a placement point, with the manager's list in its order.
  int spawns = 0;
  engine().scene()->for_each([&](platform::GameObject& o) {
    auto* s = o.get_component<onfoot::spawner>();
    if (s == nullptr) return;
    ++spawns;
    EXPECT_EQ(s->gamemanager_obj.get(), obj("StartPoint")) << o.name;
    ASSERT_EQ(s->Ai_check_point.size(), manager->Ai_Patrol.size()) << o.name;
    bool named = false;
    for (std::size_t i = 0; i < s->Ai_check_point.size(); ++i) {
      EXPECT_EQ(s->Ai_check_point[i].get(), manager->Ai_Patrol[i].get());
      named = named || s->Ai_check_point[i]->name == o.name;
    }
    EXPECT_TRUE(named) << o.name << " matches no placement point";
  });
  EXPECT_GT(spawns * 2, static_cast<int>(manager->Ai_Patrol.size()));
}

// A point inside a rock, on a cut-off island or off the floor would leave an item nobody can
// reach or a civilian standing still. Raised ledges are reached by the ladder, so they only
// need to lie on the mesh.
TEST_P(MapScene, PointsAndWaypointsLieOnTheWalkableFloor) {
  GameManager::general_mission_number = 1;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  const platform::NavMesh* mesh = platform::current_nav_mesh();
  ASSERT_NE(mesh, nullptr);
  const platform::Vec3 start = obj("Tarvosh")->position();
  auto check = [&](platform::GameObject* p, const std::string& what) {
    ASSERT_NE(p, nullptr) << what;
    const platform::Vec3 at = p->position();
    auto near = mesh->nearest_point(at, {0.3f, 1.0f, 0.3f});
    ASSERT_TRUE(near.has_value()) << what << " is off the walkable floor";
    // The search may answer with the edge of a nearby polygon: the point must be on it.
    const float off = std::hypot(near->x - at.x, near->z - at.z);
    EXPECT_LT(off, 0.05f) << what << " is " << off << " m off the walkable floor";
    EXPECT_LT(at.y - near->y, 0.8f) << what;
    if (near->y < 0.5f) {
      EXPECT_TRUE(mesh->path_length(start, at).has_value()) << what << " cannot be walked to";
    }
  };
  auto* manager = obj("StartPoint")->get_component<onfoot::SceneAManager>();
  for (const auto& p : manager->Ai_Patrol) check(p.get(), "point " + p->name);
  check(manager->Respawn_point.get(), "the respawn point");
  check(obj("ladder_top"), "the ladder's top");
  engine().scene()->for_each([&](platform::GameObject& o) {
    if (auto* c = o.get_component<onfoot::CivilianBehaviour>()) {
      EXPECT_GE(c->points.size(), 3u) << o.name;
      for (const auto& w : c->points) check(w.get(), o.name + " waypoint " + w->name);
    }
  });
}

INSTANTIATE_TEST_SUITE_P(OnFoot, MapScene, testing::Values("GameIIScene", "GameIIScene2"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
