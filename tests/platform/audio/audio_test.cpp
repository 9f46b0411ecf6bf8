// Audio sources through the real frame loop against the recording back end: theme music
// that starts by itself and loops, one-shots that restart and end, mute, the engine-wide
// pause, sources ending with their scene, and sound lengths read from WAV files.
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using platform::AudioEvent;
using platform::AudioSource;

// Each test starts from a scene with a looping theme that plays by itself and a punch source that
// waits to be told, and reads the result from the recording back end's events and audible sounds.
// The back end and the pause flag live outside the engine, so SetUp puts both into a known state.
class AudioTest : public ::testing::Test {
 protected:
  // The back end goes in before the scene is loaded, because the theme plays as soon as it loads
  // and its Play event must land in the new recorder. The log is emptied so that a test can count
  // warnings.
  void SetUp() override {
    platform::log::set_echo(false);
    platform::log::clear();
    platform::set_audio_backend(std::make_unique<platform::RecordingAudio>());
    platform::set_audio_paused(false);
    rec = platform::recording_audio();
    ASSERT_NE(rec, nullptr);
    // A fixed length keeps the timings below independent of the real punch sound.
    rec->set_clip_length("punch", 0.5);
    rec->clear();
    load();
  }
  void TearDown() override { platform::set_audio_paused(false); }

  void load(const std::string& scene = "GameIIScene") {
    ASSERT_TRUE(engine.load_scene_from_json(scene, R"({"objects": [
      {"name": "obj_theme", "components": [
        {"type": "AudioSource", "clip": "theme", "play_on_awake": true, "loop": true}]},
      {"name": "punch_Obj", "components": [{"type": "AudioSource", "clip": "punch"}]}
    ]})"));
  }
  // The lookup is unchecked, so the name must exist in the current scene, and the reference is
  // good only until that scene is replaced.
  AudioSource& source(const char* name) {
    return *engine.scene()->find_any(name)->get_component<AudioSource>();
  }
  void seconds(double s) {
    // Rounding to the nearest frame keeps floating point from dropping one: 0.4 s gives 24 frames
    // and 1.0 / 60 gives 1.
    for (int i = 0, n = static_cast<int>(std::lround(s * 60)); i < n; ++i) {
      engine.frame(1.0 / 60.0);
    }
  }
  // The result is a copy in recording order, so a test can index it and go on playing sounds.
  std::vector<AudioEvent> events(AudioEvent::Kind kind) const {
    std::vector<AudioEvent> out;
    for (const AudioEvent& e : rec->recorded_events()) {
      if (e.kind == kind) out.push_back(e);
    }
    return out;
  }

  platform::Engine engine;
  platform::RecordingAudio* rec = nullptr;
};

TEST_F(AudioTest, ThemePlaysOnStartAndLoops) {
  seconds(10);
  EXPECT_TRUE(rec->was_played("theme"));
  EXPECT_FALSE(rec->was_played("punch"));
  EXPECT_TRUE(source("obj_theme").is_playing());
  EXPECT_TRUE(rec->is_audible("theme"));
  // A single Play event after 600 frames means that looping goes on under the first play instead
  // of being recorded as new ones. Its time is 0.0 because the theme starts before any frame has
  // run.
  const auto plays = events(AudioEvent::Kind::Play);
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_DOUBLE_EQ(plays[0].game_time, 0.0);
}

TEST_F(AudioTest, OneShotRestartsFromTheStartAndEnds) {
  AudioSource& punch = source("punch_Obj");
  punch.play();
  seconds(0.4);
  EXPECT_TRUE(punch.is_playing());
  punch.play();  // again before the end: heard from the start
  // 0.8 s have now passed since the first play, more than the 0.5 s clip, so only a restart can
  // explain that it still sounds. The next 0.2 s bring the second play to 0.6 s, past its end.
  seconds(0.4);
  EXPECT_TRUE(punch.is_playing()) << "the second play started the sound over";
  seconds(0.2);
  EXPECT_FALSE(punch.is_playing());
  EXPECT_FALSE(rec->is_audible("punch"));
  const auto plays = events(AudioEvent::Kind::Play);
  ASSERT_EQ(plays.size(), 3u);  // theme, punch, punch
  EXPECT_NEAR(plays[2].game_time - plays[1].game_time, 0.4, 1e-6);

  // Sound runs on real time: a frozen game does not hold a one-shot forever.
  engine.set_time_scale(0);
  punch.play();
  seconds(0.6);
  EXPECT_FALSE(punch.is_playing());
  // The game clock moved 0.4 + 0.2 s after the second punch and then froze, so this play is
  // stamped 0.6 s later although the sound itself ran out in real time.
  EXPECT_NEAR(events(AudioEvent::Kind::Play).back().game_time, plays[2].game_time + 0.6, 1e-6);
}

