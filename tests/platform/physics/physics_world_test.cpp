// PhysicsWorld: trigger and collision events step by step, quiet removal, ray casts and a
// jump under gravity, on small fixtures at the game's 50 Hz physics rate.
// Leans on platform/physics_world.h only.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace platform {
namespace {

constexpr float kStep = 1.0f / 50.0f;

// A 20 x 20 m floor whose top is at y = 0.
BodyHandle add_floor(PhysicsWorld& w) {
  BodyDef d;
  d.shape = ShapeDef::box({10.0f, 0.5f, 10.0f});
  d.position = {0.0f, -0.5f, 0.0f};
  return w.add_body(d);
}

bool same_pair(const ContactEvent& e, BodyHandle x, BodyHandle y) {
  return (e.a == x && e.b == y) || (e.a == y && e.b == x);
}

// Events of the last step for one pair.
std::vector<ContactEvent> pair_events(const PhysicsWorld& w, BodyHandle x, BodyHandle y) {
  std::vector<ContactEvent> out;
  for (const ContactEvent& e : w.events())
    if (same_pair(e, x, y)) out.push_back(e);
  return out;
}

struct Counts {
  int enter = 0, stay = 0, exit = 0, collision = 0;
};

// Steps n times and counts the pair's events; also checks there is never more than one
// event for the pair in a step.
Counts run(PhysicsWorld& w, BodyHandle x, BodyHandle y, int n) {
  Counts c;
  for (int i = 0; i < n; ++i) {
    w.step(kStep);
    const auto ev = pair_events(w, x, y);
    EXPECT_LE(ev.size(), 1u) << "step " << i;
    for (const ContactEvent& e : ev) {
      switch (e.kind) {
        case ContactKind::TriggerEnter:
          ++c.enter;
          break;
        case ContactKind::TriggerStay:
          ++c.stay;
          break;
        case ContactKind::TriggerExit:
          ++c.exit;
          break;
        case ContactKind::CollisionEnter:
          ++c.collision;
          break;
      }
    }
  }
  return c;
}

// --- triggers ----------------------------------------------------------------------------

struct TriggerCase {
  std::string name;
  BodyType mover_type;
  ShapeDef mover_shape;
  BodyType trigger_type;
  bool mover_is_trigger;  // the volume moves over a solid body instead
};

class TriggerCounts : public ::testing::TestWithParam<TriggerCase> {};

// A body teleported into a 2 m trigger box for 50 steps (one second) and back out: one
// enter, a stay on each of the following 49 steps, one exit; never a collision.
TEST_P(TriggerCounts, EnterStayExitOncePerStep) {
  const TriggerCase& tc = GetParam();
  PhysicsWorld w;
  BodyDef vol;
  vol.shape = ShapeDef::box({1.0f, 1.0f, 1.0f});
  vol.type = tc.trigger_type;
  vol.is_trigger = !tc.mover_is_trigger;
  vol.position = {0.0f, 1.0f, 0.0f};
  const BodyHandle volume = w.add_body(vol);

  BodyDef mv;
  mv.shape = tc.mover_shape;
  mv.type = tc.mover_type;
  mv.is_trigger = tc.mover_is_trigger;
  mv.use_gravity = false;
  mv.position = {-6.0f, 1.0f, 0.0f};
  const BodyHandle mover = w.add_body(mv);

  EXPECT_EQ(run(w, mover, volume, 5).enter, 0);
  w.set_transform(mover, {0.2f, 1.0f, 0.1f}, Quat::identity());
  w.step(kStep);
  const auto first = pair_events(w, mover, volume);
  ASSERT_EQ(first.size(), 1u) << "enter must come on the first step inside";
  EXPECT_EQ(first[0].kind, ContactKind::TriggerEnter);
  EXPECT_LT(first[0].a.value(), first[0].b.value());

  const Counts inside = run(w, mover, volume, 49);
  EXPECT_EQ(inside.enter, 0);
  EXPECT_EQ(inside.stay, 49);
  EXPECT_EQ(inside.exit, 0);

  w.set_transform(mover, {6.0f, 1.0f, 0.0f}, Quat::identity());
  const Counts after = run(w, mover, volume, 5);
  EXPECT_EQ(after.exit, 1);
  EXPECT_EQ(after.stay, 0);
  EXPECT_EQ(after.enter + after.collision + inside.collision, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerCounts,
    ::testing::Values(TriggerCase{"KinematicCapsuleIntoStaticBox", BodyType::Kinematic,
                                  ShapeDef::capsule(0.4f, 1.8f), BodyType::Static, false},
                      TriggerCase{"DynamicSphereIntoStaticBox", BodyType::Dynamic,
                                  ShapeDef::sphere(0.5f), BodyType::Static, false},
                      TriggerCase{"KinematicBoxIntoKinematicBox", BodyType::Kinematic,
                                  ShapeDef::box({0.3f, 0.3f, 0.3f}), BodyType::Kinematic, false},
                      // A trigger carried by a moving figure over a static block.
                      TriggerCase{"KinematicTriggerOverStaticBox", BodyType::Kinematic,
                                  ShapeDef::sphere(0.5f), BodyType::Static, true}),
    [](const auto& p) { return p.param.name; });

// Moving smoothly instead of teleporting: the pair's events run Enter, Stay..., Exit with
// exactly one per step and no gap, for as long as the shapes overlap.
TEST(PhysicsWorld, KinematicVelocitySweepsThroughTrigger) {
  PhysicsWorld w;
  BodyDef vol;
  vol.shape = ShapeDef::box({1.0f, 1.0f, 1.0f});
  vol.is_trigger = true;
  const BodyHandle volume = w.add_body(vol);
  BodyDef mv;
  mv.shape = ShapeDef::sphere(0.5f);
  mv.type = BodyType::Kinematic;
  mv.position = {-3.0f, 0.0f, 0.0f};
  const BodyHandle mover = w.add_body(mv);
  w.set_velocity(mover, {2.5f, 0.0f, 0.0f});  // 5 cm per step

  std::vector<ContactKind> kinds;
  for (int i = 0; i < 150; ++i) {
    w.step(kStep);
    const auto ev = pair_events(w, mover, volume);
    ASSERT_LE(ev.size(), 1u);
    if (!ev.empty()) kinds.push_back(ev[0].kind);
  }
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds.front(), ContactKind::TriggerEnter);
  EXPECT_EQ(kinds.back(), ContactKind::TriggerExit);
  for (std::size_t i = 1; i + 1 < kinds.size(); ++i) EXPECT_EQ(kinds[i], ContactKind::TriggerStay);
  // Overlap lasts while the centre is within 1.5 m of the box centre: 3 m at 5 cm a step.
  EXPECT_NEAR(static_cast<float>(kinds.size()), 3.0f / 0.05f + 1.0f, 2.0f);
  EXPECT_NEAR(w.get_velocity(mover).x, 2.5f, 1e-3f);
  EXPECT_GT(w.get_transform(mover)->position.x, 4.0f);
}

// --- collisions --------------------------------------------------------------------------

struct CollisionCase {
  std::string name;
  BodyDef mover;
  Vec3 push;  // kinematic velocity toward the other body
  BodyDef other;
};

BodyDef def_of(BodyType type, ShapeDef shape, Vec3 pos) {
  BodyDef d;
  d.type = type;
  d.shape = shape;
  d.position = pos;
  return d;
}

class CollisionEnter : public ::testing::TestWithParam<CollisionCase> {};

// Two solids that meet and stay in contact report CollisionEnter exactly once, with a normal
// pointing toward `a`, and no trigger events.
TEST_P(CollisionEnter, ReportedOnceWhileTouching) {
  const CollisionCase& tc = GetParam();
  PhysicsWorld w;
  const BodyHandle other = w.add_body(tc.other);
  const BodyHandle mover = w.add_body(tc.mover);
  if (tc.push.length_squared() > 0.0f) w.set_velocity(mover, tc.push);

  int collisions = 0;
  for (int i = 0; i < 150; ++i) {
    w.step(kStep);
    for (const ContactEvent& e : pair_events(w, mover, other)) {
      ASSERT_EQ(e.kind, ContactKind::CollisionEnter);
      ++collisions;
      const Vec3 pa = w.get_transform(e.a)->position;
      const Vec3 pb = w.get_transform(e.b)->position;
      EXPECT_GT(dot(e.normal, (pa - pb).normalized()), 0.5f) << "normal must point toward a";
      EXPECT_NEAR(e.normal.length(), 1.0f, 1e-3f);
    }
    if (tc.push.length_squared() > 0.0f && i == 40) w.set_velocity(mover, Vec3::zero());
  }
  EXPECT_EQ(collisions, 1);
}

CollisionCase falling_box() {
  CollisionCase c{"FallingBoxLandsOnFloor",
                  def_of(BodyType::Dynamic, ShapeDef::box({0.5f, 0.5f, 0.5f}), {0, 3, 0}),
                  {},
                  def_of(BodyType::Static, ShapeDef::box({10, 0.5f, 10}), {0, -0.5f, 0})};
  c.mover.freeze_rotation = false;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, CollisionEnter,
    ::testing::Values(
        falling_box(),
        CollisionCase{"FallingSphereLandsOnKinematicPlatform",
                      def_of(BodyType::Dynamic, ShapeDef::sphere(0.3f), {0, 2, 0}),
                      {},
                      def_of(BodyType::Kinematic, ShapeDef::box({2, 0.2f, 2}), {0, 0, 0})},
        // A figure moved up against a wall and left there touching it (hero, carpet).
        CollisionCase{"KinematicCapsuleWalksIntoWall",
                      def_of(BodyType::Kinematic, ShapeDef::capsule(0.4f, 1.8f), {0, 1, 0}),
                      {0, 0, 1.5f},
                      def_of(BodyType::Static, ShapeDef::box({3, 1, 0.2f}), {0, 1, 1.8f})},
        // Put down 5 mm from a wall and never moved: touching from the first step.
        CollisionCase{"KinematicCapsulePutDownAgainstWall",
                      def_of(BodyType::Kinematic, ShapeDef::capsule(0.5f, 1.8f), {0, 1, 0}),
                      {},
                      def_of(BodyType::Static, ShapeDef::box({3, 1, 0.2f}), {0, 1, 0.705f})}),
    [](const auto& p) { return p.param.name; });

TEST(PhysicsWorld, FallingBoxComesToRestOnFloor) {
  PhysicsWorld w;
  add_floor(w);
  const BodyHandle box = w.add_body(falling_box().mover);
  for (int i = 0; i < 150; ++i) w.step(kStep);
  EXPECT_NEAR(w.get_transform(box)->position.y, 0.5f, 0.05f);
  EXPECT_LT(w.get_velocity(box).length(), 0.05f);
}

// --- removal and disabling ---------------------------------------------------------------

enum class Leave { RemoveMover, RemoveTrigger, DisableMover, DisableTrigger, RemoveWhileWalking };

class QuietLeave : public ::testing::TestWithParam<Leave> {};

// A pair whose body is removed or disabled mid-overlap leaves without an exit; a disabled
// body that comes back while still overlapping enters again.
TEST_P(QuietLeave, NoExitForRemovedOrDisabledBodies) {
  const Leave how = GetParam();
  PhysicsWorld w;
  BodyDef vol;
  vol.shape = ShapeDef::box({1, 1, 1});
  vol.is_trigger = true;
  const BodyHandle volume = w.add_body(vol);
  const BodyHandle mover =
      w.add_body(def_of(BodyType::Kinematic, ShapeDef::capsule(0.4f, 1.8f), {0, 0, 0}));
  EXPECT_EQ(run(w, mover, volume, 10).stay, 9);

  switch (how) {
    case Leave::RemoveMover:
      EXPECT_TRUE(w.remove_body(mover));
      break;
    case Leave::RemoveTrigger:
      EXPECT_TRUE(w.remove_body(volume));
      break;
    case Leave::DisableMover:
      w.set_enabled(mover, false);
      break;
    case Leave::DisableTrigger:
      w.set_enabled(volume, false);
      break;
    case Leave::RemoveWhileWalking:
      // What the scene does when a trigger callback destroys both objects.
      for (const ContactEvent& e : w.events()) {
        w.remove_body(e.a);
        w.remove_body(e.b);
        EXPECT_FALSE(w.contains(e.a));
      }
      break;
  }
  const Counts after = run(w, mover, volume, 10);
  EXPECT_EQ(after.exit, 0);
  EXPECT_EQ(after.enter + after.stay, 0);
  EXPECT_TRUE(w.events().empty());

  if (how == Leave::DisableMover || how == Leave::DisableTrigger) {
    w.set_enabled(how == Leave::DisableMover ? mover : volume, true);
    const Counts back = run(w, mover, volume, 3);
    EXPECT_EQ(back.enter, 1);
    EXPECT_EQ(back.stay, 2);
  }
}

std::string leave_name(const ::testing::TestParamInfo<Leave>& p) {
  static const char* const kNames[] = {"RemoveMover", "RemoveTrigger", "DisableMover",
                                       "DisableTrigger", "RemoveWhileWalking"};
  return kNames[static_cast<int>(p.param)];
}

INSTANTIATE_TEST_SUITE_P(Ways, QuietLeave,
                         ::testing::Values(Leave::RemoveMover, Leave::RemoveTrigger,
                                           Leave::DisableMover, Leave::DisableTrigger,
                                           Leave::RemoveWhileWalking),
                         leave_name);

TEST(PhysicsWorld, StaleHandleResolvesToNothing) {
  PhysicsWorld w;
  BodyDef d = def_of(BodyType::Dynamic, ShapeDef::sphere(0.5f), {1, 2, 3});
  d.user_data = 42;
  const BodyHandle first = w.add_body(d);
  EXPECT_EQ(w.user_data(first), 42u);
  ASSERT_TRUE(w.remove_body(first));
  EXPECT_FALSE(w.remove_body(first));

  d.user_data = 7;
  const BodyHandle second = w.add_body(d);  // takes the freed slot
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second, first);
  EXPECT_FALSE(w.contains(first));
  EXPECT_FALSE(w.get_transform(first).has_value());
  EXPECT_EQ(w.user_data(first), 0u);
  w.set_transform(first, {9, 9, 9}, Quat::identity());  // must not move the new body
  EXPECT_NEAR(w.get_transform(second)->position.x, 1.0f, 1e-5f);
  EXPECT_FALSE(w.contains(BodyHandle{}));
  EXPECT_EQ(w.body_count(), 1u);
}

