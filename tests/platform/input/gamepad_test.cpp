// A game played with a pad alone, through SDL's virtual joystick (a game controller as SDL
// sees a real one, with the standard layout): the language chooser, the main menu and the
// level panel answered with the focus and A, then in the cave the stick walks, X punches,
// B pauses and A continues, and at a diamond gate the D-pad moves between the panel's
// buttons and A pays; on the carpet the stick steers and the shoulders and Y drive the
// speed controls. Headless: no window, the UI layer laid out at 1280x720.
#include "platform/input/gamepad.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "harness/play_script.h"
#include "platform/audio/audio.h"
#include "platform/core/scene.h"
#include "platform/render/ui_view.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

using platform::Gamepad;

class GamepadTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    platform::set_audio_backend(std::make_unique<platform::RecordingAudio>());
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    device_ = platform::attach_virtual_pad("Tarvosh test pad");
    ASSERT_GE(device_, 0) << SDL_GetError();
    ASSERT_TRUE(SDL_IsGameController(device_)) << "SDL maps a virtual pad like a real one";
    joystick_ = SDL_JoystickOpen(device_);
    ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    ui_.set_screen(platform::ui_screen(1280, 720));
    pad_ = std::make_unique<Gamepad>(engine(), ui_.pointers());
    script_ = std::make_unique<harness::PlayScript>(engine(), 60, out_);
    script_->set_frame_runner([this](double dt) {
      SDL_Event e;
      while (SDL_PollEvent(&e)) pad_->handle(e);
      pad_->update(dt);
      engine().frame(dt);
    });
  }
  void TearDown() override {
    script_.reset();
    pad_.reset();
    if (joystick_ != nullptr) SDL_JoystickClose(joystick_);
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    EngineTest::TearDown();
  }

  void run(const std::vector<std::string>& lines) {
    ASSERT_EQ(script_->run_lines(lines), 0) << out_.str();
  }
  // A button pressed for two frames and let go.
  void button(SDL_GameControllerButton b) {
    SDL_JoystickSetVirtualButton(joystick_, b, SDL_PRESSED);
    run({"frames 2"});
    SDL_JoystickSetVirtualButton(joystick_, b, SDL_RELEASED);
    run({"frames 1"});
  }
  void stick(float x, float y) {  // y up, as the game's axes
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX,
                               static_cast<Sint16>(std::lround(x * 32767)));
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY,
                               static_cast<Sint16>(std::lround(-y * 32767)));
  }
  std::string focused() const {
    const platform::GameObject* f = pad_->focused();
    return f != nullptr ? f->name : "(none)";
  }
  platform::Vec3 hero() {
    const platform::GameObject* h = engine().scene()->find("Tarvosh");
    return h != nullptr ? h->position() : platform::Vec3{};
  }

  int device_ = -1;
  SDL_Joystick* joystick_ = nullptr;
  platform::render::UiView ui_;
  std::unique_ptr<Gamepad> pad_;
  std::ostringstream out_;
  std::unique_ptr<harness::PlayScript> script_;
};

