// The bot at the panels that ask, in the real maps: a diamond gate and the carpet's continue
// panel, with and without diamonds. It must pay when the pay button shows, earn a diamond
// with the offer panel's video when it does not, spend a life while one is left, and end the
// game only when nothing else is offered.
#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "harness/bot.h"
#include "harness/play_script.h"
#include "platform/core/engine.h"
#include "platform/services/ads_sdk.h"
#include "support/fixture.h"

namespace {

struct PanelCase {
  const char* name;
  std::vector<std::string> to_the_panel;  // play-script lines that end with the panel open
  std::vector<std::string> afterwards;    // what must hold once the bot has answered
};

void PrintTo(const PanelCase& c, std::ostream* os) {
  *os << c.name;
}

// Into mission 1's cave and under a gate arch.
std::vector<std::string> at_gate(int diamonds) {
  return {"set pref diamond_count int " + std::to_string(diamonds),
          "press Main_A_startgame",
          "frames 1",
          "press Lvl_1",
          "wait 6.4",
          "expect scene GameIIScene",
          "move-to Tarvosh DiamondGates/DiamondGate_2",
          "frames 3",
          "expect active Panel_diamond yes"};
}

// Mission 3's carpet flown into the clock tower.
std::vector<std::string> crashed(int diamonds) {
  return {"set pref diamond_count int " + std::to_string(diamonds),
          "press Main_A_startgame",
          "frames 1",
          "press Lvl_3",
          "frames 1",
          "wait 3.7",
          "expect scene GameIIScene3",
          "press ui_pause_move",
          "move Player 0 6 202",
          "frames 3",
          "expect active Panel_diamond yes"};
}

class BotRound : public testing_support::EngineTest,
                 public ::testing::WithParamInterface<PanelCase> {};

TEST_P(BotRound, AnswersThePanelAsAPlayerWould) {
  const PanelCase& c = GetParam();
  platform::ad_network::reset();
  platform::ad_network::set_fill(true);
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  std::ostringstream out;
  harness::PlayScript script(engine(), 60, out);
  ASSERT_EQ(script.run_lines(c.to_the_panel), 0) << out.str();
  harness::Bot bot(engine(), 60, out);
  // As in its round: a tap a frame until nothing asks (or a scene change ends the map).
  int asked = 0;
  for (int i = 0; i < 60 * 20; ++i) {
    const bool asking = bot.answer_panels();
    engine().frame(1.0 / 60);
    if (asking) ++asked;
    if (!asking && asked > 0) break;
  }
  EXPECT_GT(asked, 0);
  EXPECT_EQ(script.run_lines(c.afterwards), 0) << out.str();
}

INSTANTIATE_TEST_SUITE_P(
    Panels, BotRound,
    ::testing::Values(
        // The interstitial the gate shows is closed first, then a diamond pays the way.
        PanelCase{"GateWithDiamonds",
                  at_gate(2),
                  {"expect pref diamond_count 1", "expect timescale 1",
                   "expect active Panel_diamond no", "expect scene GameIIScene"}},
        // The video's diamond cannot pay this gate (its pay button stays hidden): with the
        // diamond earned, the player ends the game and comes back another time.
        PanelCase{"GateWithoutDiamonds",
                  at_gate(0),
                  {"expect pref diamond_count 1", "wait 3", "expect scene MainMenu"}},
        PanelCase{"CrashWithDiamonds",
                  crashed(2),
                  {"expect pref diamond_count 1", "expect timescale 1",
                   "expect text txt_life \"3\"", "expect active Panel_diamond no"}},
        // No diamond: a video for one, then a life to fly again.
        PanelCase{"CrashWithoutDiamonds",
                  crashed(0),
                  {"expect pref diamond_count 1", "expect text txt_life \"2\"",
                   "expect scene GameIIScene3"}}),
    [](const ::testing::TestParamInfo<PanelCase>& p) { return std::string(p.param.name); });

}  // namespace