// --- ray casts ---------------------------------------------------------------------------

struct RayCase {
  std::string name;
  Vec3 origin;
  Vec3 direction;
  float max_distance;
  bool hit_triggers;
  bool ignore_figure;
  std::string expect;  // "floor", "figure", "volume" or "" for no hit
  float distance;
};

class Raycast : public ::testing::TestWithParam<RayCase> {};

TEST_P(Raycast, HitsWhatItShould) {
  const RayCase& tc = GetParam();
  PhysicsWorld w;
  const BodyHandle floor = add_floor(w);
  // A figure at x = 3 whose capsule is raised by its centre offset so its feet are at y = 0.
  BodyDef fig = def_of(BodyType::Kinematic, ShapeDef::capsule(0.4f, 2.0f), {3, 0, 0});
  fig.center = {0, 1, 0};
  const BodyHandle figure = w.add_body(fig);
  BodyDef vol = def_of(BodyType::Static, ShapeDef::box({1, 0.5f, 1}), {-3, 1, 0});
  vol.is_trigger = true;
  const BodyHandle volume = w.add_body(vol);
  w.step(kStep);

  RaycastOptions opt;
  opt.hit_triggers = tc.hit_triggers;
  if (tc.ignore_figure) opt.ignore = figure;
  const auto hit = w.raycast(tc.origin, tc.direction, tc.max_distance, opt);
  if (tc.expect.empty()) {
    EXPECT_FALSE(hit.has_value());
    return;
  }
  ASSERT_TRUE(hit.has_value());
  const BodyHandle want = tc.expect == "floor" ? floor : tc.expect == "figure" ? figure : volume;
  EXPECT_EQ(hit->body, want);
  EXPECT_NEAR(hit->distance, tc.distance, 0.01f);
  EXPECT_NEAR(distance(hit->point, tc.origin + tc.direction.normalized() * tc.distance), 0.0f,
              0.01f);
  EXPECT_GT(dot(hit->normal, -tc.direction.normalized()), 0.99f);
}

