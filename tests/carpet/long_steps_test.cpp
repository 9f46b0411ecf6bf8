// The carpet at the slider's long steps (3 to 10 units a frame, longer than the carpet's box
// plus a wall): flown straight at a 2-thick wall it crashes where it first touches it, flown
// at the finish gate it wins, of two walls met in one frame the nearer one is the crash, of
// two items passed in one frame the nearer one is collected (one per pickup lock), and the
// restart's single step meets a wall too. At 60 frames a second physics looks only 50 times,
// so a frame can pass unseen; at 30 the frame's step is just as long.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "carpet_fixture.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace {

using carpet::CarpetCollection;
using carpet_test::CarpetMapTest;
using state::GameManager;

// Where the carpet starts, ahead of the wall or gate: the offsets put the frames' ends at
// every phase against the thing in the way.
constexpr float kOffsets[] = {0.0f, 1.25f, 2.5f, 3.75f, 5.0f, 6.25f, 7.5f, 8.75f};
constexpr float kHalfLength = 1.7f;  // the carpet's box is 3.4 long

struct StepCase {
  int slider;
  double fps;
};

class LongSteps : public CarpetMapTest, public testing::WithParamInterface<StepCase> {
 protected:
  void fly_at(int slider) {
    engine().set_time_scale(1);  // the last case's crash froze the game
    start_flying();
    obj("sliderUI")->get_component<platform::Slider>()->set_value(static_cast<float>(slider));
    ASSERT_GE(flight().forward_speed, 3.0f);
  }
};

TEST_P(LongSteps, AWallAheadIsACrashWhereTheCarpetFirstTouchesIt) {
  const StepCase c = GetParam();
  for (float offset : kOffsets) {
    fly_at(c.slider);
    // A wall of the clock-tower band (100 to 214): its near face at z 149.
    add_box("wall", "CarpetObstacle", {0, 6, 150}, {6, 6, 2});
    carpet().set_position({0, 6, 100 + offset});
    for (int i = 0; i < 60 && !GameManager::Player_is_Dead; ++i) frames(1, c.fps);
    ASSERT_TRUE(GameManager::Player_is_Dead)
        << "flew through from z " << 100 + offset << ", now at z " << carpet().position().z;
    EXPECT_EQ(engine().time_scale(), 0.0f);
    ASSERT_TRUE(flight().respawn_point);
    EXPECT_EQ(flight().respawn_point->name, "R3");
    // Stopped at its first touch, not somewhere inside or past the wall.
    const float front = carpet().position().z + kHalfLength;
    EXPECT_GE(front, 149.0f - 0.02f) << "from z " << 100 + offset;
    EXPECT_LE(front, 150.0f) << "from z " << 100 + offset;
    EXPECT_FLOAT_EQ(carpet().position().x, 0.0f);
    EXPECT_FLOAT_EQ(carpet().position().y, 6.0f);
  }
}

TEST_P(LongSteps, TheFinishGateAheadWinsTheMission) {
  const StepCase c = GetParam();
  for (float offset : kOffsets) {
    fly_at(c.slider);
    add_box("gate", "carpet_gate", {0, 8, 366}, {18, 16, 2}, true);
    carpet().set_position({0, 6, 320 + offset});
    bool won = false;
    for (int i = 0; i < 60 && !won; ++i) {
      frames(1, c.fps);
      won = GameManager::general_mission_number == 4;
    }
    ASSERT_TRUE(won) << "flew past the gate from z " << 320 + offset;
    EXPECT_EQ(GameManager::SceneMovement,
              GameManager::TraScene_Movement::From_Levels_to_Another_Level);
  }
}

INSTANTIATE_TEST_SUITE_P(Steps, LongSteps,
                         testing::Values(StepCase{6, 60}, StepCase{7, 60}, StepCase{8, 60},
                                         StepCase{9, 60}, StepCase{10, 60}, StepCase{9, 30},
                                         StepCase{10, 30}),
                         [](const auto& p) {
                           return "step" + std::to_string(p.param.slider) + "_" +
                                  std::to_string(int(p.param.fps)) + "fps";
                         });

// One frame at step 10 from z 207 ends at 217: it passes the near wall (band 3) and ends
// touching the far one (band 4); the crash is the near one's.
TEST_F(CarpetMapTest, OfTwoWallsInOneFrameTheNearerIsTheCrash) {
  start_flying();
  obj("sliderUI")->get_component<platform::Slider>()->set_value(10);
  add_box("near_wall", "CarpetObstacle", {0, 6, 213}, {6, 6, 2});
  add_box("far_wall", "CarpetObstacle", {0, 6, 219}, {6, 6, 2});
  frames(2);  // the walls' bodies are made at the next physics step
  carpet().set_position({0, 6, 207});
  frames(2);
  ASSERT_TRUE(GameManager::Player_is_Dead);
  ASSERT_TRUE(flight().respawn_point);
  EXPECT_EQ(flight().respawn_point->name, "R3");
  EXPECT_LE(carpet().position().z + kHalfLength, 213.0f);
}

// One frame at step 10 from z 53 ends at 63, past the coin at 60 and inside the coin at 64:
// the first is collected, and the lock it starts leaves the second where it is.
TEST_F(CarpetMapTest, OfTwoItemsInOneFrameTheNearerIsCollected) {
  start_flying();
  GameManager::inventory_wanted_in_this_mission = 8;  // no completion while this runs
  obj("sliderUI")->get_component<platform::Slider>()->set_value(10);
  auto add_coin = [](const std::string& name, float z) {
    platform::GameObject& o = platform::engine().scene()->create_object(name);
    o.tag = "coin";
    o.set_position({0, 6.5f, z});
    auto& sphere = o.add_component<platform::SphereCollider>();
    sphere.is_trigger = true;
    sphere.radius = 0.6f;
    return o.handle();
  };
  const platform::ObjectHandle first = add_coin("Coin_blue", 60);
  const platform::ObjectHandle second = add_coin("Coin_green", 64);
  frames(2);  // the coins' bodies are made at the next physics step
  carpet().set_position({0, 6, 53});
  frames(2);
  EXPECT_EQ(CarpetCollection::inventory_collected_in_current_mission, 1);
  EXPECT_FALSE(first.alive());
  EXPECT_TRUE(second.alive());
  EXPECT_EQ(inventory().slot_image(0)->picture, "item:1");
  EXPECT_TRUE(inventory().disable_script);
}

// The pause control's restart moves the carpet one step on at once: at step 10 from z 144
// that step ends at 154, past a wall at 150.
TEST_F(CarpetMapTest, TheRestartsStepMeetsAWallToo) {
  start_flying();
  obj("sliderUI")->get_component<platform::Slider>()->set_value(10);
  flight().ui_pause_move();
  add_box("wall", "CarpetObstacle", {0, 6, 150}, {6, 6, 2});
  carpet().set_position({0, 6, 144});
  frames(2);
  ASSERT_FALSE(GameManager::Player_is_Dead);
  flight().ui_pause_move();
  EXPECT_TRUE(GameManager::Player_is_Dead);
  EXPECT_TRUE(flight().is_pause) << "a crash on the restart's step leaves the carpet stopped";
  EXPECT_FALSE(flight().duo_animation);
  EXPECT_LE(carpet().position().z + kHalfLength, 150.0f);
  frames(5);
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_TRUE(obj("Panel_diamond")->active_self());
}

}  // namespace
