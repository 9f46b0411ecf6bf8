// Collision layers and masks from scene files (a trigger meets only the layers in its mask,
// and only bodies whose masks have its layer), bad layer names, and the world skipping pairs
// that nobody hears and that push nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "support/fixture.h"

namespace {

using platform::BodyDef;
using platform::BodyType;
using platform::PhysicsWorld;
using platform::ShapeDef;

const platform::CollisionLayers kTestLayers{"TestHero", "TestCrowd"};

class TouchCounter : public platform::Component {
 public:
  std::vector<std::string> met;
  void on_trigger_enter(platform::Collider& c) override { met.push_back(c.game_object().name); }
};
TARVOSH_COMPONENT(TouchCounter, "TouchCounter") {}

class CollisionLayersTest : public testing_support::EngineTest {};

// A moving zone at the origin with four small bodies and a piece of floor already inside it.
std::string zone_scene(const std::string& zone_fields) {
  auto body = [](const char* name, const char* fields) {
    return std::string(R"({"name": ")") + name +
           R"(", "components": [{"type": "Rigidbody", "is_kinematic": true},
             {"type": "SphereCollider", "radius": 0.2)" +
           fields + "}]}";
  };
  return std::string(R"({"objects": [
    {"name": "Ground", "position": [0, -1.4, 0],
     "components": [{"type": "BoxCollider", "size": [4, 0.2, 4], "walkable": true}]},
    {"name": "Zone", "components": [{"type": "Rigidbody", "is_kinematic": true},
      {"type": "BoxCollider", "is_trigger": true, "size": [3, 3, 3])") +
         zone_fields + R"(}, {"type": "TouchCounter"}]},
    )" + body("Hero", R"(, "layer": "TestHero")") +
         ",\n" + body("Crowd", R"(, "layer": "TestCrowd")") + ",\n" + body("Plain", "") + ",\n" +
         body("Shy", R"(, "layer": "TestHero", "mask": ["TestCrowd"])") + "]}";
}

TEST_F(CollisionLayersTest, ATriggerMeetsOnlyTheLayersBothMasksAllow) {
  struct Case {
    const char* zone_fields;
    std::vector<std::string> met;
  };
  const std::vector<Case> cases{
      {"", {"Ground", "Hero", "Crowd", "Plain"}},  // Shy's mask leaves out the zone's layer
      {R"(, "mask": ["TestHero"])", {"Hero"}},
      {R"(, "mask": ["Default", "TestHero"])", {"Hero", "Plain"}},  // floors are on Level
      {R"(, "mask": ["Level"])", {"Ground"}},
      {R"(, "mask": [])", {}},
      {R"(, "layer": "TestCrowd")", {"Ground", "Hero", "Crowd", "Plain", "Shy"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zone_fields);
    load(zone_scene(c.zone_fields), "Zones");
    frames(5);
    auto* zone = engine().scene()->find("Zone")->get_component<TouchCounter>();
    std::vector<std::string> met = zone->met;
    std::sort(met.begin(), met.end());
    std::vector<std::string> want = c.met;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(met, want);
  }
}

TEST_F(CollisionLayersTest, UnknownLayerNamesAreReportedWithTheKnownOnes) {
  load(zone_scene(R"(, "layer": "Nope", "mask": ["TestHero", 3])"), "Zones");
  EXPECT_TRUE(
      platform::log::contains("BoxCollider.layer has a bad value (no collision layer "
                              "'Nope'; the layers are Default, "));
  EXPECT_TRUE(platform::log::contains("BoxCollider.mask has a bad value"));
  // The collider keeps its defaults and still works.
  frames(5);
  EXPECT_EQ(engine().scene()->find("Zone")->get_component<TouchCounter>()->met.size(), 4u);
}

// Two kinematic bodies overlapping push nothing: their pair is tested only while one of
// them reports contacts. A dynamic body still lands on a floor nobody listens to.
TEST(CollisionFiltering, PairsNobodyHearsAreNotTested) {
  PhysicsWorld w;
  BodyDef d;
  d.type = BodyType::Kinematic;
  d.shape = ShapeDef::sphere(0.5f);
  d.reports_contacts = false;
  const auto a = w.add_body(d);
  d.position = {0.3f, 0, 0};
  const auto b = w.add_body(d);
  w.step(1.0f / 50.0f);
  EXPECT_TRUE(w.events().empty());
  w.set_reports_contacts(b, true);
  w.step(1.0f / 50.0f);
  ASSERT_EQ(w.events().size(), 1u);
  EXPECT_EQ(w.events()[0].kind, platform::ContactKind::CollisionEnter);
  EXPECT_TRUE((w.events()[0].a == a && w.events()[0].b == b));

  BodyDef floor;
  floor.shape = ShapeDef::box({5, 0.5f, 5});
  floor.position = {0, -3.5f, 0};
  floor.reports_contacts = false;
  w.add_body(floor);
  BodyDef box;
  box.type = BodyType::Dynamic;
  box.shape = ShapeDef::box({0.25f, 0.25f, 0.25f});
  box.position = {3, -2, 0};
  box.reports_contacts = false;
  const auto falling = w.add_body(box);
  for (int i = 0; i < 100; ++i) w.step(1.0f / 50.0f);
  EXPECT_NEAR(w.get_transform(falling)->position.y, -2.75f, 0.02f);
}

}  // namespace