INSTANTIATE_TEST_SUITE_P(
    Rays, Raycast,
    ::testing::Values(
        // The grounded check: a short ray down from just above the feet.
        RayCase{"DownFindsFloorWithinReach",
                {0, 0.2f, 0},
                {0, -1, 0},
                0.3f,
                false,
                false,
                "floor",
                0.2f},
        RayCase{"DownTooShortForFloor", {0, 0.5f, 0}, {0, -1, 0}, 0.3f, false, false, "", 0},
        RayCase{"UnnormalisedDirection", {0, 2, 0}, {0, -10, 0}, 5, false, false, "floor", 2},
        RayCase{"TopOfOffsetCapsule", {3, 5, 0}, {0, -1, 0}, 10, false, false, "figure", 3},
        RayCase{"OwnBodyIgnored", {3, 1, 0}, {0, -1, 0}, 3, false, true, "floor", 1},
        RayCase{"TriggerSkippedByDefault", {-3, 3, 0}, {0, -1, 0}, 5, false, false, "floor", 3},
        RayCase{"TriggerHitWhenAsked", {-3, 3, 0}, {0, -1, 0}, 5, true, false, "volume", 1.5f},
        RayCase{"SidewaysIntoFigure", {0, 1, 0}, {1, 0, 0}, 10, false, false, "figure", 2.6f},
        RayCase{"ZeroDirection", {0, 1, 0}, {0, 0, 0}, 10, false, false, "", 0}),
    [](const auto& p) { return p.param.name; });

