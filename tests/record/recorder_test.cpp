// The recorder against the replay: what changes inside a frame without the player, and would
// not change again when the recording plays, must still be in the recording.
#include <gtest/gtest.h>

#include <sstream>
#include <string_view>

#include "harness/play_script.h"
#include "harness/recorder.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/input/joystick.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

class RecorderTest : public testing_support::EngineTest {
 protected:
  // A tap on the first drawn button bound to the handler, as a finger makes it.
  bool tap(std::string_view handler) {
    platform::Button* found = nullptr;
    engine().scene()->for_each([&](platform::GameObject& o) {
      for (auto* b : o.get_components<platform::Button>()) {
        if (found == nullptr && o.active_in_hierarchy() && b->bound_to(handler)) found = b;
      }
    });
    return found != nullptr && found->click();
  }
};

// A finger on the joystick when the scene ends (a mission won mid-flight): the joystick lets go
// as it is destroyed, inside the frame. The replay's `stick` holds no joystick, so unless the
// recording says so the replay keeps pushing into the next scene.
TEST_F(RecorderTest, AJoystickLettingGoAsItsSceneEndsLetsGoOnReplay) {
  const auto file = dir() / "game.play";
  {
    platform::random().seed(7);  // as main does for the seed it writes
    harness::Recorder recorder(engine(), file, 7);
    ASSERT_TRUE(recorder.ok());
    recorder.start("MainMenu");
    ASSERT_NE(engine().scene(), nullptr);
    auto frame = [&] {
      recorder.before_frame(1.0 / 60);
      engine().frame(1.0 / 60);
      recorder.after_frame();
    };
    auto& pad = engine().scene()->create_object("pad").add_component<platform::VirtualJoystick>();
    pad.press(0, -50, 100);
    frame();
    ASSERT_TRUE(engine().input().touched());
    // The player starts mission 1 with his other hand: the scene goes at the end of the frame.
    ASSERT_TRUE(tap("Main_A_startgame"));
    frame();
    ASSERT_TRUE(tap("Lvl_1"));
    frame();
    ASSERT_NE(engine().scene()->name(), "MainMenu");
    ASSERT_FALSE(engine().input().touched()) << "the joystick lets go as its scene goes";
    frame();
    recorder.finish();
  }
  platform::Engine replay;
  std::ostringstream out;
  harness::PlayScript script(replay, 60, out);
  ASSERT_EQ(script.run_file(file), 0) << out.str();
  EXPECT_FALSE(replay.input().touched()) << out.str();
  EXPECT_EQ(replay.input().axis_vertical(), 0.0f);
}

}  // namespace
