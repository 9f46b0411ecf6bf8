// The shared way to one goal (NavField) and the crowd chasing along it, on two rooms joined
// by a narrow door, with a pillar in one room and an island nobody can reach. The field's
// ways are held against Detour's own searches; the chase against the walls and the goal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/navigation/navigation.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDoorHalfWidth = 0.75f;  // the door is 1.5 m wide: 0.7 m walkable once the
                                         // mesh keeps its 0.4 m from each jamb

// Floor 20 x 12 m (x -10..10, z -6..6, top at y = 0); a wall along x = 0 with the door at
// z = -0.75..0.75; a 2 m pillar in the west room at (-5, 2); an island floor at x = 30.
NavMeshDef rooms() {
  NavMeshDef d;
  d.walkable.push_back({{0, -0.5f, 0}, {10, 0.5f, 6}, {}});
  d.walkable.push_back({{30, -0.5f, 0}, {3, 0.5f, 3}, {}});
  const float jamb = (6.0f - kDoorHalfWidth) / 2.0f;
  d.obstacles.push_back({{0, 1, -(kDoorHalfWidth + jamb)}, {0.25f, 1, jamb}, {}});
  d.obstacles.push_back({{0, 1, kDoorHalfWidth + jamb}, {0.25f, 1, jamb}, {}});
  d.obstacles.push_back({{-5, 1, 2}, {1, 1, 1}, {}});
  return d;
}

const std::shared_ptr<NavMesh>& mesh() {
  static const std::shared_ptr<NavMesh> m = NavMesh::build(rooms());
  return m;
}

const Vec3 kGoal{6, 0, 2};  // in the east room

