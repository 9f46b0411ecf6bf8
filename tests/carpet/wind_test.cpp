// The carpet's wind: silent at the slowest steps, louder with each faster one, and quiet
// whenever the carpet is not flying (stopped, crashed, the game frozen). Heard through the
// recording back end, the carpet standing still at a fixed height so it meets nothing.
#include "carpet/CarpetWind.h"

#include <gtest/gtest.h>

#include "carpet/CarpetBehaviour.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "state/GameManager.h"
#include "support/fixture.h"

namespace {

using carpet::CarpetBehaviour;
using carpet::CarpetWind;
using state::GameManager;

class CarpetWindTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Any sound of the asset folder stands in for the wind loop.
    load(R"({"objects": [
      {"name": "Player", "tag": "Player", "position": [0, 6, 0],
       "components": [{"type": "CarpetBehaviour"}]},
      {"name": "obj_wind", "components": [{"type": "AudioSource"},
        {"type": "CarpetWind", "Player_obj": "Player", "wind_sound": "click"}]}]})");
    GameManager::GAME_STARTED = true;
    flight_ = engine().scene()->find("Player")->get_component<CarpetBehaviour>();
    wind_ = engine().scene()->find("obj_wind")->get_component<platform::AudioSource>();
  }
  // The wind's volume as heard, 0 when it is not.
  float heard() {
    for (const auto& s : platform::recording_audio()->audible_now()) {
      if (s.source == wind_->id()) return s.volume;
    }
    return 0;
  }
  CarpetBehaviour* flight_ = nullptr;
  platform::AudioSource* wind_ = nullptr;
};

TEST_F(CarpetWindTest, FollowsTheSpeedStepWhileTheCarpetFlies) {
  ASSERT_NE(platform::recording_audio(), nullptr);
  float before = 0;
  for (int step = 0; step <= 10; ++step) {
    flight_->forward_speed = CarpetBehaviour::kSpeedTable[static_cast<std::size_t>(step)];
    flight_->game_object().set_position({0, 6, 0});
    frames(2);
    SCOPED_TRACE("step " + std::to_string(step));
    EXPECT_EQ(CarpetWind::step_for_speed(flight_->forward_speed), step);
    if (step <= 1) {
      EXPECT_EQ(heard(), 0.0f);
    } else {
      EXPECT_GT(heard(), before);
      EXPECT_TRUE(wind_->loop);
    }
    before = heard();
  }
  EXPECT_NEAR(before, 0.8f, 1e-4f) << "the top step plays at top_volume";
}

TEST_F(CarpetWindTest, FallsSilentWhenTheCarpetStopsCrashesOrTheGameFreezes) {
  flight_->forward_speed = CarpetBehaviour::kSpeedTable[7];
  frames(2);
  ASSERT_GT(heard(), 0.0f);
  struct Case {
    const char* what;
    void (*set)(CarpetBehaviour&, bool);
  };
  const Case cases[] = {
      {"the pause control", [](CarpetBehaviour& c, bool on) { c.is_pause = on; }},
      {"the death mode", [](CarpetBehaviour& c, bool on) { c.in_death_mode = on; }},
      {"a frozen game",
       [](CarpetBehaviour&, bool on) { platform::engine().set_time_scale(on ? 0.0f : 1.0f); }},
      {"the mission not started",
       [](CarpetBehaviour&, bool on) { GameManager::GAME_STARTED = !on; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set(*flight_, true);
    frames(2);
    EXPECT_EQ(heard(), 0.0f);
    c.set(*flight_, false);
    flight_->game_object().set_position({0, 6, 0});
    frames(2);
    EXPECT_GT(heard(), 0.0f) << "the wind comes back when the carpet flies on";
  }
  // The game's death flag stays up after a paid respawn while the carpet flies on.
  GameManager::Player_is_Dead = true;
  frames(2);
  EXPECT_GT(heard(), 0.0f);
}

}  // namespace
