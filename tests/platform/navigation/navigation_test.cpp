// NavMesh and NavCrowd on a small fixture map: a floor split by a wall with a gap at one
// end, a low crate, and a raised platform nobody can climb onto. Agents are stepped at 60 Hz.
// Leans on platform/navigation.h only.
#include "platform/navigation/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
const Vec3 kStart{0.0f, 0.0f, -5.0f};
const Vec3 kGoal{0.0f, 0.0f, 5.0f};  // behind the wall, seen from kStart

// 20 x 20 m floor (top at y = 0); a 2 m wall along z = 0 from x = -10 to x = 6, leaving a
// 4 m gap at x = 6..10; a 0.3 m crate at (-6, -6); a 2 m high platform at (7, 7).
// Recast traces outlines on a 0.25 m grid and simplifies them, so clearances are checked
// with that much slack.
NavMeshDef fixture() {
  NavMeshDef d;
  d.walkable.push_back({{0, -0.5f, 0}, {10, 0.5f, 10}, {}});
  d.walkable.push_back({{7, 1, 7}, {2.5f, 1, 2.5f}, {}});
  d.obstacles.push_back({{-2, 1, 0}, {8, 1, 0.25f}, {}});
  d.obstacles.push_back({{-6, 0.15f, -6}, {1, 0.15f, 1}, {}});
  return d;
}

const std::shared_ptr<NavMesh>& mesh() {
  static const std::shared_ptr<NavMesh> m = NavMesh::build(fixture());
  return m;
}

bool inside_wall(Vec3 p) {
  return p.x < 6.0f && std::abs(p.z) < 0.25f;
}

// --- mesh --------------------------------------------------------------------------------

TEST(NavMesh, BuildsFromBoxes) {
  ASSERT_TRUE(mesh());
  EXPECT_GT(mesh()->polygon_count(), 0);
  EXPECT_FLOAT_EQ(mesh()->settings().cell_size, 0.25f);
}

// Bad content gets a log line that says what to fix, and no mesh.
TEST(NavMesh, RefusesUnusableDefinitions) {
  log::set_echo(false);
  log::clear();
  EXPECT_FALSE(NavMesh::build(NavMeshDef{}));
  EXPECT_TRUE(log::contains("mark the floor colliders walkable"));
  NavMeshDef covered;
  covered.walkable.push_back({{0, -0.5f, 0}, {5, 0.5f, 5}, {}});
  covered.obstacles.push_back({{0, 1, 0}, {6, 1, 6}, {}});
  EXPECT_FALSE(NavMesh::build(covered));
  NavMeshDef bad = fixture();
  bad.cell_size = 0.0f;
  EXPECT_FALSE(NavMesh::build(bad));
  // A floor ten kilometres long: well inside the coordinates the voxeliser handles, but
  // 40,000 cells a side would ask it for gigabytes.
  NavMeshDef huge;
  huge.walkable.push_back({{0, -0.5f, 0}, {5000, 0.5f, 10}, {}});
  EXPECT_FALSE(NavMesh::build(huge));
  EXPECT_TRUE(log::contains("the walkable area is too large for a navigation mesh"));
  EXPECT_EQ(log::lines().size(), 4u);
  log::set_echo(true);
}

