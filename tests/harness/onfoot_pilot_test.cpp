// The on-foot pilot in a small open floor: the hero (the real template, with his punch and
// jump buttons), soldiers that stand where they are put and coins. It must meet the soldiers
// in its way while it has health, keep away from a pair of them when the heart label shows
// little, and get the hero walking again when a punch pressed on the run left him standing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>

#include "harness/bot_pilots.h"
#include "harness/bot_senses.h"
#include "onfoot/PlayerBehaviour.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "support/fixture.h"

namespace {

using platform::Vec3;

std::string floor_json(const std::string& health, const std::string& extra) {
  return R"({"objects": [
    {"name": "Floor", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "size": [60, 1, 60], "walkable": true}]},
    {"template": "Tarvosh", "position": [0, 0, 0], "rotation": [0, 90, 0]},
    {"name": "hud", "components": [{"type": "RectTransform", "width": 1280, "height": 720}],
     "children": [
      {"name": "txt_heart", "components": [{"type": "Label", "text": ")" +
         health + R"("}]},
      {"name": "btn_punch", "components": [{"type": "RectTransform", "width": 100, "height": 100},
        {"type": "Button", "on_click": [{"handler": "hand_attack", "target": "Tarvosh"}]}]},
      {"name": "btn_jump", "components": [{"type": "RectTransform", "width": 100, "height": 100},
        {"type": "Button", "on_click": [{"handler": "jump", "target": "Tarvosh"}]}]}]})" +
         extra + "]}";
}

std::string thing(const std::string& name, const std::string& tag, float x, float z) {
  return R"(, {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [)" +
         std::to_string(x) + ", 0.4, " + std::to_string(z) + "]}";
}

class OnFootPilotTest : public testing_support::EngineTest {
 protected:
  void play(const std::string& json, double seconds,
            const std::function<void(const Vec3&)>& each = {}) {
    load(json, "GameIIScene");
    harness::Senses senses(engine());
    harness::OnFootPilot pilot;
    pilot.reset();
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      pilot.step(senses, 1.0 / 60);
      engine().frame(1.0 / 60);
      if (each) each(hero()->position());
    }
  }
  platform::GameObject* hero() { return engine().scene()->find("Tarvosh"); }
};

// Two soldiers stand together between the hero and a coin 10 m ahead.
struct CrowdCase {
  const char* name;
  const char* health;  // what the heart label shows
  bool coin_behind;    // another coin 14 m the other way
  bool meets;          // walks up to the soldiers
};

void PrintTo(const CrowdCase& c, std::ostream* os) {
  *os << c.name;
}

class OnFootPilotCrowd : public OnFootPilotTest, public testing::WithParamInterface<CrowdCase> {};

TEST_P(OnFootPilotCrowd, MeetsSoldiersOrKeepsAwayByTheHeartLabel) {
  const CrowdCase& c = GetParam();
  std::string extra = thing("soldier_a", "Enemy", 4, 0.5f) +
                      thing("soldier_b", "Enemy", 4.5f, -0.5f) + thing("Coin_blue", "coin", 10, 0);
  if (c.coin_behind) extra += thing("Coin_red", "coin", -14, 0);
  const Vec3 crowd{4.25f, 0, 0};
  float nearest = 100;
  play(floor_json(c.health, extra), 3.0,
       [&](const Vec3& p) { nearest = std::min(nearest, platform::distance_xz(p, crowd)); });
  const Vec3 end = hero()->position();
  if (c.meets) {
    EXPECT_LT(nearest, 2.0f);
  } else {
    EXPECT_GT(nearest, 3.5f) << "came no nearer than where it stood";
    EXPECT_GT(platform::distance_xz(end, crowd), 7.0f);
  }
  if (c.coin_behind && !c.meets) {
    EXPECT_LT(platform::distance_xz(end, {-14, 0, 0}), 2.5f) << "went for the other coin";
  }
}

INSTANTIATE_TEST_SUITE_P(Health, OnFootPilotCrowd,
                         testing::Values(CrowdCase{"FullHealthMeetsThem", "100", false, true},
                                         CrowdCase{"LowHealthWalksAway", "20", false, false},
                                         CrowdCase{"LowHealthTakesTheOtherCoin", "20", true,
                                                   false}),
                         [](const auto& p) { return std::string(p.param.name); });

// A punch pressed while the hero runs only stops him, and he ignores the stick until the
// next press: the pilot sees him stand against its push and presses again.
TEST_F(OnFootPilotTest, PressesAgainWhenTheHeroStandsAgainstTheStick) {
  load(floor_json("100", thing("Coin_blue", "coin", 12, 0)), "GameIIScene");
  engine().input().set_stick(0, 1);
  seconds(0.5);
  hero()->get_component<onfoot::PlayerBehaviour>()->hand_attack();
  engine().input().release_stick();
  seconds(0.5);
  ASSERT_FALSE(hero()->get_component<onfoot::PlayerBehaviour>()->duo_animation);
  const Vec3 stood = hero()->position();

  harness::Senses senses(engine());
  harness::OnFootPilot pilot;
  pilot.reset();
  for (int i = 0; i < 4 * 60; ++i) {
    pilot.step(senses, 1.0 / 60);
    engine().frame(1.0 / 60);
  }
  EXPECT_GT(platform::distance_xz(stood, hero()->position()), 3.0f);
}

}  // namespace