TEST_F(GamepadTest, WalksPunchesAndAnswersAGatePanel) {
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  run({"frames 2"});
  EXPECT_EQ(pad_->connected(), 1);

  // The menus: each panel starts on its first button; A presses it.
  run({"expect active lang_panel yes"});
  EXPECT_EQ(pad_->mode(), Gamepad::Mode::Menu);
  EXPECT_EQ(focused(), "btn_lang_ENG");
  button(SDL_CONTROLLER_BUTTON_A);
  run({"frames 2", "expect active lang_panel no"});
  EXPECT_EQ(focused(), "btn_play");
  EXPECT_EQ(ui_.pad_focus(), pad_->focused()) << "the focus frame is drawn on it";
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_NE(focused(), "btn_play") << "the D-pad moves the focus";
  button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(focused(), "btn_play");
  button(SDL_CONTROLLER_BUTTON_A);
  run({"frames 2", "expect active lvlpanel yes"});
  EXPECT_EQ(focused(), "btn_lvl_1");
  button(SDL_CONTROLLER_BUTTON_A);
  run({"wait 6.5", "expect scene GameIIScene", "expect state GAME_STARTED true"});

  // On foot: the stick walks the hero.
  EXPECT_EQ(pad_->mode(), Gamepad::Mode::Walk);
  EXPECT_EQ(ui_.pad_focus(), nullptr) << "no focus frame over the game";
  const platform::Vec3 from = hero();
  stick(0, 1);
  run({"wait 1"});
  EXPECT_TRUE(engine().input().axis_key_held());
  EXPECT_GT(engine().input().axis_vertical(), 0.9f);
  stick(0, 0);
  run({"frames 2"});
  EXPECT_FALSE(engine().input().axis_key_held()) << "the stick let go stops the hero";
  EXPECT_EQ(engine().input().axis_vertical(), 0.0f);
  const platform::Vec3 to = hero();
  EXPECT_GT(std::hypot(to.x - from.x, to.z - from.z), 1.0f) << "the hero walked";

  // X punches (the punch button's handler, its sound and the swing).
  run({"wait 0.5"});
  button(SDL_CONTROLLER_BUTTON_X);
  run({"frames 2", "expect played punch_sound 1", "expect clip Tarvosh \"attack 3 big\"",
       "wait 2.5"});

  // B is the back key: the pause menu, on its first button; A continues.
  button(SDL_CONTROLLER_BUTTON_B);
  run({"frames 1", "expect active pausepanel yes", "expect timescale 0"});
  EXPECT_EQ(pad_->mode(), Gamepad::Mode::Menu);
  EXPECT_EQ(focused(), "btncontinue");
  button(SDL_CONTROLLER_BUTTON_A);
  run({"frames 1", "expect active pausepanel no", "expect timescale 1"});

  // A diamond gate: its panel takes the pad; the D-pad goes down its buttons and back up,
  // and A pays.
  run({"move-to Tarvosh DiamondGates/DiamondGate_1", "frames 3", "expect active Panel_diamond yes",
       "expect timescale 0"});
  EXPECT_EQ(pad_->mode(), Gamepad::Mode::Menu);
  EXPECT_EQ(focused(), "btnpay");
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "btnmorediamond");
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "btnendgame");
  button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(focused(), "btnendgame") << "nothing further down";
  button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  button(SDL_CONTROLLER_BUTTON_DPAD_UP);
  EXPECT_EQ(focused(), "btnpay");
  button(SDL_CONTROLLER_BUTTON_A);
  run({"frames 1", "expect active Panel_diamond no", "expect timescale 1",
       "expect pref diamond_count 9"});
  EXPECT_EQ(pad_->mode(), Gamepad::Mode::Walk);
}

// On the carpet: the stick steers, the shoulders step the speed slider, Y stops and starts.
TEST_F(GamepadTest, FliesTheCarpet) {
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  run({"set pref diamond_count int 1", "press lang_ENG", "frames 1", "press Main_A_startgame",
       "frames 1", "press Lvl_3", "frames 1", "wait 3.7", "expect scene GameIIScene3",
       "expect state GAME_STARTED true", "slide sliderUI 2"});
  EXPECT_EQ(pad_->mode(), Gamepad::Mode::Walk);
  stick(-1, 0.5f);
  run({"frames 3"});
  EXPECT_LT(engine().input().axis_horizontal(), -0.85f);
  EXPECT_GT(engine().input().axis_vertical(), 0.4f);
  stick(0, 0);
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  run({"expect field sliderUI value 4"});
  button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  run({"expect field sliderUI value 3"});
  button(SDL_CONTROLLER_BUTTON_Y);
  run({"frames 1", "expect field Player is_pause true"});
  button(SDL_CONTROLLER_BUTTON_Y);
  run({"frames 1", "expect field Player is_pause false"});
}

TEST_F(GamepadTest, APadUnpluggedLetsGoOfTheStick) {
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  run({"load GameIIScene", "frames 2", "expect scene GameIIScene"});
  stick(0.7f, 0);
  run({"frames 2"});
  EXPECT_TRUE(engine().input().axis_key_held());
  EXPECT_GT(engine().input().axis_horizontal(), 0.5f);
  SDL_JoystickClose(joystick_);
  joystick_ = nullptr;
  ASSERT_EQ(SDL_JoystickDetachVirtual(device_), 0);
  device_ = -1;
  run({"frames 2"});
  EXPECT_EQ(pad_->connected(), 0);
  EXPECT_FALSE(engine().input().axis_key_held());
  EXPECT_EQ(engine().input().axis_horizontal(), 0.0f);
}

}  // namespace