// The voxeliser works in floats: boxes beyond kNavMaxCoordinate (where Recast overran its
// buffers or read outside its grid) or not numbers at all are refused by name before it
// runs, and a floor well out but inside the bound still gives a mesh with true paths.
TEST(NavMesh, RefusesBoxesBeyondTheReachOfItsFloatsAndBuildsFarFloorsWithin) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    NavBox floor;
    bool builds;
    const char* line;  // the log line's text when refused
  };
  const Case cases[] = {
      {"10,000 km out along z",
       {{0, -0.5f, 1e7f}, {5, 0.5f, 5}, {}},
       false,
       "walkable box 1: the box reaches (-5, -1, 1e+07)"},
      {"1,000,000 km out along x",
       {{1e9f, -0.5f, 0}, {5, 0.5f, 5}, {}},
       false,
       "farther than 10000 m from the origin"},
      {"far below", {{0, -1e9f, -1e9f}, {5, 0.5f, 5}, {}}, false, "walkable box 1: the box"},
      {"its edge past the bound",
       {{9990, -0.5f, 0}, {20, 0.5f, 5}, {}},
       false,
       "the box reaches (10010"},
      {"no number", {{nan, -0.5f, 0}, {5, 0.5f, 5}, {}}, false, "is not a number"},
      {"9 km out, inside the bound", {{9000, -0.5f, -9000}, {10, 0.5f, 10}, {}}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::set_echo(false);
    log::clear();
    NavMeshDef def;
    def.walkable.push_back(c.floor);
    EXPECT_EQ(NavMesh::refusal(def).empty(), c.builds);
    auto built = NavMesh::build(def);
    log::set_echo(true);
    ASSERT_EQ(built != nullptr, c.builds);
    if (!c.builds) {
      EXPECT_TRUE(log::contains(c.line)) << NavMesh::refusal(def);
      continue;
    }
    const Vec3 from = c.floor.center + Vec3{-8, 0.5f, -8};
    const Vec3 to = c.floor.center + Vec3{8, 0.5f, 8};
    auto length = built->path_length(from, to);
    ASSERT_TRUE(length.has_value());
    EXPECT_NEAR(*length, distance(from, to), 0.05f);
  }
  // An obstacle out there is refused as well, by its own index.
  NavMeshDef def = fixture();
  def.obstacles.push_back({{0, 1, -1e7f}, {1, 1, 1}, {}});
  EXPECT_NE(NavMesh::refusal(def).find("obstacle box 3: the box reaches"), std::string::npos)
      << NavMesh::refusal(def);
}

struct NearestCase {
  std::string name;
  Vec3 query;
  bool found;
  // Checks on the answer when found.
  float y;
  float min_distance;  // from the query point (pushed off an obstacle), or
  float max_distance;  // at most this far (plain projection)
};

class NavMeshNearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NavMeshNearest, ProjectsOntoWalkableSurface) {
  const NearestCase& tc = GetParam();
  const auto p = mesh()->nearest_point(tc.query);
  ASSERT_EQ(p.has_value(), tc.found);
  if (!p) return;
  EXPECT_NEAR(p->y, tc.y, 0.01f);
  const float d = distance_xz(*p, tc.query);
  EXPECT_GE(d, tc.min_distance);
  EXPECT_LE(d, tc.max_distance);
  EXPECT_FALSE(inside_wall(*p));
}

INSTANTIATE_TEST_SUITE_P(
    Points, NavMeshNearest,
    ::testing::Values(NearestCase{"OpenFloor", {3, 0.5f, -5}, true, 0.0f, 0.0f, 0.01f},
                      // The mesh keeps clear of the wall's faces (z = ±0.25) by about the
                      // agent radius.
                      NearestCase{"InsideWall", {0, 1, 0}, true, 0.0f, 0.25f + 0.1f, 1.0f},
                      // Low enough to step on, but obstacles are never walkable.
                      NearestCase{"OnLowCrate", {-6, 0.3f, -6}, true, 0.0f, 1.0f + 0.1f, 2.0f},
                      NearestCase{"PlatformTop", {7, 2.5f, 7}, true, 2.0f, 0.0f, 0.01f},
                      NearestCase{"OffTheMap", {50, 0, 50}, false, 0, 0, 0}),
    [](const auto& p) { return p.param.name; });

struct PathCase {
  std::string name;
  Vec3 from;
  Vec3 to;
  NavPath::Status status;
  float min_length;
  float max_length;
};

class NavMeshPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(NavMeshPath, FindsShortestNavigablePath) {
  const PathCase& tc = GetParam();
  const NavPath p = mesh()->find_path(tc.from, tc.to);
  EXPECT_EQ(p.status, tc.status);
  if (tc.status == NavPath::Status::NoPath) {
    EXPECT_TRUE(p.points.empty());
    EXPECT_FLOAT_EQ(p.length(), 0.0f);
    EXPECT_FALSE(mesh()->path_length(tc.from, tc.to).has_value());
    return;
  }
  ASSERT_GE(p.points.size(), 2u);
  EXPECT_LT(distance_xz(p.points.front(), tc.from), 0.05f);
  EXPECT_GE(p.length(), tc.min_length);
  EXPECT_LE(p.length(), tc.max_length);
  for (std::size_t i = 1; i < p.points.size(); ++i) {
    // No leg may cut through the wall.
    const Vec3 a = p.points[i - 1], b = p.points[i];
    for (float t = 0.0f; t <= 1.0f; t += 0.02f) EXPECT_FALSE(inside_wall(lerp(a, b, t)));
  }
  if (p.complete()) {
    EXPECT_LT(distance_xz(p.points.back(), tc.to), 0.05f);
    EXPECT_NEAR(*mesh()->path_length(tc.from, tc.to), p.length(), 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NavMeshPath,
    ::testing::Values(
        // Around the wall's end at x = 6 (plus the agent radius): about 2 x 7.7 + 1.3 m.
        PathCase{"AroundWall", kStart, kGoal, NavPath::Status::Complete, 16.0f, 17.5f},
        PathCase{"StraightOnOneSide", kStart, {0, 0, -8}, NavPath::Status::Complete, 2.99f, 3.01f},
        PathCase{
            "ToPlatformNobodyCanClimb", kStart, {7, 2, 7}, NavPath::Status::Partial, 5.0f, 20.0f},
        PathCase{"OffTheMap", kStart, {50, 0, 50}, NavPath::Status::NoPath, 0, 0}),
    [](const auto& p) { return p.param.name; });

// --- crowd -------------------------------------------------------------------------------

// The agent walks around the wall to the goal; its walk is within 10% of the shortest path,
// its remaining distance shrinks all the way, and its path stops being pending at once.
TEST(NavCrowd, WalksAroundWallToGoal) {
  NavCrowd crowd(mesh());
  const AgentHandle a = crowd.add_agent(kStart);
  ASSERT_TRUE(a);
  EXPECT_FALSE(crowd.path_pending(a));
  EXPECT_FLOAT_EQ(crowd.remaining_distance(a), 0.0f);
  ASSERT_TRUE(crowd.set_destination(a, kGoal));
  EXPECT_TRUE(crowd.path_pending(a));

  const float shortest = *mesh()->path_length(kStart, kGoal);
  int frames_pending = 0;
  float walked = 0.0f;
  float last_sample = 1e9f;
  Vec3 prev = crowd.position(a);
  for (int frame = 0; frame < 20 * 60; ++frame) {
    crowd.update(kFrame);
    if (crowd.path_pending(a)) ++frames_pending;
    const Vec3 pos = crowd.position(a);
    walked += distance(prev, pos);
    prev = pos;
    EXPECT_FALSE(inside_wall(pos)) << "frame " << frame;
    const float left = crowd.remaining_distance(a);
    if (frame == 0) {
      EXPECT_NEAR(left, shortest, 0.05f * shortest);
    }
    if (frame % 30 == 0 && last_sample > 0.5f) {
      EXPECT_LT(left, last_sample - 0.5f) << "frame " << frame;
      last_sample = left;
    }
  }
  EXPECT_LE(frames_pending, 2);
  EXPECT_LT(distance(crowd.position(a), kGoal), 0.2f);
  EXPECT_LT(crowd.remaining_distance(a), 0.2f);
  EXPECT_LT(crowd.velocity(a).length(), 0.05f);
  EXPECT_NEAR(walked, shortest, 0.1f * shortest);
}

// Two agents of different widths walk head on along the same line, and a third stands in
// their way: they see each other early enough to pass without walking through one another,
// and both arrive.
TEST(NavCrowd, AgentsOnACollisionCoursePassEachOther) {
  NavCrowd crowd(mesh());
  AgentDef wide;
  wide.radius = 0.8f;
  wide.speed = 4.0f;
  AgentDef slim;
  slim.radius = 0.3f;
  slim.speed = 4.0f;
  const Vec3 west{-8, 0, -5}, east{4, 0, -5};
  const AgentHandle a = crowd.add_agent(west, wide);
  const AgentHandle b = crowd.add_agent(east, slim);
  const AgentHandle c = crowd.add_agent({-2, 0, -5}, slim);  // no destination: stands there
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(crowd.set_destination(a, east));
  ASSERT_TRUE(crowd.set_destination(b, west));
  float closest_ab = 1e9f, closest_ac = 1e9f;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    crowd.update(kFrame);
    closest_ab = std::min(closest_ab, distance(crowd.position(a), crowd.position(b)));
    closest_ac = std::min(closest_ac, distance(crowd.position(a), crowd.position(c)));
  }
  // Touching is radius plus radius; a little overlap is how DetourCrowd resolves contact.
  EXPECT_GT(closest_ab, 0.8f * (wide.radius + slim.radius));
  EXPECT_GT(closest_ac, 0.8f * (wide.radius + slim.radius));
  EXPECT_LT(distance(crowd.position(a), east), 0.5f);
  EXPECT_LT(distance(crowd.position(b), west), 0.5f);
}

struct ArrivalCase {
  std::string name;
  bool auto_braking;
  float stopping_distance;
  float probe;      // sample the speed when the remaining distance first drops below this
  float min_speed;  // ... and expect it in [min_speed, max_speed]
  float max_speed;
  float min_remaining;  // where the agent ends up, along the path
  float max_remaining;
};

class NavCrowdArrival : public ::testing::TestWithParam<ArrivalCase> {};

// A 7 m straight walk at 3.5 m/s with 8 m/s² acceleration, and back.
TEST_P(NavCrowdArrival, BrakesAndStopsAsConfigured) {
  const ArrivalCase& tc = GetParam();
  NavCrowd crowd(mesh());
  AgentDef def;
  def.auto_braking = tc.auto_braking;
  def.stopping_distance = tc.stopping_distance;
  const Vec3 from{3, 0, -8}, to{3, 0, -1};
  const AgentHandle a = crowd.add_agent(from, def);
  // There and, once settled, back again: an agent that stopped sets off when its
  // destination moves away.
  for (const Vec3 dest : {to, from}) {
    ASSERT_TRUE(crowd.set_destination(a, dest));
    float probed = -1.0f;
    for (int frame = 0; frame < 6 * 60; ++frame) {
      crowd.update(kFrame);
      if (probed < 0.0f && crowd.remaining_distance(a) < tc.probe)
        probed = crowd.velocity(a).length();
    }
    EXPECT_GE(probed, tc.min_speed);
    EXPECT_LE(probed, tc.max_speed);
    EXPECT_GE(crowd.remaining_distance(a), tc.min_remaining);
    EXPECT_LE(crowd.remaining_distance(a), tc.max_remaining);
    EXPECT_LT(crowd.velocity(a).length(), 0.05f);
    EXPECT_LT(crowd.desired_velocity(a).length(), 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, NavCrowdArrival,
    ::testing::Values(
        ArrivalCase{"BrakesIntoDestination", true, 0.0f, 0.5f, 0.0f, 0.8f * 3.5f, 0.0f, 0.1f},
        ArrivalCase{"FullSpeedWithoutBraking", false, 0.0f, 0.5f, 0.9f * 3.5f, 3.6f, 0.0f, 0.3f},
        // Braking stops right at the stopping distance...
        ArrivalCase{"BrakesToStoppingDistance", true, 2.0f, 2.5f, 0.0f, 3.0f, 1.8f, 2.1f},
        // ...without braking it only starts slowing there and coasts on a little.
        ArrivalCase{"CoastsPastStoppingDistance", false, 2.0f, 2.0f, 0.9f * 3.5f, 3.6f, 0.9f,
                    2.0f}),
    [](const auto& p) { return p.param.name; });

// A 30 x 30 m floor crossed by four walls with gaps at alternate ends, and pillars in every
// lane: the way from the bottom lane to the top one snakes for about 120 m over many
// polygons, too far for the quick search DetourCrowd makes when a destination is set, so the
// crowd's queued search has to be given time to finish.
NavMeshDef serpentine() {
  NavMeshDef d;
  d.walkable.push_back({{0, -0.5f, 0}, {15, 0.5f, 15}, {}});
  d.obstacles.push_back({{-2, 1, -9}, {13, 1, 0.25f}, {}});
  d.obstacles.push_back({{2, 1, -3}, {13, 1, 0.25f}, {}});
  d.obstacles.push_back({{-2, 1, 3}, {13, 1, 0.25f}, {}});
  d.obstacles.push_back({{2, 1, 9}, {13, 1, 0.25f}, {}});
  // Pillars in every lane break the floor into many polygons.
  for (float z : {-12.0f, -6.0f, 0.0f, 6.0f, 12.0f})
    for (float x = -12.0f; x <= 12.0f; x += 3.0f)
      d.obstacles.push_back({{x, 1, z}, {0.3f, 1, 0.3f}, {}});
  return d;
}

// Where each wall line may be crossed.
struct Gap {
  float z, min_x, max_x;
};
const std::vector<Gap> kFixtureGaps{{0, 6, 10}};
const std::vector<Gap> kSerpentineGaps{{-9, 11, 15}, {-3, -15, -11}, {3, 11, 15}, {9, -15, -11}};

struct ChaseCase {
  std::string name;
  bool serpentine;
  bool auto_braking;
  Vec3 start;
  float seconds;
};

class NavCrowdChase : public ::testing::TestWithParam<ChaseCase> {};

// Chasing a target that moves every frame (what the soldiers and allies do): the destination
// is set each frame, the path never stays pending for more than a few frames, the agent
// never walks through a wall and catches up with the target.
TEST_P(NavCrowdChase, FollowsTargetMovingEveryFrame) {
  const ChaseCase& tc = GetParam();
  static const std::shared_ptr<NavMesh> snake = NavMesh::build(serpentine());
  const auto& m = tc.serpentine ? snake : mesh();
  ASSERT_TRUE(m);
  NavCrowd crowd(m);
  AgentDef def;
  def.auto_braking = tc.auto_braking;
  const AgentHandle a = crowd.add_agent(tc.start, def);
  int pending_run = 0, longest_pending_run = 0;
  Vec3 target, prev = crowd.position(a);
  const int frames = static_cast<int>(tc.seconds * 60.0f);
  for (int frame = 0; frame < frames; ++frame) {
    const float t = static_cast<float>(frame) * kFrame;
    // 1.5 m/s round a 3 m circle behind the wall, or to and fro along the serpentine's top.
    target = tc.serpentine
                 ? Vec3{10.0f * std::sin(t * 0.15f), 0.0f, 13.0f}
                 : Vec3{3.0f * std::cos(t * 0.5f), 0.0f, 5.0f + 3.0f * std::sin(t * 0.5f)};
    ASSERT_TRUE(crowd.set_destination(a, target));
    crowd.update(kFrame);
    pending_run = crowd.path_pending(a) ? pending_run + 1 : 0;
    longest_pending_run = std::max(longest_pending_run, pending_run);
    const Vec3 pos = crowd.position(a);
    // No wall is crossed: the agent only changes side of a wall's line inside its gap.
    for (const Gap& g : tc.serpentine ? kSerpentineGaps : kFixtureGaps) {
      if ((prev.z - g.z) * (pos.z - g.z) < 0.0f) {
        EXPECT_TRUE(pos.x > g.min_x && pos.x < g.max_x)
            << "crossed the wall at z = " << g.z << " at x = " << pos.x;
      }
    }
    prev = pos;
  }
  EXPECT_LE(longest_pending_run, 3);
  EXPECT_LT(distance_xz(crowd.position(a), target), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Maps, NavCrowdChase,
    ::testing::Values(ChaseCase{"AroundWallBraking", false, true, kStart, 15.0f},
                      ChaseCase{"AroundWallNotBraking", false, false, kStart, 15.0f},
                      ChaseCase{"ThroughSerpentine", true, false, {0, 0, -13}, 50.0f}),
    [](const auto& p) { return p.param.name; });

TEST(NavCrowd, HandlesSpeedWarpAndRemoval) {
  NavCrowdDef cd;
  cd.max_agents = 2;
  NavCrowd crowd(mesh(), cd);
  const AgentHandle a = crowd.add_agent(kStart);
  const AgentHandle b = crowd.add_agent({3, 0, -5});
  EXPECT_EQ(crowd.agent_count(), 2u);
  EXPECT_TRUE(crowd.is_on_mesh(a));

  // Off-mesh destinations are refused and the old one kept.
  ASSERT_TRUE(crowd.set_destination(a, {0, 0, -9}));
  EXPECT_FALSE(crowd.set_destination(a, {50, 0, 50}));
  EXPECT_NEAR(crowd.destination(a)->z, -9.0f, 0.01f);

  // Speed 0 (a dead soldier) stops the agent where it is.
  for (int i = 0; i < 30; ++i) crowd.update(kFrame);
  crowd.set_speed(a, 0.0f);
  EXPECT_FLOAT_EQ(crowd.speed(a), 0.0f);
  for (int i = 0; i < 60; ++i) crowd.update(kFrame);
  EXPECT_LT(crowd.velocity(a).length(), 0.01f);
  EXPECT_GT(crowd.remaining_distance(a), 1.0f);

  // A warp puts it elsewhere at rest and it still walks to its destination.
  crowd.set_speed(a, 3.5f);
  ASSERT_TRUE(crowd.warp(a, {-4, 0.3f, -9}));
  EXPECT_NEAR(crowd.position(a).x, -4.0f, 0.01f);
  EXPECT_NEAR(crowd.position(a).y, 0.0f, 0.01f);
  EXPECT_LT(crowd.velocity(a).length(), 1e-6f);
  for (int i = 0; i < 4 * 60; ++i) crowd.update(kFrame);
  EXPECT_LT(distance_xz(crowd.position(a), {0, 0, -9}), 0.2f);

  // reset_path forgets the destination.
  crowd.reset_path(a);
  EXPECT_FALSE(crowd.destination(a).has_value());
  EXPECT_FALSE(crowd.has_path(a));
  EXPECT_FLOAT_EQ(crowd.remaining_distance(a), 0.0f);

  // A removed agent's handle goes stale, even once its slot is reused.
  EXPECT_TRUE(crowd.remove_agent(a));
  EXPECT_FALSE(crowd.remove_agent(a));
  const AgentHandle c = crowd.add_agent({4, 0, -5});
  ASSERT_TRUE(c);
  EXPECT_NE(c, a);
  EXPECT_FALSE(crowd.contains(a));
  EXPECT_FALSE(crowd.set_destination(a, kStart));
  EXPECT_EQ(crowd.position(a), Vec3{});
  EXPECT_TRUE(crowd.contains(b));
  EXPECT_NEAR(crowd.position(c).x, 4.0f, 0.01f);
}

// The crowd has no cap a level could hit: when it is full it moves its agents into a
// bigger one, and an agent walking at that moment carries on as if nothing happened.
TEST(NavCrowd, GrowsWhenFullAndItsAgentsWalkOn) {
  NavCrowdDef cd;
  cd.max_agents = 2;
  NavCrowd crowd(mesh(), cd);
  const AgentHandle a = crowd.add_agent(kStart);
  const AgentHandle b = crowd.add_agent({3, 0, -5});
  ASSERT_TRUE(crowd.set_destination(a, kGoal));
  for (int i = 0; i < 30; ++i) crowd.update(kFrame);
  const Vec3 pos = crowd.position(a), vel = crowd.velocity(a);
  const float left = crowd.remaining_distance(a);
  ASSERT_GT(vel.length(), 1.0f);

  std::vector<AgentHandle> more;
  for (int i = 0; i < 5; ++i) more.push_back(crowd.add_agent({-3.0f + i, 0, -5}));
  for (AgentHandle h : more) EXPECT_TRUE(crowd.contains(h));
  EXPECT_EQ(crowd.agent_count(), 7u);
  EXPECT_GE(crowd.capacity(), 7u);
  EXPECT_TRUE(crowd.contains(a) && crowd.contains(b)) << "old handles stay good";
  EXPECT_EQ(crowd.position(a), pos);
  EXPECT_EQ(crowd.velocity(a), vel);
  EXPECT_TRUE(crowd.has_path(a));
  EXPECT_NEAR(crowd.remaining_distance(a), left, 1e-4f);

  ASSERT_TRUE(crowd.set_destination(more.back(), {0, 0, -9}));
  for (int i = 0; i < 20 * 60; ++i) crowd.update(kFrame);
  EXPECT_LT(distance_xz(crowd.position(a), kGoal), 0.2f);
  EXPECT_LT(distance_xz(crowd.position(more.back()), {0, 0, -9}), 0.2f);
}

TEST(NavCrowd, WithoutMeshDoesNothing) {
  log::set_echo(false);
  NavCrowd crowd(nullptr);
  log::set_echo(true);
  EXPECT_FALSE(crowd.add_agent(kStart));
  crowd.update(kFrame);
  EXPECT_EQ(crowd.agent_count(), 0u);
}

}  // namespace
}  // namespace platform