TEST(PhysicsWorld, DisabledBodyIsNotHitByRays) {
  PhysicsWorld w;
  const BodyHandle floor = add_floor(w);
  w.set_enabled(floor, false);
  EXPECT_FALSE(w.raycast({0, 1, 0}, Vec3::down(), 5).has_value());
  w.set_enabled(floor, true);
  EXPECT_TRUE(w.raycast({0, 1, 0}, Vec3::down(), 5).has_value());
}

// --- motion ------------------------------------------------------------------------------

// A resting ball given 5 m/s upward rises about v²/2g = 1.27 m and gravity brings it back to
// the floor, where it rests again; without gravity it keeps rising.
TEST(PhysicsWorld, JumpRisesAndFallsBackToFloor) {
  for (const bool gravity : {true, false}) {
    SCOPED_TRACE(gravity ? "with gravity" : "without gravity");
    PhysicsWorld w;
    add_floor(w);
    BodyDef d = def_of(BodyType::Dynamic, ShapeDef::sphere(0.5f), {0, 0.5f, 0});
    d.use_gravity = gravity;
    const BodyHandle ball = w.add_body(d);
    for (int i = 0; i < 10; ++i) w.step(kStep);
    w.set_velocity(ball, {0, 5, 0});
    float peak = 0.0f;
    for (int i = 0; i < 100; ++i) {
      w.step(kStep);
      peak = std::max(peak, w.get_transform(ball)->position.y);
    }
    const float y = w.get_transform(ball)->position.y;
    if (gravity) {
      EXPECT_NEAR(peak - 0.5f, 25.0f / (2.0f * 9.81f), 0.1f);
      EXPECT_NEAR(y, 0.5f, 0.05f);
      EXPECT_LT(w.get_velocity(ball).length(), 0.2f);
    } else {
      EXPECT_NEAR(y, 0.5f + 5.0f * 100 * kStep, 0.1f);
    }
  }
}