TEST_F(AudioTest, MutedSoundKeepsGoingUnheard) {
  AudioSource& theme = source("obj_theme");
  seconds(0.5);
  theme.set_mute(true);
  EXPECT_TRUE(theme.muted());
  EXPECT_TRUE(theme.is_playing());
  EXPECT_FALSE(rec->is_audible("theme"));
  ASSERT_EQ(events(AudioEvent::Kind::Mute).size(), 1u);
  EXPECT_NEAR(events(AudioEvent::Kind::Mute)[0].game_time, 0.5, 1e-6);
  // A mute written straight into the field is caught by the next frame.
  theme.mute = false;
  seconds(1.0 / 60);
  EXPECT_TRUE(rec->is_audible("theme"));
  EXPECT_EQ(events(AudioEvent::Kind::Unmute).size(), 1u);
  // A muted source that plays again stays muted.
  theme.set_mute(true);
  theme.play();
  EXPECT_TRUE(events(AudioEvent::Kind::Play).back().muted);
  EXPECT_FALSE(rec->is_audible("theme"));
}

TEST_F(AudioTest, GlobalPauseSilencesEverythingAndHoldsItsPlace) {
  AudioSource& punch = source("punch_Obj");
  seconds(0.1);
  punch.play();
  // These 0.2 s count towards the 0.5 s clip and the 2 s of pause do not. After the resume 0.25 s
  // bring it to 0.45 s, and the last 0.1 s to 0.55 s, past the end.
  seconds(0.2);
  platform::set_audio_paused(true);
  EXPECT_TRUE(platform::audio_paused());
  EXPECT_TRUE(rec->audible_now().empty());
  seconds(2.0);
  EXPECT_TRUE(punch.is_playing()) << "paused, not over";
  EXPECT_TRUE(source("obj_theme").is_playing());
  // A sound started during the pause is recorded as paused and heard only after it.
  AudioSource& theme = source("obj_theme");
  theme.play();
  EXPECT_TRUE(events(AudioEvent::Kind::Play).back().paused);
  EXPECT_FALSE(rec->is_audible("theme"));

  platform::set_audio_paused(false);
  EXPECT_TRUE(rec->is_audible("theme"));
  EXPECT_TRUE(rec->is_audible("punch"));
  seconds(0.25);
  EXPECT_TRUE(punch.is_playing()) << "0.45 s of 0.5 s heard";
  seconds(0.1);
  EXPECT_FALSE(punch.is_playing());
  EXPECT_EQ(events(AudioEvent::Kind::PauseAll).size(), 1u);
  EXPECT_EQ(events(AudioEvent::Kind::ResumeAll).size(), 1u);
}

TEST_F(AudioTest, SoundsEndWithTheirScene) {
  source("punch_Obj").play();
  seconds(0.1);
  load("MainMenu");
  // The old scene's theme and punch are released, one event each.
  EXPECT_EQ(events(AudioEvent::Kind::Release).size(), 2u);
  // The new scene's theme is the only sound left.
  const auto audible = rec->audible_now();
  ASSERT_EQ(audible.size(), 1u);
  // Both scenes have a theme with the same clip name, so only the source id tells the new one from
  // the old.
  EXPECT_EQ(audible[0].source, source("obj_theme").id());
}

TEST_F(AudioTest, SourceWithoutAUsableClipWarnsOnce) {
  AudioSource& punch = source("punch_Obj");
  // Three failed plays share one warning, even though the clip changes from an empty name to a
  // path that leaves the sound folder.
  for (const char* clip : {"", "", "../secret"}) {
    punch.clip = clip;
    punch.play();
  }
  EXPECT_FALSE(punch.is_playing());
  EXPECT_EQ(events(AudioEvent::Kind::Play).size(), 1u) << "only the theme";
  int warnings = 0;
  for (const auto& l : platform::log::lines())
    warnings += l.text.find("punch_Obj") != std::string::npos;
  EXPECT_EQ(warnings, 1);
}

TEST_F(AudioTest, LengthOfAOneShotComesFromItsWavFile) {
  const auto old_dir = platform::asset_dir();
  const auto dir = std::filesystem::temp_directory_path() / "tarvosh_audio_test";
  std::filesystem::create_directories(dir / "sounds");
  {
    // 0.25 s of 16-bit mono silence at 8 kHz.
    const std::uint32_t rate = 8000, bytes = 4000;
    // The enclosing block closes the stream before the clip is played, so the whole file is on
    // disk by then.
    std::ofstream f(dir / "sounds" / "probe_tone.wav", std::ios::binary);
    // The bytes go out as they lie in memory, which is the order WAV expects on a little-endian
    // machine.
    auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk, 8 of data header,
    // then the samples.
    u32(36 + bytes);
    f << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: 8000 * 2 = 16000, so the 4000 data bytes last 0.25 s.
    u32(rate * 2);
    u16(2);
    u16(16);
    f << "data";
    u32(bytes);
    f << std::string(bytes, '\0');
  }
  platform::set_asset_dir(dir);
  AudioSource& punch = source("punch_Obj");
  punch.clip = "probe_tone";
  punch.play();
  // The folder can go before the wait because the length is taken while play() runs.
  platform::set_asset_dir(old_dir);
  std::filesystem::remove_all(dir);
  seconds(0.2);
  EXPECT_TRUE(punch.is_playing());
  seconds(0.1);
  EXPECT_FALSE(punch.is_playing()) << "the WAV's 0.25 s, not the 1 s default";
}

}  // namespace
