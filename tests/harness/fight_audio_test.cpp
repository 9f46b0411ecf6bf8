// What the player hears, recorded: SDL's disk audio driver writes the mixed output to a
// file in real time, so a cave fight played at its own pace (the theme, the hero's punches,
// the soldiers' hits landing together) can be measured sample by sample, and a tap on a
// button in the UI layer can be heard. Slow by nature: it plays a few seconds of sound.
// The same fight played headless on the recording back end is rendered offline the way
// the mixer plays it (audio_mix.h), to measure every punch against the music around it.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "harness/play_script.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mix.h"
#include "platform/audio/audio_sdl.h"
#include "platform/core/assets.h"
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

// Into the cave, over the spawn points until soldiers come for the hero.
const std::vector<std::string> kIntoTheCave = {"press lang_ENG",
                                               "wait 0.3",
                                               "press Main_A_startgame",
                                               "frames 1",
                                               "press Lvl_1",
                                               "wait 6.4",
                                               "expect scene GameIIScene",
                                               "move Tarvosh 24 0 -29",
                                               "wait 0.3",
                                               "move Tarvosh -6 0 -17",
                                               "wait 0.3",
                                               "move Tarvosh 16 0 -13",
                                               "wait 0.3",
                                               "move Tarvosh 26 0 -3",
                                               "wait 0.3",
                                               "move Tarvosh 23.4 0 -10",
                                               "wait 1.5"};

// Punches pressed every `gap` seconds while the soldiers hit back (a press during a punch's
// swing does nothing).
std::vector<std::string> fight_lines(int punches, double gap = 0.25) {
  std::vector<std::string> fight;
  for (int i = 0; i < punches; ++i) {
    fight.push_back("press hand_attack");
    fight.push_back("wait " + std::to_string(gap));
  }
  return fight;
}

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
  ASSERT_EQ(script.run_lines(kIntoTheCave), 0) << out.str();
  // The fight, in real time, over the cave's theme.
  real_time = true;
  ASSERT_EQ(script.run_lines(fight_lines(16)), 0) << out.str();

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

// Every punch of a cave fight peaks at least 8 dB above the music around it (the theme as
// heard alone, half a second either side), with the soldiers hitting back; the music ducks
// under each one; nothing clips.
// The mixer itself ducks the music: under a hit played very softly (its own sound far
// under the music) a steady looping tone drops by the duck, and comes back after it. Where
// in the file the hit starts is the file's length when it is played (the driver writes as
// it mixes). The tone and a copy of the hit sit in an asset folder of the test's own.
TEST_F(DiskAudio, TheMusicDucksUnderAHit) {
  const std::filesystem::path assets = dir() / "assets";
  std::filesystem::create_directories(assets / "sounds");
  std::vector<float> tone(44100 * 2 * 2);  // 2 s of 441 Hz, a whole number of cycles
  for (std::size_t f = 0; f < tone.size() / 2; ++f) {
    tone[2 * f] = tone[2 * f + 1] =
        0.3f * static_cast<float>(std::sin(2 * M_PI * 441.0 * f / 44100));
  }
  ASSERT_TRUE(platform::mix::write_wav(assets / "sounds/tone.wav", tone, 44100, 2));
  std::filesystem::copy_file(platform::asset_path("sounds/soldier_punch.wav"),
                             assets / "sounds/soldier_punch.wav");
  struct Restore {  // the shipped folder comes back however the test ends
    std::filesystem::path dir = platform::asset_dir();
    ~Restore() { platform::set_asset_dir(dir); }
  } restore;
  platform::set_asset_dir(assets);
  load(R"({"objects": [
    {"name": "obj_theme", "components": [
      {"type": "AudioSource", "clip": "tone", "play_on_awake": true, "loop": true}]},
    {"name": "hit", "components": [
      {"type": "AudioSource", "clip": "soldier_punch", "volume": 0.02, "duck_music": 0.3}]}]})");
  real_frames(1.0);
  std::error_code ec;
  const std::uintmax_t written = std::filesystem::file_size(file_, ec);
  ASSERT_FALSE(ec);
  engine().scene()->find_any("hit")->get_component<platform::AudioSource>()->play();
  real_frames(1.5);
  const Recording r = finish();
  const int frame_bytes = channels_ * (format_ == AUDIO_F32SYS ? 4 : 2);
  const auto at = static_cast<double>(written / frame_bytes) / frequency_;
  auto level = [&](double from, double to) {
    const auto a = static_cast<std::size_t>(from * frequency_) * channels_;
    const auto b =
        std::min(static_cast<std::size_t>(to * frequency_) * channels_, r.samples.size());
    double power = 0;
    for (std::size_t i = a; i < b; ++i) power += static_cast<double>(r.samples[i]) * r.samples[i];
    return 10 * std::log10(
                    std::max(power / static_cast<double>(std::max<std::size_t>(b - a, 1)), 1e-12));
  };
  // A device buffer (23 ms) may pass between the call and the hit; its 0.42 s end by 0.45 s,
  // and the music is back within a second of that.
  const double before = level(at - 0.6, at - 0.05), under = level(at + 0.1, at + 0.35);
  const double after = level(at + 1.3, at + 1.45);
  EXPECT_NEAR(under - before, 20 * std::log10(0.3), 2.0)
      << "the tone before the hit " << before << " dB, under it " << under << " dB";
  EXPECT_NEAR(after, before, 1.0) << "and back after it";
}

