// The play script's pad: each `pad` word is one press, however close the presses come (a
// real pad reports every press and release, so two presses a frame apart, or in one frame,
// are two). At a diamond gate's panel two presses down go from "Pay a Diamond" to
// "End Game", and A there ends the game.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "harness/play_script.h"
#include "platform/audio/audio.h"
#include "support/fixture.h"

namespace {

using PlayScriptPad = testing_support::EngineTest;

TEST_F(PlayScriptPad, PressesCountOneEachHoweverClose) {
  struct Case {
    const char* what;
    std::vector<std::string> presses;
  };
  const Case cases[] = {
      {"a frame apart", {"pad down", "frames 1", "pad down", "frames 1"}},
      {"in one frame", {"pad down", "pad down", "frames 1"}},
      {"held apart", {"pad down", "frames 3", "pad down", "frames 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    platform::set_audio_backend(std::make_unique<platform::RecordingAudio>());
    std::ostringstream out;
    harness::PlayScript script(engine(), 60, out);
    std::vector<std::string> lines = {"set pref diamond_count int 5",
                                      "load GameIIScene",
                                      "wait 6.5",
                                      "expect state GAME_STARTED true",
                                      "move-to Tarvosh DiamondGates/DiamondGate_1",
                                      "frames 3",
                                      "expect active btnpay yes"};
    lines.insert(lines.end(), c.presses.begin(), c.presses.end());
    for (const char* l : {"pad a", "frames 1", "expect active offervideopanel no",
                          "expect state SceneMovement From_Levels_to_MainMenu_EndedByUser"}) {
      lines.emplace_back(l);
    }
    EXPECT_EQ(script.run_lines(lines), 0) << out.str();
  }
}

}  // namespace
