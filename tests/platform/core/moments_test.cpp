// Moments: their clocks, their ends, and that none outlives its scene.
#include <gtest/gtest.h>

#include "platform/core/moments.h"
#include "platform/core/scene.h"
#include "support/fixture.h"

namespace {

constexpr const char* kRingScene = R"({"objects": [{"name": "RingMaker"}]})";
constexpr const char* kEmptyScene = R"({"objects": []})";

// Shows "test-ring" once for as long as a scene has a RingMaker: a watch remembers only its
// own scene.
class RingWatch : public platform::MomentWatch {
 public:
  void watch(platform::Scene& scene, platform::Moments& moments) override {
    if (!done_ && scene.find("RingMaker") != nullptr) moments.show("test-ring");
    done_ = true;
  }

 private:
  bool done_ = false;
};

const platform::MomentWatchRegistration ring_watch({"test-ring"},
                                                   [] { return std::make_unique<RingWatch>(); });

using Moments = testing_support::EngineTest;

TEST_F(Moments, GameClockMomentsHoldWhileTheGameStandsAndEndOnTime) {
  load(kEmptyScene);
  platform::Moments& m = platform::moments();
  m.show("card", 1.0f, platform::MomentClock::Game);
  m.show("hint", 1.0f, platform::MomentClock::Real);
  seconds(0.5);
  engine().set_time_scale(0);
  seconds(0.75);
  EXPECT_NEAR(m.age("card"), 0.5, 0.02);
  EXPECT_TRUE(m.shown("card"));
  EXPECT_FALSE(m.shown("hint"));
  EXPECT_EQ(m.age("hint"), -1.0f);
  engine().set_time_scale(1);
  seconds(0.6);
  EXPECT_FALSE(m.shown("card"));
  // Shown again: from the start, and counted as a new showing.
  m.show("card", 1.0f);
  EXPECT_TRUE(m.shown("card"));
  EXPECT_EQ(m.age("card"), 0.0f);
  EXPECT_EQ(m.showings("card"), 2u);
}

TEST_F(Moments, NoneOutlivesItsSceneAndEachSceneGetsFreshWatches) {
  load(kRingScene);
  frames(1);
  platform::Moments& m = platform::moments();
  ASSERT_TRUE(m.shown("test-ring"));
  m.show("card");  // until ended
  load(kEmptyScene);
  EXPECT_FALSE(m.shown("test-ring"));
  EXPECT_FALSE(m.shown("card"));
  EXPECT_EQ(m.showings("card"), 0u);
  load(kRingScene);
  frames(1);
  EXPECT_TRUE(m.shown("test-ring"));
  EXPECT_TRUE(platform::is_known_moment("test-ring"));
  EXPECT_FALSE(platform::is_known_moment("card"));
}

}  // namespace
