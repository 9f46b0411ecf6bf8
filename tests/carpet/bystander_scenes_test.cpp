// The carpet maps' bystanders as the scenes place them: a few walkers and standers in each
// map, none of them an obstacle, and every walker's waypoints and target on the navigation
// mesh and reachable from where the walker starts (a spot off the mesh would leave it
// standing or running on the spot).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "carpet/StreetShouter.h"
#include "carpet/StreetWalker.h"
#include "platform/core/scene.h"
#include "platform/navigation/nav_agent.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

class BystanderScene : public testing_support::EngineTest,
                       public testing::WithParamInterface<const char*> {};

TEST_P(BystanderScene, FiguresAreNoObstaclesAndWalkOnTheMesh) {
  state::GameManager::general_mission_number = 3;
  ASSERT_TRUE(engine().load_scene_now(GetParam()));
  const platform::NavMesh* mesh = platform::current_nav_mesh();
  ASSERT_NE(mesh, nullptr);
  int walkers = 0, standers = 0;
  auto no_obstacle = [](const platform::GameObject& figure) {
    std::vector<const platform::GameObject*> todo{&figure};
    while (!todo.empty()) {
      const platform::GameObject* o = todo.back();
      todo.pop_back();
      EXPECT_NE(o->tag, "CarpetObstacle") << figure.name << ": " << o->name;
      for (const auto* c : o->children()) todo.push_back(c);
    }
  };
  engine().scene()->for_each([&](platform::GameObject& o) {
    if (o.get_component<carpet::StreetShouter>() != nullptr) {
      ++standers;
      no_obstacle(o);
    }
    auto* w = o.get_component<carpet::StreetWalker>();
    if (w == nullptr) return;
    ++walkers;
    no_obstacle(o);
    EXPECT_GE(w->points.size(), 3u) << o.name;
    std::vector<platform::GameObject*> spots;
    for (const auto& p : w->points) spots.push_back(p.get());
    spots.push_back(w->Target.get());
    for (const platform::GameObject* p : spots) {
      ASSERT_NE(p, nullptr) << o.name;
      const std::string what = o.name + " " + p->name;
      auto near = mesh->nearest_point(p->position(), {0.3f, 1.0f, 0.3f});
      ASSERT_TRUE(near.has_value()) << what << " is off the walkable ground";
      EXPECT_LT(std::hypot(near->x - p->position().x, near->z - p->position().z), 0.05f) << what;
      EXPECT_TRUE(mesh->path_length(o.position(), p->position()).has_value())
          << what << " cannot be walked to";
    }
  });
  EXPECT_GE(walkers, 3);
  EXPECT_GE(standers, 2);
}

INSTANTIATE_TEST_SUITE_P(Carpet, BystanderScene, testing::Values("GameIIScene3", "GameIIScene4"),
                         [](const auto& p) { return std::string(p.param); });

}  // namespace