// set_transform takes effect before the next step for every kind of body, and a frozen
// dynamic body keeps its rotation.
TEST(PhysicsWorld, TeleportAppliesBeforeNextStep) {
  for (const BodyType type : {BodyType::Static, BodyType::Kinematic, BodyType::Dynamic}) {
    PhysicsWorld w;
    BodyDef vol = def_of(BodyType::Static, ShapeDef::box({1, 1, 1}), {10, 0, 0});
    vol.is_trigger = true;
    const BodyHandle volume = w.add_body(vol);
    BodyDef d = def_of(type, ShapeDef::sphere(0.5f), {0, 0, 0});
    d.use_gravity = false;
    const BodyHandle body = w.add_body(d);
    const Quat turn = Quat::from_euler_degrees(0, 90, 0);
    w.set_transform(body, {10, 0, 0}, turn);
    const auto t = w.get_transform(body);
    EXPECT_NEAR(t->position.x, 10.0f, 1e-5f);
    w.step(kStep);
    const auto ev = pair_events(w, body, volume);
    if (type == BodyType::Static) {
      EXPECT_TRUE(ev.empty()) << "static pairs are never tested";
    } else {
      ASSERT_EQ(ev.size(), 1u);
      EXPECT_EQ(ev[0].kind, ContactKind::TriggerEnter);
      EXPECT_LT(angle_degrees(w.get_transform(body)->rotation, turn), 0.1f);
      EXPECT_LT(w.get_velocity(body).length(), 1e-3f) << "a teleport carries no velocity";
    }
  }
}

// --- contact passes between steps -----------------------------------------------------------

