// The third-person motor through the frame loop: Move turns a figure toward the move vector
// at its turn speeds without overshooting, reports how much of the move lies ahead, and a
// zero vector leaves it as it is. Leans on tests/support/fixture.h.
#include "platform/animation/character_motor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "support/fixture.h"

namespace {

using platform::Vec3;

float yaw_of(const platform::GameObject& o) {
  const Vec3 f = o.forward();
  return std::atan2(f.x, f.z) * platform::kRadToDeg;
}

// Calls Move with the same vector every frame, as a soldier's chase does.
class MotorDriver : public platform::Component {
 public:
  Vec3 move;
  void update() override {
    game_object().get_component<platform::ThirdPersonCharacter>()->Move(move, false, false);
  }
};
TARVOSH_COMPONENT(MotorDriver, "MotorDriver") {}

struct MotorCase {
  const char* name;
  Vec3 move;
  double seconds;
  float yaw_low, yaw_high;  // heading after that long (starting at 0)
  float forward;            // forward_amount at the end, when yaw_low == yaw_high
};
void PrintTo(const MotorCase& c, std::ostream* os) {
  *os << c.name;
}

class MotorTurn : public testing_support::EngineTest,
                  public ::testing::WithParamInterface<MotorCase> {};

TEST_P(MotorTurn, TurnsTowardTheMove) {
  load(R"({"objects": [{"name": "Figure", "components": [
    {"type": "ThirdPersonCharacter"}, {"type": "MotorDriver"}]}]})");
  platform::GameObject* fig = engine().find("Figure");
  fig->get_component<MotorDriver>()->move = GetParam().move;
  seconds(GetParam().seconds);
  const MotorCase& c = GetParam();
  EXPECT_GE(yaw_of(*fig), c.yaw_low - 1.0f);
  EXPECT_LE(yaw_of(*fig), c.yaw_high + 1.0f);
  if (c.yaw_low == c.yaw_high) {
    EXPECT_NEAR(fig->get_component<platform::ThirdPersonCharacter>()->forward_amount(), c.forward,
                0.02f);
  }
  EXPECT_NEAR(fig->position().x, 0.0f, 1e-6f);  // the motor turns; others move the figure
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MotorTurn,
    ::testing::Values(
        // Sideways from a stand: faster than the stationary 180 deg/s and slower than the
        // moving 360 deg/s as more of the move comes ahead; then held on target.
        MotorCase{"right_quarter_second", {1, 0, 0}, 0.25, 46, 89, 0},
        MotorCase{"right_settles", {1, 0, 0}, 1.0, 90, 90, 1},
        MotorCase{"left_settles", {-1, 0, 0}, 1.0, -90, -90, 1},
        // A long vector counts as a full walk; a short one still turns all the way.
        MotorCase{"long_forward", {0, 0, 5}, 0.5, 0, 0, 1},
        MotorCase{"slow_right", {0.1f, 0, 0}, 1.0, 90, 90, 0.1f},
        MotorCase{"none", {0, 0, 0}, 0.5, 0, 0, 0}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
