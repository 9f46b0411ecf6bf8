// What the player hears, recorded: SDL's disk audio driver writes the mixed output to a
// file in real time, so a cave fight played at its own pace (the theme, the hero's punches,
// the soldiers' hits landing together) can be measured sample by sample, and a tap on a
// button in the UI layer can be heard. Slow by nature: it plays a few seconds of sound.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "harness/play_script.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_sdl.h"
#include "platform/core/scene.h"
#include "platform/render/ui_view.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"

namespace {

// The device's output as floats in -1..1, whatever format it mixed in.
struct Recording {
  std::vector<float> samples;
  int frequency = 0, channels = 0;

  int clipped() const {
    int n = 0;
    for (float s : samples) n += std::fabs(s) >= 0.999f;
    return n;
  }
  float peak(std::size_t from = 0, std::size_t to = SIZE_MAX) const {
    float p = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i)
      p = std::max(p, std::fabs(samples[i]));
    return p;
  }
};

class DiskAudio : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    file_ = dir() / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    platform::set_audio_paused(false);
    ASSERT_TRUE(platform::open_sdl_audio());
    Uint16 format = 0;
    Mix_QuerySpec(&frequency_, &format, &channels_);
    format_ = format;
  }
  void TearDown() override {
    platform::close_sdl_audio();
    unsetenv("SDL_DISKAUDIOFILE");
    EngineTest::TearDown();
  }

  // Closes the device (which finishes the file) and reads what it wrote.
  Recording finish() {
    platform::close_sdl_audio();
    std::ifstream in(file_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Recording r;
    r.frequency = frequency_;
    r.channels = channels_;
    if (format_ == AUDIO_F32SYS) {
      r.samples.resize(bytes.size() / sizeof(float));
      std::memcpy(r.samples.data(), bytes.data(), r.samples.size() * sizeof(float));
    } else {
      std::vector<Sint16> s(bytes.size() / sizeof(Sint16));
      std::memcpy(s.data(), bytes.data(), s.size() * sizeof(Sint16));
      for (Sint16 v : s) r.samples.push_back(static_cast<float>(v) / 32767.0f);
    }
    return r;
  }

  // Frames of the engine at their real length, so the sound plays as it would.
  void real_frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
      engine().frame(0.02);
      SDL_Delay(20);
    }
  }

  std::filesystem::path file_;
  int frequency_ = 0, channels_ = 0;
  Uint16 format_ = 0;
};

TEST_F(DiskAudio, ACaveFightNeverClips) {
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  std::ostringstream out;
  harness::PlayScript script(engine(), 50, out);
  bool real_time = false;
  script.set_frame_runner([&](double dt) {
    engine().frame(dt);
    if (real_time) SDL_Delay(static_cast<Uint32>(dt * 1000));
  });
  // Into the cave, over the spawn points until soldiers come for the hero.
  ASSERT_EQ(script.run_lines(
                {"press lang_ENG", "wait 0.3", "press Main_A_startgame", "frames 1", "press Lvl_1",
                 "wait 6.4", "expect scene GameIIScene", "move Tarvosh 24 0 -29", "wait 0.3",
                 "move Tarvosh -6 0 -17", "wait 0.3", "move Tarvosh 16 0 -13", "wait 0.3",
                 "move Tarvosh 26 0 -3", "wait 0.3", "move Tarvosh 23.4 0 -10", "wait 1.5"}),
            0)
      << out.str();
  // The fight, in real time: punches as fast as the button allows while the soldiers hit
  // back, over the cave's theme.
  real_time = true;
  std::vector<std::string> fight;
  for (int i = 0; i < 16; ++i) {
    fight.push_back("press hand_attack");
    fight.push_back("wait 0.25");
  }
  ASSERT_EQ(script.run_lines(fight), 0) << out.str();

  const Recording r = finish();
  ASSERT_GT(r.samples.size(), static_cast<std::size_t>(r.frequency * r.channels * 3))
      << "seconds of sound were written";
  EXPECT_GT(r.peak(), 0.2f) << "the fight is heard";
  EXPECT_EQ(r.clipped(), 0);
}

TEST_F(DiskAudio, AButtonTapIsHeard) {
  load(R"({"objects": [{"name": "Canvas", "components": [
      {"type": "RectTransform", "width": 1280, "height": 720, "anchor": "stretch"}],
    "children": [{"name": "btn", "components": [
      {"type": "RectTransform", "x": 500, "y": 300, "width": 200, "height": 80},
      {"type": "Image"}, {"type": "Button"}]}]}]})");
  platform::render::UiView ui;
  ui.set_screen(platform::ui_screen(1920, 1080));
  real_frames(0.4);
  const std::size_t before = static_cast<std::size_t>(0.3 * frequency_ * channels_);
  ui.pointer_down(*engine().scene(), 0, {600, 340});
  ui.pointer_up(*engine().scene(), 0, {600, 340});
  real_frames(0.5);

  const Recording r = finish();
  ASSERT_GT(r.samples.size(), before);
  EXPECT_LT(r.peak(0, before), 0.001f) << "silence before the tap";
  EXPECT_GT(r.peak(before), 0.05f) << "the tap sound";
  EXPECT_EQ(r.clipped(), 0);
}

}  // namespace
