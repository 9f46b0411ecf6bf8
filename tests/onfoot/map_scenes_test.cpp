// The two on-foot map scenes as the game code needs them: they load without errors, the
// manager's lists follow the item and soldier tables, the labels sit where the soldiers and
// the manager look for them, every spawn point shares a placement point's name and list, the
// points, waypoints and the respawn point can be walked to from the hero's start, and the
// diamond gates stand out of sight and reach of that start.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "mission/items.h"
#include "onfoot/CivilianBehaviour.h"
#include "onfoot/HeroCollection.h"
#include "onfoot/OnFootLevelManager.h"
#include "onfoot/spawner.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_look.h"
#include "platform/render/shape_hint.h"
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
  auto* manager = obj("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->inventory_objs.size(), 25u);
  for (std::size_t i = 0; i < 25; ++i) {
    EXPECT_EQ(manager->inventory_objs[i].name, "Item_" + std::string(mission::kItemNames[i]));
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
  EXPECT_NE(obj("Tarvosh")->get_component<onfoot::HeroCollection>(), nullptr);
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
  auto* manager = obj("StartPoint")->get_component<onfoot::OnFootLevelManager>();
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

// Where the segment from a to b enters a solid box collider of the scene, as a fraction of
// the way; 1 when nothing solid is in between.
float first_solid(platform::Scene& scene, platform::Vec3 a, platform::Vec3 b) {
  float best = 1;
  scene.for_each([&](platform::GameObject& o) {
    const auto* box = o.get_component<platform::BoxCollider>();
    if (box == nullptr || box->is_trigger || !o.active_in_hierarchy()) return;
    const platform::Mat4 to_local = o.world_matrix().inverse();
    const platform::Vec3 p = to_local.transform_point(a) - box->center;
    const platform::Vec3 d = to_local.transform_point(b) - box->center - p;
    const platform::Vec3 h = box->size * 0.5f;
    best = std::min(best, platform::segment_box_entry(p, d, h));
  });
  return best;
}

// A new player must not meet a gate (and its advert) before playing a while: every diamond
// gate is more than 25 m of walking from the hero's start, and no part of its arch can be
// seen from there, from the hero's eyes or from the camera behind him: each sight line is
// cut by a wall or rock, or runs beyond the end of the map's fog.
TEST_P(MapScene, DiamondGatesStandOutOfSightAndReachOfTheStart) {
  GameManager::general_mission_number = 1;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  platform::Scene& scene = *engine().scene();
  const platform::NavMesh* mesh = platform::current_nav_mesh();
  ASSERT_NE(mesh, nullptr);
  platform::GameObject* hero = obj("Tarvosh");
  const platform::Vec3 start = hero->position();
  const platform::SceneLook* look = nullptr;
  scene.for_each([&](platform::GameObject& o) {
    if (look == nullptr) look = o.get_component<platform::SceneLook>();
  });
  ASSERT_NE(look, nullptr);
  platform::Vec3 behind = hero->forward();
  behind.y = 0;
  const platform::Vec3 eyes[] = {start + platform::Vec3{0, 1.7f, 0},
                                 start - behind.normalized() * look->camera_distance +
                                     platform::Vec3{0, look->camera_height, 0}};
  platform::GameObject* gates = obj("DiamondGates");
  ASSERT_NE(gates, nullptr);
  ASSERT_EQ(gates->child_count(), 2);
  for (int g = 0; g < gates->child_count(); ++g) {
    platform::GameObject* gate = gates->child(g);
    SCOPED_TRACE(gate->name);
    const auto walk = mesh->path_length(start, gate->position());
    ASSERT_TRUE(walk.has_value()) << "cannot be walked to";
    EXPECT_GT(*walk, 25.0f);
    std::printf("[ %s %s ] %.1f m of walking from the start\n", GetParam(), gate->name.c_str(),
                *walk);
    int parts = 0;
    for (int c = 0; c < gate->child_count(); ++c) {
      const platform::GameObject* part = gate->child(c);
      const auto* hint = part->get_component<platform::MeshHint>();
      if (hint == nullptr) continue;
      ++parts;
      const platform::Mat4 shape = part->world_matrix() *
                                   platform::Mat4::translation(hint->offset) *
                                   platform::Mat4::scaling(hint->size);
      for (const platform::Vec3 local :
           {platform::Vec3{0, 0, 0}, platform::Vec3{0, 0.45f, 0}, platform::Vec3{0, -0.45f, 0},
            platform::Vec3{0.45f, 0, 0}, platform::Vec3{-0.45f, 0, 0}}) {
        const platform::Vec3 at = shape.transform_point(local);
        for (const platform::Vec3& eye : eyes) {
          const bool fogged = (at - eye).length() >= look->fog_end;
          EXPECT_TRUE(fogged || first_solid(scene, eye, at) < 1)
              << part->name << " at " << at.x << " " << at.y << " " << at.z << " is in sight from "
              << eye.x << " " << eye.y << " " << eye.z;
        }
      }
    }
    EXPECT_GE(parts, 3);
  }
}

// The ladder is the only way up to the raised item points: the shortest walk from the start
// to its foot passes under no diamond gate, so the way to those items asks no toll (a gate
// there would meet nearly every player, and one without a diamond would be turned back at
// the foot of the ladder).
TEST_P(MapScene, NoDiamondGateStandsOnTheWayToTheLadder) {
  GameManager::general_mission_number = 1;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  const platform::NavMesh* mesh = platform::current_nav_mesh();
  ASSERT_NE(mesh, nullptr);
  platform::GameObject* ladder = obj("Ladder");
  ASSERT_NE(ladder, nullptr);
  const platform::NavPath path = mesh->find_path(obj("Tarvosh")->position(), ladder->position());
  ASSERT_TRUE(path.complete());
  platform::GameObject* gates = obj("DiamondGates");
  ASSERT_NE(gates, nullptr);
  for (int g = 0; g < gates->child_count(); ++g) {
    platform::GameObject* gate = gates->child(g);
    const auto* box = gate->get_component<platform::BoxCollider>();
    ASSERT_NE(box, nullptr) << gate->name;
    const platform::Mat4 to_local = gate->world_matrix().inverse();
    // The walk at knee height, where the hero's body meets the gate's volume.
    const platform::Vec3 knee{0, 0.5f, 0};
    for (std::size_t i = 1; i < path.points.size(); ++i) {
      const platform::Vec3 a = to_local.transform_point(path.points[i - 1] + knee) - box->center;
      const platform::Vec3 b = to_local.transform_point(path.points[i] + knee) - box->center;
      EXPECT_GT(platform::segment_box_entry(a, b - a, box->size * 0.5f), 1.0f)
          << gate->name << " stands on the way to the ladder, between " << path.points[i - 1].x
          << " " << path.points[i - 1].z << " and " << path.points[i].x << " " << path.points[i].z;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(OnFoot, MapScene, testing::Values("GameIIScene", "GameIIScene2"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
