// The carpet's flight: the speed table, the respawn bands, points per steering frame at
// several frame rates, the height band, the obstacle rule (the obstacle's own z), the
// ignored obstacles after a paid respawn, and the carpet standing still while the continue
// panel holds the game.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "carpet_fixture.h"
#include "platform/core/engine.h"
#include "state/GameManager.h"

namespace {

using carpet::CarpetBehaviour;
using carpet_test::CarpetMapTest;
using state::GameManager;

struct SpeedCase {
  float slider;
  float speed;  // what forward_speed becomes from 0.42
};

// Every whole step, fractions cut off (not rounded), and values outside 0..10 keeping the
// current speed.
TEST(SpeedTable, SliderValuesSelectTheirSpeedAndOthersKeepIt) {
  const SpeedCase cases[] = {{0, 0.05f},
                             {1, 0.1f},
                             {2, 0.3f},
                             {3, 0.5f},
                             {4, 0.7f},
                             {5, 1.0f},
                             {6, 3.0f},
                             {7, 4.0f},
                             {8, 5.0f},
                             {9, 7.0f},
                             {10, 10.0f},
                             {5.9f, 1.0f},
                             {9.99f, 7},
                             {10.5f, 10},
                             {-0.5f, 0.05f},
                             {-1, 0.42f},
                             {11, 0.42f},
                             {250, 0.42f},
                             {std::numeric_limits<float>::quiet_NaN(), 0.42f}};
  for (const SpeedCase& c : cases) {
    EXPECT_FLOAT_EQ(CarpetBehaviour::speed_for_slider(c.slider, 0.42f), c.speed)
        << "slider " << c.slider;
  }
}

TEST(RespawnBands, WholeZPicksTheBand) {
  const std::pair<float, int> cases[] = {{-3.5f, 0},
                                         {0, 0},
                                         {49.99f, 0},
                                         {50, 1},
                                         {74.9f, 1},
                                         {75.0f, 2},
                                         {99.9f, 2},
                                         {100, 3},
                                         {214.9f, 3},
                                         {215, 4},
                                         {264.5f, 4},
                                         {265, 5},
                                         {314, 5},
                                         {315, 6},
                                         {354.99f, 6},
                                         {355, 7},
                                         {1e9f, 7},
                                         {-1e9f, 0},
                                         {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& [z, band] : cases) {
    EXPECT_EQ(CarpetBehaviour::closest_z_to_RespawnPoints(z), band) << "z " << z;
  }
}

// What a step met first when a crash and the finish gate came in together: the earlier
// along the move, and at one moment (the gate and its posts share a face) the one holding
// more of the carpet. Boxes as {min, max}; the carpet's is where the move ended.
TEST(MeetingOrder, TheEarlierAlongTheMoveCountsAndAtOneMomentTheOneHoldingMore) {
  using platform::Bounds;
  struct Case {
    const char* what;
    Bounds carpet;
    platform::Vec3 move;
    Bounds a, b;
    bool a_first;
  };
  const Bounds gate{{-9, 0, 365}, {9, 16, 367}};
  const Bounds east_post{{9, 0, 365}, {11, 16, 367}};
  const Case cases[] = {
      {"middle inside the gate",
       {{7.4f, 5.5f, 364.3f}, {9.6f, 6.9f, 367.7f}},
       {0, 0, 1},
       gate,
       east_post,
       true},
      {"middle over the post",
       {{8.4f, 5.5f, 364.3f}, {10.6f, 6.9f, 367.7f}},
       {0, 0, 1},
       gate,
       east_post,
       false},
      {"a teleport (no move) asks only which holds more",
       {{7.4f, 5.5f, 364.3f}, {9.6f, 6.9f, 367.7f}},
       {0, 0, 0},
       east_post,
       gate,
       false},
      {"the nearer face first",
       {{0, 0, 0}, {2, 1, 2}},
       {0, 0, 2},
       {{0, 0, 1}, {2, 1, 3}},
       {{0, 0, 1.5f}, {2, 1, 3}},
       true},
      {"the farther face later",
       {{0, 0, 0}, {2, 1, 2}},
       {0, 0, 2},
       {{0, 0, 1.5f}, {2, 1, 3}},
       {{0, 0, 1}, {2, 1, 3}},
       false},
      {"met earlier though holding less",
       {{0, 0, 0}, {2, 1, 2}},
       {0, 0, 2},
       {{0, 0, 1.9f}, {2, 1, 3}},
       {{0, 0, 0.5f}, {0.1f, 1, 3}},
       false},
      {"drifting east through the gate's face, into the post after it",
       {{8.5f, 5.5f, 362.4f}, {10.7f, 6.9f, 365.8f}},
       {2.5f, 0, 1},
       gate,
       east_post,
       true},
      {"drifting west off the post, into the gate after it",
       {{8.5f, 5.5f, 362.4f}, {10.7f, 6.9f, 365.8f}},
       {-1, 0, 1},
       east_post,
       gate,
       true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CarpetBehaviour::met_first(c.carpet, c.move, c.a, c.b), c.a_first) << c.what;
  }
}

TEST_F(CarpetMapTest, TheSliderSetsTheSpeedInWholeSteps) {
  start_flying();
  auto* slider = obj("sliderUI")->get_component<platform::Slider>();
  slider->set_value(5.4f);
  EXPECT_FLOAT_EQ(slider->value, 5.0f);
  EXPECT_FLOAT_EQ(flight().forward_speed, 1.0f);
  const float z = carpet().position().z;
  frames(3);
  EXPECT_NEAR(carpet().position().z, z + 3.0f, 1e-4);
}

// The forward step is per frame: at 60 frames a second 0.05 covers 3 units a second, at 30
// only half of that; the steering's points are the whole part of frame time x 100.
struct FrameCase {
  double fps;
  int points_per_frame;
};

class SteeringFrames : public CarpetMapTest, public testing::WithParamInterface<FrameCase> {};

TEST_P(SteeringFrames, ForwardIsPerFrameAndPointsFollowTheFrameTime) {
  const FrameCase c = GetParam();
  start_flying();
  GameManager::Player_Points = 0;
  carpet().set_position({0, 6, 10});
  frames(30, c.fps);
  EXPECT_NEAR(carpet().position().z, 10 + 30 * 0.05f, 1e-3);
  EXPECT_EQ(GameManager::Player_Points, 0) << "no steering, no points";

  engine().input().set_stick(0, 0);
  frames(10, c.fps);
  engine().input().release_stick();
  EXPECT_EQ(GameManager::Player_Points, 10 * c.points_per_frame);
  EXPECT_EQ(text("txt_points"), std::to_string(10 * c.points_per_frame));
}

INSTANTIATE_TEST_SUITE_P(Rates, SteeringFrames,
                         testing::Values(FrameCase{60, 1}, FrameCase{30, 3}, FrameCase{120, 0}),
                         [](const auto& p) { return std::to_string(int(p.param.fps)) + "fps"; });

TEST_F(CarpetMapTest, SteeringTurnsAndClimbsOnlyWithInputOrKeepRunning) {
  start_flying();
  carpet().set_position({0, 6, 0});
  engine().input().set_stick(1, 1);
  engine().input().release_stick();
  engine().input().set_axes(1, 1);  // axes without a touch or a held key: no steering
  frames(10);
  EXPECT_NEAR(carpet().euler_angles().y, 0, 1e-3);
  EXPECT_NEAR(carpet().position().y, 6, 1e-4);

  flight().keep_running = true;
  frames(6);
  // 6 frames of 1/60 s: 150 degrees and 8 units a second.
  EXPECT_NEAR(carpet().euler_angles().y, 15, 0.05);
  EXPECT_NEAR(carpet().position().y, 6.8f, 0.01);

  flight().in_death_mode = true;
  const float y = carpet().position().y;
  frames(6);
  EXPECT_NEAR(carpet().position().y, y, 1e-4);
}

TEST_F(CarpetMapTest, HeightIsClampedInTheSameFrame) {
  start_flying();
  const std::pair<float, float> cases[] = {{20, 15}, {15.5f, 15}, {-3, 0}, {7, 7}};
  for (const auto& [from, to] : cases) {
    carpet().set_position({0, from, 0});
    frames(1);
    EXPECT_FLOAT_EQ(carpet().position().y, to) << "from " << from;
  }
  // Climbing past the top with the stick held: still 15 at the end of every frame.
  carpet().set_position({0, 14.95f, 0});
  engine().input().set_stick(0, 1);
  for (int i = 0; i < 5; ++i) {
    frames(1);
    EXPECT_FLOAT_EQ(carpet().position().y, 15.0f);
  }
  engine().input().release_stick();
}

// The respawn point comes from the obstacle's z, not the carpet's: the carpet at z 72.5
// (band 1) touches a wall whose centre is at z 75.5 (band 2).
TEST_F(CarpetMapTest, ACrashFreezesTheGameAndPicksTheObstaclesBand) {
  start_flying();
  carpet().set_position({0, 6, 72.5f});
  add_box("wall", "CarpetObstacle", {0, 6, 75.5f}, {6, 6, 2.6f});
  add_box("decoy", "Untagged", {0, 6, 68.5f}, {6, 6, 2.6f});
  frames(3);
  EXPECT_TRUE(GameManager::Player_is_Dead);
  EXPECT_EQ(engine().time_scale(), 0.0f);
  EXPECT_TRUE(obj("Panel_diamond")->active_self());
  ASSERT_TRUE(flight().respawn_point);
  EXPECT_EQ(flight().respawn_point->name, "R2");
  EXPECT_FALSE(flight().duo_animation);
  EXPECT_TRUE(flight().is_pause);

  // While the panel holds the game the per-frame step would ignore the time scale; the
  // moving flag keeps the carpet where it is.
  const platform::Vec3 at = carpet().position();
  frames(120);
  EXPECT_EQ(carpet().position(), at);
}

// The pause menu freezes the game with the time scale alone; the carpet's moving flag stays
// set, and still it must not fly on under the menu.
TEST_F(CarpetMapTest, AFrozenGameHoldsTheCarpetEvenWithItsMovingFlagSet) {
  start_flying();
  carpet().set_position({0, 6, 10});
  engine().set_time_scale(0);
  frames(60);
  EXPECT_TRUE(flight().duo_animation);
  EXPECT_EQ(carpet().position(), (platform::Vec3{0, 6, 10}));
  engine().set_time_scale(1);
  frames(20);
  EXPECT_NEAR(carpet().position().z, 11.0f, 1e-4);
}

TEST_F(CarpetMapTest, APaidRespawnIgnoresObstaclesForEightSeconds) {
  start_flying();
  GameManager::Diamond_Count = 2;
  add_box("wall", "CarpetObstacle", {0, 6, 130}, {6, 6, 2});
  carpet().set_position({0, 6, 127.6f});
  frames(3);
  ASSERT_TRUE(obj("Panel_diamond")->active_self());
  panel().A_pay_a_diamond();
  EXPECT_EQ(carpet().position(), (platform::Vec3{3, 6, 180}));
  EXPECT_TRUE(flight().pause_collision);

  carpet().set_position({0, 6, 127.6f});
  seconds(7.5);
  EXPECT_FALSE(obj("Panel_diamond")->active_self()) << "ignored within the 8 s";
  carpet().set_position({0, 6, 170});
  seconds(0.6);
  EXPECT_FALSE(flight().pause_collision);
  carpet().set_position({0, 6, 127.6f});
  frames(3);
  EXPECT_TRUE(obj("Panel_diamond")->active_self()) << "a death again after the 8 s";
}

TEST_F(CarpetMapTest, TheGateEndsTheMissionAndOtherTriggersDoNot) {
  start_flying(7);
  add_box("volume", "Untagged", {0, 6, 20}, {10, 10, 1}, true);
  add_box("gate", "carpet_gate", {0, 6, 40}, {10, 10, 1}, true);
  carpet().set_position({0, 6, 19});
  frames(3);
  EXPECT_FALSE(engine().pending_scene());
  carpet().set_position({0, 6, 39});
  frames(2);
  EXPECT_EQ(GameManager::general_mission_number, 8);
  EXPECT_EQ(GameManager::SceneMovement,
            GameManager::TraScene_Movement::From_Levels_to_Another_Level);
}

}  // namespace
