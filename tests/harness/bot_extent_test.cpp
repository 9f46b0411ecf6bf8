// The room the bot sees a drawn object take: the box its shapes fill on the world's axes
// (turned, scaled, offset, the tall primitives), or its collider's where nothing is drawn
// on it. The carpet pilot keeps clear of these boxes, so a wrong one is a crash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "harness/bot_senses.h"
#include "platform/core/scene.h"
#include "support/fixture.h"

namespace {

class ExtentTest : public testing_support::EngineTest {};

struct Case {
  const char* name;
  const char* object;  // the object's JSON, without its name
  platform::Vec3 center, half;
};

TEST_F(ExtentTest, DrawnShapesAndColliders) {
  const Case cases[] = {
      {"plain box",
       R"("position": [1, 2, 3], "components": [
         {"type": "MeshHint", "mesh": "box", "size": [4, 2, 6]}])",
       {1, 2, 3},
       {2, 1, 3}},
      // A quarter turn swaps width and length.
      {"turned box",
       R"("position": [0, 0, 10], "rotation": [0, 90, 0], "components": [
         {"type": "MeshHint", "mesh": "box", "size": [4, 2, 6]}])",
       {0, 0, 10},
       {3, 1, 2}},
      // An eighth of a turn: a 2 x 2 square reaches the half diagonal across.
      {"box at 45 degrees",
       R"("rotation": [0, 45, 0], "components": [
         {"type": "MeshHint", "mesh": "box", "size": [2, 2, 2]}])",
       {0, 0, 0},
       {std::sqrt(2.0f), 1, std::sqrt(2.0f)}},
      // A cylinder is drawn two units tall before its size.
      {"cylinder",
       R"("position": [0, 7.5, 0], "components": [
         {"type": "MeshHint", "mesh": "cylinder", "size": [3, 15, 3]}])",
       {0, 7.5f, 0},
       {1.5f, 15, 1.5f}},
      {"offset and scale",
       R"("scale": [2, 2, 2], "components": [
         {"type": "MeshHint", "mesh": "sphere", "size": [1, 1, 1], "offset": [0, 1, 0]}])",
       {0, 2, 0},
       {1, 1, 1}},
      // Nothing drawn on it: the box collider, centre moved.
      {"box collider",
       R"("position": [0, 6, 0], "components": [
         {"type": "BoxCollider", "size": [2.2, 1.4, 3.4], "center": [0, 0.5, 0]}])",
       {0, 6.5f, 0},
       {1.1f, 0.7f, 1.7f}},
      {"ball collider",
       R"("position": [5, 1, 0], "components": [
         {"type": "SphereCollider", "is_trigger": true, "radius": 0.6}])",
       {5, 1, 0},
       {0.6f, 0.6f, 0.6f}},
  };
  std::string objects;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    objects += (i > 0 ? ",{" : "{") + std::string(R"("name": "o)") + std::to_string(i) + "\", " +
               cases[i].object + "}";
  }
  load(R"({"objects": [)" + objects + R"(, {"name": "bare"}]})");
  frames(1);
  harness::Senses senses(engine());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    platform::GameObject* o = engine().scene()->find("o" + std::to_string(i));
    ASSERT_NE(o, nullptr);
    const auto e = senses.extent_of(*o);
    ASSERT_TRUE(e.has_value());
    const platform::Vec3 c = cases[i].center, h = cases[i].half;
    EXPECT_NEAR(e->center.x, c.x, 1e-4);
    EXPECT_NEAR(e->center.y, c.y, 1e-4);
    EXPECT_NEAR(e->center.z, c.z, 1e-4);
    EXPECT_NEAR(e->half.x, h.x, 1e-4);
    EXPECT_NEAR(e->half.y, h.y, 1e-4);
    EXPECT_NEAR(e->half.z, h.z, 1e-4);
  }
  EXPECT_FALSE(senses.extent_of(*engine().scene()->find("bare")).has_value());
}

}  // namespace