using RecordedAudio = testing_support::EngineTest;

TEST_F(RecordedAudio, EveryPunchStandsOutOverTheMusic) {
  platform::set_audio_backend(std::make_unique<platform::RecordingAudio>());
  platform::RecordingAudio* rec = platform::recording_audio();
  ASSERT_NE(rec, nullptr);
  ASSERT_TRUE(engine().load_scene_now("MainMenu"));
  std::ostringstream out;
  harness::PlayScript script(engine(), 50, out);
  ASSERT_EQ(script.run_lines({"seed 7"}), 0) << out.str();
  ASSERT_EQ(script.run_lines(kIntoTheCave), 0) << out.str();
  // The first soldier comes into contact; then one press as each swing ends, and a punch
  // lands when a soldier stands in reach as it is thrown.
  ASSERT_EQ(script.run_lines({"wait-near Pirate2 Tarvosh 1.3 10"}), 0) << out.str();
  const double fight_from = engine().real_time();
  std::vector<double> landed;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(script.run_lines({"press hand_attack", "frames 2"}), 0) << out.str();
    const platform::GameObject* hero = engine().scene()->find("Tarvosh");
    ASSERT_NE(hero, nullptr);
    bool in_reach = false;
    for (const platform::GameObject* s : engine().scene()->find_all_with_tag("Enemy")) {
      const platform::Vec3 d = s->position() - hero->position();
      in_reach = in_reach || std::hypot(d.x, d.z) < 1.6f;
    }
    if (in_reach) landed.push_back(engine().real_time());
    ASSERT_EQ(script.run_lines({"wait 2.4"}), 0) << out.str();
  }
  ASSERT_GE(landed.size(), 3u) << "punches landed on a soldier";

  const auto& events = rec->recorded_events();
  const int rate = 44100;
  const double end = engine().real_time();
  const std::vector<float> heard = platform::mix::mixdown(events, {}, end);
  platform::mix::MixdownDef music_only;
  music_only.shots = false;
  music_only.duck = false;
  const std::vector<float> music = platform::mix::mixdown(events, music_only, end);
  platform::mix::MixdownDef ducked_music = music_only;
  ducked_music.duck = true;
  const std::vector<float> ducked = platform::mix::mixdown(events, ducked_music, end);
  ASSERT_EQ(heard.size(), music.size());

  auto peak = [&](const std::vector<float>& s, double from, double to) {
    const auto a = static_cast<std::size_t>(std::max(from, 0.0) * rate) * 2;
    const auto b = std::min(static_cast<std::size_t>(to * rate) * 2, s.size());
    float p = 0;
    for (std::size_t i = a; i < b; ++i) p = std::max(p, std::fabs(s[i]));
    return p;
  };
  auto db = [](float a, float b) {
    return 20 * std::log10(std::max(a, 1e-6f) / std::max(b, 1e-6f));
  };

  int punches = 0, hits = 0, measured = 0;
  float worst = 100;
  std::ostringstream figures;
  for (const auto& e : events) {
    if (e.kind != platform::AudioEvent::Kind::Play || e.real_time < fight_from - 3) continue;
    if (e.clip == "soldier_punch") ++hits;
    if (e.clip != "punch") continue;
    ++punches;
    const double t = e.real_time;
    // The sound starts as the swing does, a frame or two before the check above.
    const bool lands = std::any_of(landed.begin(), landed.end(),
                                   [&](double at) { return at >= t && at - t < 0.1; });
    if (!lands) continue;
    const float over = db(peak(heard, t, t + 0.3), peak(music, t - 0.5, t + 0.5));
    ++measured;
    worst = std::min(worst, over);
    figures << " " << std::lround(over * 10) / 10.0;
    EXPECT_GE(over, 8.0f) << "the punch at " << t << " s";
    // Under the punch's thud the music is down by the duck.
    EXPECT_LT(db(peak(ducked, t + 0.1, t + 0.25), peak(music, t + 0.1, t + 0.25)), -6.0f)
        << "the music ducks under the punch at " << t << " s";
  }
  EXPECT_EQ(punches, 10) << "every press as a swing ends throws a punch";
  EXPECT_EQ(measured, static_cast<int>(landed.size()));
  EXPECT_GE(hits, 1) << "the soldiers hit back";
  EXPECT_LT(peak(heard, 0, 1e9), 0.999f) << "the mix never clips";
  std::cout << "punches " << punches << ", hits " << hits << " (" << measured
            << " landed), each landed punch over the music (dB):" << figures.str() << "; the least "
            << worst << " dB" << std::endl;
}

}  // namespace
