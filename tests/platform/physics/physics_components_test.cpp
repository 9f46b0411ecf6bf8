// Collider and rigid-body components through the real frame loop (60 fps frames, 50 Hz
// physics): trigger enter/stay/exit delivered to both objects and to the components taking
// each kind, objects destroyed while overlapping, collision enter for a falling box, colliders that
// follow a moved parent. Leans on tests/support/fixture.h and a small recording component.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/core/registry.h"
#include "support/fixture.h"

namespace {

using platform::Vec3;

// Counts what the engine tells the object it sits on.
class ContactRecorder : public platform::Component {
 public:
  int enters = 0, stays = 0, exits = 0, collisions = 0;
  std::vector<std::string> others;  // names of the other objects, one per event
  Vec3 last_normal;

  void on_trigger_enter(platform::Collider& c) override { ++enters, note(c); }
  void on_trigger_stay(platform::Collider& c) override { ++stays, note(c); }
  void on_trigger_exit(platform::Collider& c) override { ++exits, note(c); }
  void on_collision_enter(platform::Collision& col) override {
    ++collisions;
    last_normal = col.normal;
    others.push_back(col.game_object->name);
  }

 private:
  void note(platform::Collider& c) { others.push_back(c.game_object().name); }
};

TARVOSH_COMPONENT(ContactRecorder, "ContactRecorder") {}

class PhysicsComponentsTest : public testing_support::EngineTest {
 protected:
  platform::GameObject& object(const char* name) {
    platform::GameObject* o = engine().scene()->find_any(name);
    EXPECT_NE(o, nullptr) << name;
    return *o;
  }
  ContactRecorder& rec(const char* name) { return *object(name).get_component<ContactRecorder>(); }
};

// A 2 m trigger zone at the origin and a small body waiting 5 m to its left.
std::string trigger_scene(const std::string& mover_body) {
  return R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2]},
      {"type": "ContactRecorder"}]},
    {"name": "Mover", "position": [-5, 0, 0], "components": [
      )" +
         mover_body + R"(,
      {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
      {"type": "ContactRecorder"}]}
  ]})";
}

struct MoverCase {
  const char* name;
  const char* body;
};
void PrintTo(const MoverCase& c, std::ostream* os) {
  *os << c.name;
}

class TriggerDelivery : public PhysicsComponentsTest,
                        public ::testing::WithParamInterface<MoverCase> {};

TEST_P(TriggerDelivery, EnterOnceStayEveryStepExitOnce) {
  load(trigger_scene(GetParam().body));
  frames(3);
  EXPECT_EQ(rec("Zone").enters, 0);

  object("Mover").set_position({0, 0, 0});
  seconds(1.0);  // 50 physics steps inside
  for (const char* who : {"Zone", "Mover"}) {
    SCOPED_TRACE(who);
    EXPECT_EQ(rec(who).enters, 1);
    EXPECT_GE(rec(who).stays, 47);
    EXPECT_LE(rec(who).stays, 50);
    EXPECT_EQ(rec(who).exits, 0);
  }
  ASSERT_FALSE(rec("Zone").others.empty());
  ASSERT_FALSE(rec("Mover").others.empty());
  EXPECT_EQ(rec("Zone").others.front(), "Mover");
  EXPECT_EQ(rec("Mover").others.front(), "Zone");

  object("Mover").set_position({5, 0, 0});
  frames(10);
  for (const char* who : {"Zone", "Mover"}) {
    SCOPED_TRACE(who);
    EXPECT_EQ(rec(who).enters, 1);
    EXPECT_EQ(rec(who).exits, 1);
  }
  const int stays = rec("Zone").stays;
  frames(10);
  EXPECT_EQ(rec("Zone").stays, stays);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, TriggerDelivery,
    ::testing::Values(MoverCase{"kinematic", R"({"type": "Rigidbody", "is_kinematic": true})"},
                      MoverCase{"floating_dynamic",
                                R"({"type": "Rigidbody", "use_gravity": false})"}),
    [](const auto& p) { return std::string(p.param.name); });

// Either side of an overlapping pair may go mid-overlap: the one left behind hears no exit,
// and later steps do not touch the gone object.
TEST_F(PhysicsComponentsTest, DestroyedWhileInsideLeavesWithoutExit) {
  for (const char* victim : {"Mover", "Zone"}) {
    SCOPED_TRACE(victim);
    load(trigger_scene(R"({"type": "Rigidbody", "is_kinematic": true})"));
    frames(2);
    object("Mover").set_position({0, 0, 0});
    frames(10);
    const char* survivor = std::string(victim) == "Mover" ? "Zone" : "Mover";
    ASSERT_EQ(rec(survivor).enters, 1);
    engine().destroy(&object(victim));
    frames(30);
    EXPECT_EQ(engine().scene()->find_any(victim), nullptr);
    EXPECT_EQ(rec(survivor).exits, 0);
    const int stays = rec(survivor).stays;
    frames(10);
    EXPECT_EQ(rec(survivor).stays, stays);
  }
}

// A destroy asked from inside a trigger callback, with more physics steps in the same frame.
class DestroyOnEnter : public platform::Component {
 public:
  void on_trigger_enter(platform::Collider& other) override {
    platform::engine().destroy(&other.game_object());
  }
};
TARVOSH_COMPONENT(DestroyOnEnter, "DestroyOnEnter") {}

