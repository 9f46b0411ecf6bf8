// How a bot run ends when something else ends it: the player taking over, the window
// closing (the engine's quit) or a quit signal in the middle of a mission says
// "interrupted" for that mission, counts it apart from the stalls and keeps exit code 0;
// a mission that really cannot end is still a stall, exit code 1.
// (tests/record/autoplay_interrupt.sh sends the real signals to the real program.)
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "harness/bot.h"
#include "platform/core/engine.h"
#include "platform/services/ads_sdk.h"
#include "support/fixture.h"

namespace {

class BotInterrupt : public testing_support::EngineTest {
 protected:
  struct Run {
    int rc = -1;
    harness::BotResult result;
    std::string out;
  };
  // The bot on missions 1-3 at `fps`, each frame played by `frame(bot, n)` (n counts from 1).
  Run play(int fps, const std::function<void(harness::Bot&, long)>& frame) {
    platform::ad_network::reset();
    EXPECT_TRUE(engine().load_scene_now("MainMenu"));
    std::ostringstream out;
    harness::Bot bot(engine(), fps, out);
    long n = 0;
    bot.set_frame_runner([&](double) { frame(bot, ++n); });
    Run r;
    r.rc = bot.run(1, 3);
    r.result = bot.result();
    r.out = out.str();
    return r;
  }
};

TEST_F(BotInterrupt, AMissionEndedFromOutsideIsInterruptedNotStalled) {
  struct Case {
    const char* how;
    std::function<void(platform::Engine&, harness::Bot&)> end;
  };
  const Case cases[] = {
      {"the window closed", [](platform::Engine& e, harness::Bot&) { e.quit(); }},
      {"the player took over", [](platform::Engine&, harness::Bot& b) { b.stop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    // Ten seconds into the cave of mission 1 (its level card lasts about five).
    const Run r = play(60, [&](harness::Bot& bot, long n) {
      engine().frame(1.0 / 60);
      if (n == 60 * 10) c.end(engine(), bot);
    });
    EXPECT_EQ(r.rc, 0) << r.out;
    EXPECT_EQ(r.result.stalled, 0);
    EXPECT_EQ(r.result.interrupted, 1);
    EXPECT_NE(r.out.find("mission 1 cave interrupted items "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("mission 2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("autoplay: 0 won, 0 lost, 0 stalled, 0 not started, 1 interrupted, "),
              std::string::npos)
        << r.out;
    TearDown();
    SetUp();
  }
}

// The game frozen from the start (time scale 0: the loading screen never ends) is a stall,
// counted in frames; at 5 frames a second the 240 s cap comes after 1200 of them.
TEST_F(BotInterrupt, AMissionThatCannotEndIsStillAStall) {
  const Run r = play(5, [&](harness::Bot&, long) {
    engine().set_time_scale(0);
    engine().frame(1.0 / 5);
  });
  EXPECT_EQ(r.rc, 1) << r.out;
  EXPECT_GE(r.result.stalled, 1);
  EXPECT_EQ(r.result.interrupted, 0);
  EXPECT_NE(r.out.find("mission 1 ? stalled items "), std::string::npos) << r.out;
}

}  // namespace