// A kinematic box moved 1 m at a time, with a pass after each move, along a thin trigger, a
// trigger on a layer it does not meet and a wall: each pass reports what began or ended at
// that spot, in order; the step after carries on from the passes (the wall and the volume
// it ends in are not entered again); another body's pair is neither reported by the passes
// nor disturbed. Without passes, one move to the same end passes the thin volume unseen.
TEST(PhysicsWorld, ContactPassesMeetWhatAMoveInPartsPassesThrough) {
  for (const bool passes : {true, false}) {
    PhysicsWorld w;
    BodyDef thin = def_of(BodyType::Static, ShapeDef::box({0.05f, 1, 1}), {0, 0, 0});
    thin.is_trigger = true;
    const BodyHandle line = w.add_body(thin);
    BodyDef other_layer = def_of(BodyType::Static, ShapeDef::box({0.05f, 1, 1}), {1, 0, 0});
    other_layer.is_trigger = true;
    other_layer.layer = 1u << 3;
    w.add_body(other_layer);
    BodyDef end = def_of(BodyType::Static, ShapeDef::box({1, 1, 1}), {3, 0, 0});
    end.is_trigger = true;
    const BodyHandle volume = w.add_body(end);
    const BodyHandle wall =
        w.add_body(def_of(BodyType::Static, ShapeDef::box({0.5f, 1, 1}), {4.3f, 0, 0}));
    BodyDef rest_def = def_of(BodyType::Static, ShapeDef::box({1, 1, 1}), {0, 0, 5});
    rest_def.is_trigger = true;
    const BodyHandle rest_volume = w.add_body(rest_def);
    const BodyHandle rester =
        w.add_body(def_of(BodyType::Kinematic, ShapeDef::sphere(0.3f), {0, 0, 5}));
    BodyDef box = def_of(BodyType::Kinematic, ShapeDef::box({0.5f, 0.5f, 0.5f}), {-5, 0, 0});
    box.mask = kAllLayers & ~(1u << 3);
    const BodyHandle mover = w.add_body(box);
    w.step(kStep);
    ASSERT_EQ(pair_events(w, rester, rest_volume).size(), 1u);

    std::vector<std::pair<ContactKind, BodyHandle>> met;  // in the order the passes gave them
    auto note = [&](const std::vector<ContactEvent>& events) {
      for (const ContactEvent& e : events) {
        EXPECT_TRUE(e.a == mover || e.b == mover) << "a pass reports only its own body's pairs";
        met.emplace_back(e.kind, e.a == mover ? e.b : e.a);
      }
    };
    if (passes) {
      for (int x = -4; x <= 4; ++x) {
        w.move_kinematic(mover, {static_cast<float>(x) - 0.6f, 0, 0}, Quat{});
        note(w.contact_pass(mover));
      }
    } else {
      w.move_kinematic(mover, {3.4f, 0, 0}, Quat{});
    }
    w.step(kStep);
    const auto after_wall = pair_events(w, mover, wall);
    const auto after_volume = pair_events(w, mover, volume);
    const auto after_line = pair_events(w, mover, line);
    if (passes) {
      const std::vector<std::pair<ContactKind, BodyHandle>> want = {
          {ContactKind::TriggerEnter, line},
          {ContactKind::TriggerExit, line},
          {ContactKind::TriggerEnter, volume},
          {ContactKind::CollisionEnter, wall}};
      EXPECT_EQ(met, want);
      EXPECT_TRUE(after_wall.empty()) << "the wall met by a pass is not entered again";
      ASSERT_EQ(after_volume.size(), 1u);
      EXPECT_EQ(after_volume[0].kind, ContactKind::TriggerStay);
      EXPECT_TRUE(after_line.empty());
    } else {
      EXPECT_TRUE(after_line.empty()) << "one long move passes the thin volume unseen";
      ASSERT_EQ(after_volume.size(), 1u);
      EXPECT_EQ(after_volume[0].kind, ContactKind::TriggerEnter);
    }
    const auto rest = pair_events(w, rester, rest_volume);
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].kind, ContactKind::TriggerStay);
  }
}

// A pass for a stale or disabled body measures nothing and leaves its pairs to the steps.
TEST(PhysicsWorld, NoContactPassForAStaleOrDisabledBody) {
  PhysicsWorld w;
  BodyDef vol = def_of(BodyType::Static, ShapeDef::box({1, 1, 1}), {0, 0, 0});
  vol.is_trigger = true;
  w.add_body(vol);
  const BodyHandle gone = w.add_body(def_of(BodyType::Kinematic, ShapeDef::sphere(0.5f), {}));
  const BodyHandle off = w.add_body(def_of(BodyType::Kinematic, ShapeDef::sphere(0.5f), {}));
  w.remove_body(gone);
  w.set_enabled(off, false);
  EXPECT_TRUE(w.contact_pass(gone).empty());
  EXPECT_TRUE(w.contact_pass(off).empty());
  EXPECT_TRUE(w.contact_pass(BodyHandle{}).empty());
}

}  // namespace
}  // namespace platform