TEST_F(PhysicsComponentsTest, DestroyFromACallbackDuringALongFrame) {
  load(R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2]},
      {"type": "DestroyOnEnter"}, {"type": "ContactRecorder"}]},
    {"name": "Mover", "components": [
      {"type": "Rigidbody", "is_kinematic": true},
      {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}, {"type": "ContactRecorder"}]}
  ]})");
  engine().frame(0.1);  // five steps in one frame
  EXPECT_EQ(rec("Zone").enters, 1);
  EXPECT_EQ(rec("Zone").stays, 0);
  frames(5);
  EXPECT_EQ(engine().scene()->find_any("Mover"), nullptr);
  EXPECT_EQ(rec("Zone").exits, 0);
}

// Takes trigger enters only; its class is listed as taking nothing else.
class EnterOnly : public platform::Component {
 public:
  int enters = 0;
  void on_trigger_enter(platform::Collider&) override { ++enters; }
};
TARVOSH_COMPONENT(EnterOnly, "EnterOnly") {}

// Events go to the components that take their kind, wherever they sit on the object; a
// component added to an object later hears the pair's events from then on.
TEST_F(PhysicsComponentsTest, ComponentsHearTheKindsTheyTake) {
  load(R"({"objects": [
    {"name": "Zone", "components": [
      {"type": "BoxCollider", "is_trigger": true, "size": [2, 2, 2]},
      {"type": "Rigidbody", "is_kinematic": true}, {"type": "EnterOnly"},
      {"type": "ContactRecorder"}]},
    {"name": "Mover", "position": [-5, 0, 0], "components": [
      {"type": "Rigidbody", "is_kinematic": true},
      {"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}
  ]})");
  frames(2);
  object("Mover").set_position({0, 0, 0});
  frames(12);  // 10 steps
  EXPECT_EQ(object("Zone").get_component<EnterOnly>()->enters, 1);
  EXPECT_EQ(rec("Zone").enters, 1);
  EXPECT_GE(rec("Zone").stays, 8);

  auto& late = object("Mover").add_component<ContactRecorder>();
  frames(12);
  EXPECT_EQ(late.enters, 0);  // the pair entered before it came
  EXPECT_GE(late.stays, 8);
  ASSERT_FALSE(late.others.empty());
  EXPECT_EQ(late.others.front(), "Zone");
  object("Mover").set_position({5, 0, 0});
  frames(3);
  EXPECT_EQ(late.exits, 1);
  EXPECT_EQ(rec("Zone").exits, 1);
  EXPECT_EQ(object("Zone").get_component<EnterOnly>()->enters, 1);
}

TEST_F(PhysicsComponentsTest, LandingBoxTellsBothObjects) {
  load(R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [10, 1, 10]}, {"type": "ContactRecorder"}]},
    {"name": "Crate", "position": [0, 1, 0], "components": [
      {"type": "Rigidbody"}, {"type": "BoxCollider"}, {"type": "ContactRecorder"}]}
  ]})");
  seconds(2.0);
  EXPECT_EQ(rec("Crate").collisions, 1);
  EXPECT_EQ(rec("Floor").collisions, 1);
  EXPECT_EQ(rec("Crate").others, std::vector<std::string>{"Floor"});
  EXPECT_EQ(rec("Floor").others, std::vector<std::string>{"Crate"});
  // Each side's normal points from the other object toward it.
  EXPECT_GT(rec("Crate").last_normal.y, 0.9f);
  EXPECT_LT(rec("Floor").last_normal.y, -0.9f);
  // It came to rest on the floor, written back to its object.
  EXPECT_NEAR(object("Crate").position().y, 0.5f, 0.03f);
}

// A trigger on a child object goes where its parent is moved, and a child of a falling body
// stays with it rather than falling on its own.
TEST_F(PhysicsComponentsTest, ChildCollidersFollowTheirParent) {
  load(R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0], "components": [
      {"type": "BoxCollider", "size": [40, 1, 40]}]},
    {"name": "Post", "position": [6, 1, 0], "components": [
      {"type": "BoxCollider", "size": [0.5, 2, 0.5]}, {"type": "ContactRecorder"}]},
    {"name": "Carrier", "position": [-6, 1, 0], "components": [
      {"type": "Rigidbody", "is_kinematic": true}, {"type": "SphereCollider", "radius": 0.2}],
     "children": [
      {"name": "Reach", "position": [0, 0, 1], "components": [
        {"type": "BoxCollider", "is_trigger": true}, {"type": "ContactRecorder"}]}]},
    {"name": "Faller", "position": [0, 3, 0], "components": [
      {"type": "Rigidbody", "freeze_rotation": true}, {"type": "BoxCollider"}],
     "children": [
      {"name": "Hand", "position": [0, 0, 0.8], "components": [
        {"type": "BoxCollider", "is_trigger": true, "size": [0.3, 0.3, 0.3]}]}]}
  ]})");
  frames(3);
  object("Carrier").set_position({6, 1, -1});
  frames(5);
  EXPECT_EQ(rec("Reach").enters, 1);
  EXPECT_EQ(rec("Post").enters, 1);
  ASSERT_FALSE(rec("Reach").others.empty());
  EXPECT_EQ(rec("Reach").others.front(), "Post");

  seconds(2.0);
  const Vec3 faller = object("Faller").position();
  EXPECT_NEAR(faller.y, 0.5f, 0.03f);
  // The hand's body is where the hand object is, in front of the landed faller.
  platform::PhysicsWorld* world = platform::current_physics_world();
  ASSERT_NE(world, nullptr);
  auto* hand = object("Hand").get_component<platform::BoxCollider>();
  auto pose = world->get_transform(hand->body());
  ASSERT_TRUE(pose.has_value());
  EXPECT_NEAR(pose->position.y, faller.y, 0.05f);
  EXPECT_NEAR(pose->position.z, 0.8f, 0.05f);
}

}  // namespace
