// The NavMeshAgent component through the real frame loop: a scene's walkable floor and
// obstacle wall become the mesh at load, and an agent walks its object around the wall to
// the goal along about the shortest path; a scene with boxes too far out for the mesh
// builder loads and plays on without a mesh. Leans on tests/support/fixture.h.
#include "platform/navigation/nav_agent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "support/fixture.h"

namespace {

using platform::Vec3;

class NavAgentTest : public testing_support::EngineTest {};

// A 20 x 20 m floor (top at y = 0) split by a wall along z = 0 that leaves a 4 m gap at
// x = 6..10; the walker starts on one side, the goal is straight across on the other.
constexpr const char* kScene = R"({"objects": [
  {"name": "Floor", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "size": [20, 1, 20], "walkable": true}]},
  {"name": "Wall", "position": [-2, 1, 0], "components": [
    {"type": "BoxCollider", "size": [16, 2, 0.5], "nav_obstacle": true}]},
  {"name": "Walker", "position": [0, 0, -5], "components": [
    {"type": "NavMeshAgent", "speed": 3.5}]}
]})";

TEST_F(NavAgentTest, WalksAroundTheWallAlongTheShortestPath) {
  load(kScene, "GameIIScene");
  const Vec3 start{0, 0, -5};
  const Vec3 goal{0, 0, 5};
  const platform::NavMesh* mesh = platform::current_nav_mesh();
  ASSERT_NE(mesh, nullptr);
  auto shortest = mesh->path_length(start, goal);
  ASSERT_TRUE(shortest.has_value());
  ASSERT_GT(*shortest, 12.0f);  // the wall is really in the way

  platform::GameObject* walker = engine().scene()->find("Walker");
  auto* agent = walker->get_component<platform::NavMeshAgent>();
  ASSERT_TRUE(agent->set_destination(goal));

  float walked = 0;
  Vec3 last = walker->position();
  bool crossed_the_wall = false;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    frames(1);
    const Vec3 p = walker->position();
    walked += platform::distance_xz(last, p);
    last = p;
    // It never cuts through the wall.
    if (p.x < 6.0f && std::abs(p.z) < 0.25f) crossed_the_wall = true;
    if (platform::distance_xz(p, goal) < 0.1f && agent->velocity().length() < 0.05f) break;
  }
  EXPECT_LT(platform::distance_xz(walker->position(), goal), 0.2f);
  EXPECT_FALSE(crossed_the_wall);
  EXPECT_NEAR(walked, *shortest, 0.1f * *shortest);
}

// Recast crashed on these coordinates (a stack overrun, a read outside its grid): the scene
// now loads with a line naming each object, no mesh, and plays on.
TEST_F(NavAgentTest, AFloorTooFarOutLeavesTheSceneWithoutAMeshAndNamesIt) {
  std::ifstream in(TARVOSH_TEST_DIR "/fixtures/far_floor/scenes/FarFloor.json");
  ASSERT_TRUE(in);
  std::stringstream text;
  text << in.rdbuf();
  load(text.str(), "GameIIScene");
  EXPECT_EQ(platform::current_nav_mesh(), nullptr);
  EXPECT_TRUE(platform::log::contains(
      "GameIIScene: object 'Far/Ledge': BoxCollider (walkable): the box reaches (-5, -1, 1e+07)"));
  EXPECT_TRUE(platform::log::contains(
      "object 'Pillar': BoxCollider (nav_obstacle): the box reaches (-1e+09"));
  EXPECT_TRUE(platform::log::contains("'GameIIScene' gets no navigation mesh"));
  platform::GameObject* walker = engine().scene()->find("Walker");
  auto* agent = walker->get_component<platform::NavMeshAgent>();
  EXPECT_FALSE(agent->set_destination({0, 0, 5}));
  frames(30);
  EXPECT_EQ(walker->position(), (Vec3{0, 0, -5}));
}

}  // namespace
