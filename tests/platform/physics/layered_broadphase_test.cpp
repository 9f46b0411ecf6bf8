// The broadphase's trees (and lists) per layer set, seen through PhysicsWorld: in a wandering
// crowd of trigger spheres on three layers (one of them blind to itself, one hearing only
// another), static and moving, some standing still for a while, teleported, disabled,
// removed and added, the pairs the events describe
// are at every step exactly the overlapping pairs the layer rule allows; rays find the
// nearest body whatever tree it sits in. Leans on platform/physics_world.h only.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace platform {
namespace {

constexpr float kStep = 1.0f / 50.0f;
constexpr std::uint32_t kA = 1u << 1, kB = 1u << 2, kC = 1u << 3;

struct Member {
  BodyHandle body;
  std::uint32_t layer, mask;
  bool fixed;
  float radius;
  Vec3 at;
  bool enabled = true;
};

bool meet(const Member& x, const Member& y) {
  return (x.layer & y.mask) && (y.layer & x.mask) && !(x.fixed && y.fixed);
}

using Key = std::pair<std::uint64_t, std::uint64_t>;
Key key(BodyHandle x, BodyHandle y) {
  return std::minmax(x.value(), y.value());
}

// The crowd's size: at 60 the two layers that never meet themselves (kept as lists) are
// walked against each other body by body; at 240 both lists are long enough for the walk
// to make a tree of one of them.
class CrowdPairs : public ::testing::TestWithParam<int> {};

TEST_P(CrowdPairs, AreTheOverlapsTheLayersAllow) {
  PhysicsWorld w;
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> in_room(-3.0f, 3.0f), nudge(-0.15f, 0.15f);
  std::vector<Member> crowd;
  // A meets B and C but not A (a crowd of soldiers); B meets everything; C hears only A.
  const std::uint32_t layers[] = {kA, kB, kC};
  const std::uint32_t masks[] = {kB | kC, kAllLayers, kA};
  auto add = [&](int i) {
    Member m{{},
             layers[i % 3],
             masks[i % 3],
             i % 5 == 0,
             0.3f + 0.1f * static_cast<float>(i % 6),
             {in_room(rng), 0, in_room(rng)}};
    BodyDef d;
    d.shape = ShapeDef::sphere(m.radius);
    d.is_trigger = true;
    d.type = m.fixed ? BodyType::Static : BodyType::Kinematic;
    d.layer = m.layer;
    d.mask = m.mask;
    d.position = m.at;
    m.body = w.add_body(d);
    crowd.push_back(m);
  };
  for (int i = 0; i < GetParam(); ++i) add(i);

  std::set<Key> present;
  auto forget = [&](BodyHandle b) {
    std::erase_if(present,
                  [&](const Key& k) { return k.first == b.value() || k.second == b.value(); });
  };
  int checked_in = 0, checked_out = 0;
  for (int step = 0; step < 200; ++step) {
    for (Member& m : crowd) {
      // Some stand still for stretches, so that a list meets a tree that kept its boxes
      // with bodies that kept theirs, and others that moved.
      const bool resting = (m.body.index % 4 == 1) && (step / 25) % 2 == 0;
      if (m.fixed || resting) continue;
      m.at = {std::clamp(m.at.x + nudge(rng), -3.0f, 3.0f), 0,
              std::clamp(m.at.z + nudge(rng), -3.0f, 3.0f)};
      w.move_kinematic(m.body, m.at, {});
    }
    Member& jumper = crowd[static_cast<std::size_t>(step * 7) % crowd.size()];
    if (step % 3 == 0) {  // a jump across the room, static bodies included
      jumper.at = {in_room(rng), 0, in_room(rng)};
      w.set_transform(jumper.body, jumper.at, {});
    }
    if (step % 13 == 0) {  // one goes quiet for a while, another comes back
      Member& quiet = crowd[static_cast<std::size_t>(step) % crowd.size()];
      quiet.enabled = !quiet.enabled;
      w.set_enabled(quiet.body, quiet.enabled);
      if (!quiet.enabled) forget(quiet.body);
    }
    if (step % 40 == 39) {  // one leaves the room and a newcomer arrives
      forget(crowd.front().body);
      w.remove_body(crowd.front().body);
      crowd.erase(crowd.begin());
      add(step);
    }

    w.step(kStep);
    for (const ContactEvent& e : w.events()) {
      const Key k = key(e.a, e.b);
      switch (e.kind) {
        case ContactKind::TriggerEnter:
          EXPECT_TRUE(present.insert(k).second) << "step " << step << ": entered twice";
          break;
        case ContactKind::TriggerStay:
          EXPECT_TRUE(present.count(k)) << "step " << step << ": a stay with no enter";
          break;
        case ContactKind::TriggerExit:
          EXPECT_EQ(present.erase(k), 1u) << "step " << step << ": an exit with no enter";
          break;
        case ContactKind::CollisionEnter:
          ADD_FAILURE() << "no solid bodies here";
          break;
      }
    }
    // Well inside each other: a pair if the layers allow it; apart or not allowed: none.
    // The few centimetres round the surface are the contact threshold's and are not judged.
    for (std::size_t i = 0; i < crowd.size(); ++i) {
      for (std::size_t j = i + 1; j < crowd.size(); ++j) {
        const Member& x = crowd[i];
        const Member& y = crowd[j];
        if (!x.enabled || !y.enabled) continue;
        const float gap = (x.at - y.at).length() - x.radius - y.radius;
        const bool has = present.count(key(x.body, y.body)) > 0;
        if (meet(x, y) && gap < -0.05f) {
          EXPECT_TRUE(has) << "step " << step << ": overlap " << gap << " not reported";
          ++checked_in;
        } else if (!meet(x, y) || gap > 0.06f) {
          EXPECT_FALSE(has) << "step " << step << ": pair reported, gap " << gap
                            << (meet(x, y) ? "" : ", layers apart");
          ++checked_out;
        }
      }
    }
  }
  // The crowd was dense enough for the check to mean something.
  EXPECT_GT(checked_in, 2000);
  EXPECT_GT(checked_out, 100000);
}
INSTANTIATE_TEST_SUITE_P(LayeredBroadphase, CrowdPairs, ::testing::Values(60, 240));

// The same pile of boxes dropped on a floor twice, once with each box put straight in its
// place and once with every box first parked somewhere else and then moved there, so that
// the trees are built in another shape and walked in another order: the simulation ends the
// same to the last bit. The order new pairs enter the pair cache is the order contacts are
// made and solved in; if it followed the tree walk, the piles would end apart.
TEST(LayeredBroadphase, ASimulationDoesNotDependOnTheTreesShape) {
  auto drop = [](bool parked) {
    PhysicsWorld w;
    BodyDef floor;
    floor.shape = ShapeDef::box({6, 0.5f, 6});
    floor.position = {0, -0.5f, 0};
    w.add_body(floor);
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> spread(-1.5f, 1.5f), far(-40.0f, 40.0f);
    std::vector<BodyHandle> boxes;
    for (int i = 0; i < 40; ++i) {
      BodyDef d;
      d.shape = ShapeDef::box({0.3f, 0.3f, 0.3f});
      d.type = BodyType::Dynamic;
      d.freeze_rotation = false;
      const Vec3 at{spread(rng), 0.4f + 0.35f * static_cast<float>(i / 4), spread(rng)};
      // Each box jumps into place (a new body's box is not the one a move gives it): from
      // the pile's own arrangement higher up, or from anywhere.
      const Vec3 anywhere{far(rng), 50.0f + far(rng), far(rng)};
      d.position = parked ? anywhere : at + Vec3{0, 100, 0};
      boxes.push_back(w.add_body(d));
      w.set_transform(boxes.back(), at, {});
    }
    if (parked) {  // the parked boxes leave their trees' places in another order
      for (std::size_t i = boxes.size(); i-- > 0;) {
        const Vec3 at = w.get_transform(boxes[i])->position;
        w.set_transform(boxes[i], at + Vec3{0, 30, 0}, {});
        w.set_transform(boxes[i], at, {});
      }
    }
    for (int step = 0; step < 300; ++step) w.step(kStep);
    std::vector<BodyTransform> end;
    for (BodyHandle b : boxes) end.push_back(*w.get_transform(b));
    return end;
  };
  const auto straight = drop(false);
  const auto parked = drop(true);
  ASSERT_EQ(straight.size(), parked.size());
  int moved = 0;
  for (std::size_t i = 0; i < straight.size(); ++i) {
    EXPECT_EQ(straight[i].position.x, parked[i].position.x) << "box " << i;
    EXPECT_EQ(straight[i].position.y, parked[i].position.y) << "box " << i;
    EXPECT_EQ(straight[i].position.z, parked[i].position.z) << "box " << i;
    EXPECT_EQ(straight[i].rotation.w, parked[i].rotation.w) << "box " << i;
    if (straight[i].rotation.w < 0.999f) ++moved;
  }
  EXPECT_GT(moved, 10) << "the pile should tumble, or the test shows nothing";
}

// A ray down a line of bodies in different trees (static, kinematic, other layers) hits the
// nearest, and one that it ignores lets it through to the next.
TEST(LayeredBroadphase, RaysFindTheNearestBodyInAnyTree) {
  PhysicsWorld w;
  struct Spot {
    float x;
    BodyType type;
    std::uint32_t layer, mask;
  };
  const Spot spots[] = {{6, BodyType::Static, kA, kB},
                        {4, BodyType::Kinematic, kB, kAllLayers},
                        {2, BodyType::Kinematic, kC, kA},
                        {8, BodyType::Static, kDefaultLayer, kAllLayers}};
  std::vector<BodyHandle> bodies;
  for (const Spot& s : spots) {
    BodyDef d;
    d.shape = ShapeDef::box({0.5f, 0.5f, 0.5f});
    d.type = s.type;
    d.layer = s.layer;
    d.mask = s.mask;
    d.position = {s.x, 0, 0};
    bodies.push_back(w.add_body(d));
  }
  w.step(kStep);
  auto hit = w.raycast({0, 0, 0}, {1, 0, 0}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, bodies[2]);
  EXPECT_NEAR(hit->distance, 1.5f, 0.01f);
  hit = w.raycast({0, 0, 0}, {1, 0, 0}, 20.0f, {false, bodies[2]});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, bodies[1]);
  hit = w.raycast({10, 0, 0}, {-1, 0, 0}, 20.0f);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->body, bodies[3]);
}

}  // namespace
}  // namespace platform