// From each start, the field's way is as long as the path Detour searches for that start
// alone (within the slack of two searches over the same polygons: Detour measures between
// edge midpoints from its start, the field from its goal), ends at the goal and starts where
// the walker stands; from the island there is none, as Detour finds no complete path.
TEST(NavField, WaysAreAsLongAsDetoursPaths) {
  ASSERT_TRUE(mesh());
  NavField field(mesh());
  ASSERT_TRUE(field.aim(kGoal));
  struct Case {
    const char* name;
    Vec3 from;
  };
  const Case cases[] = {
      {"in the goal's room", {8, 0, -4}},
      {"at the goal", kGoal},
      {"just through the door", {-1, 0, 0}},
      {"across the door", {-6, 0, -4}},
      {"behind the pillar", {-8, 0, 4}},
      {"in the west room's far corner", {-9.5f, 0, 5.5f}},
      {"hugging the wall by the door", {-0.5f, 0, 5}},
      {"on the island", {30, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const NavPath way = field.path_from(c.from);
    const auto detour = mesh()->path_length(c.from, kGoal);
    ASSERT_EQ(way.complete(), detour.has_value());
    if (!detour) {
      EXPECT_TRUE(way.points.empty());
      continue;
    }
    EXPECT_NEAR(way.length(), *detour, std::max(0.3f, 0.03f * *detour));
    EXPECT_LT(distance_xz(way.points.front(), c.from), 0.5f);
    EXPECT_LT(distance_xz(way.points.back(), kGoal), 0.05f);
    // A way from the west room goes through the door.
    if (c.from.x < -0.5f) {
      bool through_door = false;
      for (std::size_t i = 1; i < way.points.size(); ++i) {
        const Vec3 a = way.points[i - 1], b = way.points[i];
        if ((a.x < 0) != (b.x < 0)) {
          const float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
          through_door = std::abs(z) < kDoorHalfWidth;
        }
      }
      EXPECT_TRUE(through_door);
    }
  }
}

// The ways are searched again only when the goal moves onto another polygon; a move within
// one keeps them but the ways end at the goal's new place. Off the mesh there are none.
TEST(NavField, SearchesAgainOnlyWhenTheGoalChangesPolygon) {
  NavField field(mesh());
  const Vec3 from{-6, 0, -4};
  ASSERT_TRUE(field.aim(kGoal));
  EXPECT_EQ(field.builds(), 1);
  const Vec3 nudged = kGoal + Vec3{0.02f, 0, 0.02f};
  ASSERT_TRUE(field.aim(nudged));
  EXPECT_EQ(field.builds(), 1);
  EXPECT_LT(distance_xz(field.path_from(from).points.back(), nudged), 0.01f);

  const Vec3 west{-8, 0, -5};
  ASSERT_TRUE(field.aim(west));
  EXPECT_EQ(field.builds(), 2);
  const NavPath way = field.path_from({8, 0, 5});
  ASSERT_TRUE(way.complete());
  EXPECT_LT(distance_xz(way.points.back(), west), 0.05f);
  EXPECT_NEAR(way.length(), *mesh()->path_length({8, 0, 5}, west), 0.3f);

  EXPECT_FALSE(field.aim({0, 0, 50}));
  EXPECT_FALSE(field.path_from(from).complete());
}

// A crowd chasing a figure that wanders the east room, as soldiers do: every agent sets the
// figure as its destination every frame, so they share one way. Only the first of them
// searches, nobody waits for a path after the first frame, nobody goes through the wall except at
// the door, they all reach him and gather round, and those within their stopping distance stop
// driving. The one on the island cannot reach him and stays put, with the partial path Detour gives
// it.
TEST(NavCrowd, ChasersShareOneWayThroughTheDoorAndSurroundTheirTarget) {
  NavCrowdDef cd;
  cd.max_agents = 32;
  NavCrowd crowd(mesh(), cd);
  AgentDef def;
  def.auto_braking = false;  // as the game's walkers
  def.stopping_distance = 1.2f;
  std::vector<AgentHandle> chasers;
  for (int i = 0; i < 20; ++i) {
    const Vec3 at{-9.0f + 1.2f * static_cast<float>(i % 5), 0,
                  -5.0f + 1.2f * static_cast<float>(i / 5)};
    chasers.push_back(crowd.add_agent(at, def));
    ASSERT_TRUE(chasers.back());
  }
  const AgentHandle islander = crowd.add_agent({30, 0, 0}, def);
  std::vector<Vec3> prev;
  for (AgentHandle a : chasers) prev.push_back(crowd.position(a));
  Vec3 target;
  int late_pending = 0;
  const int frames = 25 * 60;
  for (int frame = 0; frame < frames; ++frame) {
    const float t = static_cast<float>(frame) * kFrame;
    // Wanders for 20 s, then stands still.
    const float tt = std::min(t, 20.0f);
    target = {5.0f + 2.0f * std::cos(tt * 0.3f), 0, 2.0f * std::sin(tt * 0.3f)};
    for (AgentHandle a : chasers) ASSERT_TRUE(crowd.set_destination(a, target));
    ASSERT_TRUE(crowd.set_destination(islander, target));
    if (frame == 0) {
      // Only the first has to search: the others find the shared way at once.
      const auto waiting = std::count_if(chasers.begin(), chasers.end(),
                                         [&](AgentHandle a) { return crowd.path_pending(a); });
      EXPECT_LE(waiting, 1);
    }
    crowd.update(kFrame);
    for (std::size_t i = 0; i < chasers.size(); ++i) {
      const Vec3 pos = crowd.position(chasers[i]);
      if (frame > 0 && crowd.path_pending(chasers[i])) ++late_pending;
      if ((prev[i].x < 0) != (pos.x < 0)) {
        EXPECT_LT(std::abs(pos.z), kDoorHalfWidth) << "through the wall at frame " << frame;
      }
      prev[i] = pos;
    }
  }
  EXPECT_EQ(late_pending, 0);
  float mean = 0;
  for (AgentHandle a : chasers) {
    const Vec3 pos = crowd.position(a);
    const float gap = distance_xz(pos, target);
    mean += gap / static_cast<float>(chasers.size());
    EXPECT_GT(pos.x, 0.5f);
    EXPECT_LT(gap, 5.0f);
    if (crowd.remaining_distance(a) <= def.stopping_distance) {
      EXPECT_LT(crowd.desired_velocity(a).length(), 0.01f);
    }
  }
  EXPECT_LT(mean, 3.0f);
  EXPECT_TRUE(crowd.is_on_mesh(islander));
  EXPECT_GT(crowd.position(islander).x, 26.0f);
}

}  // namespace
}  // namespace platform
