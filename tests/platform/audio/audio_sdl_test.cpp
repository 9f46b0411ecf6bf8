// The SDL2_mixer back end on SDL's dummy audio driver (which plays in real time into
// nothing, so this runs on machines without a sound card): sources driven through the
// frame loop reach the mixer's channels, and a missing device or clip never stops the game.
// Uses the committed sounds of assets/sounds/.
#include "platform/audio/audio_sdl.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

using platform::AudioSource;

// Waits (in real time, since that is how sound runs) until `done` holds; false if it did
// not within a generous limit.
bool within_seconds(double limit, const std::function<bool()>& done) {
  const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(limit * 1000);
  while (!done()) {
    if (SDL_GetTicks64() > end) return false;
    SDL_Delay(5);
  }
  return true;
}

int warnings_naming(const std::string& text) {
  int n = 0;
  for (const auto& l : platform::log::lines()) {
    n += l.level == platform::log::Level::Warning && l.text.find(text) != std::string::npos;
  }
  return n;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::log::set_echo(false);
    platform::log::clear();
    platform::set_audio_paused(false);
    ASSERT_TRUE(platform::open_sdl_audio());
    sdl = platform::sdl_audio();
    ASSERT_NE(sdl, nullptr);
    ASSERT_TRUE(engine.load_scene_from_json("GameIIScene", R"({"objects": [
      {"name": "obj_theme", "components": [
        {"type": "AudioSource", "clip": "theme_cave", "play_on_awake": true, "loop": true}]},
      {"name": "punch_Obj", "components": [{"type": "AudioSource", "clip": "punch"}]},
      {"name": "click_Obj", "components": [{"type": "AudioSource", "clip": "click"}]}
    ]})"));
    engine.frame(1.0 / 60);
  }
  void TearDown() override {
    platform::set_audio_paused(false);
    platform::close_sdl_audio();
    platform::log::set_echo(true);
  }
  AudioSource& source(const char* name) {
    return *engine.scene()->find_any(name)->get_component<AudioSource>();
  }

  platform::Engine engine;
  platform::SdlAudio* sdl = nullptr;
};

TEST_F(SdlAudioTest, ThemeLoopsOnItsOwnChannelWhileOneShotsComeAndGo) {
  AudioSource& theme = source("obj_theme");
  AudioSource& click = source("click_Obj");
  EXPECT_TRUE(theme.is_playing());
  EXPECT_LT(sdl->channel_of(theme.id()), platform::SdlAudio::loop_channels);
  EXPECT_EQ(sdl->mixer_volume(theme.id()), MIX_MAX_VOLUME);

  click.play();
  EXPECT_TRUE(click.is_playing());
  EXPECT_GE(sdl->channel_of(click.id()), platform::SdlAudio::loop_channels);
  EXPECT_TRUE(within_seconds(3, [&] { return !click.is_playing(); })) << "a one-shot ends";
  EXPECT_TRUE(theme.is_playing()) << "a loop does not";

  // Played again, a one-shot starts over; each clip was read from disk only once.
  click.play();
  EXPECT_TRUE(click.is_playing());
  EXPECT_EQ(sdl->loaded_clips(), 2u);

  theme.stop();
  EXPECT_FALSE(theme.is_playing());
  EXPECT_EQ(sdl->channel_of(theme.id()), -1);
}

TEST_F(SdlAudioTest, MuteAndVolumeSetTheChannelVolumeAndTheSoundGoesOn) {
  AudioSource& theme = source("obj_theme");
  const auto id = theme.id();
  theme.set_mute(true);
  EXPECT_EQ(sdl->mixer_volume(id), 0);
  EXPECT_TRUE(theme.is_playing());
  theme.set_volume(0.5f);
  EXPECT_EQ(sdl->mixer_volume(id), 0) << "still muted";
  theme.set_mute(false);
  EXPECT_EQ(sdl->mixer_volume(id), MIX_MAX_VOLUME / 2);
  // Written straight into the fields, caught by the next frame.
  theme.mute = true;
  engine.frame(1.0 / 60);
  EXPECT_EQ(sdl->mixer_volume(id), 0);
  // Started again while muted: starts muted.
  theme.play();
  EXPECT_TRUE(theme.is_playing());
  EXPECT_EQ(sdl->mixer_volume(id), 0);
}

TEST_F(SdlAudioTest, GlobalPauseHoldsEverySoundInPlace) {
  AudioSource& theme = source("obj_theme");
  AudioSource& punch = source("punch_Obj");
  AudioSource& click = source("click_Obj");
  punch.play();
  platform::set_audio_paused(true);
  EXPECT_TRUE(sdl->mixer_paused(theme.id()));
  EXPECT_TRUE(sdl->mixer_paused(punch.id()));
  // Started during the pause: starts paused, at full volume once heard.
  click.play();
  EXPECT_TRUE(sdl->mixer_paused(click.id()));
  EXPECT_EQ(sdl->mixer_volume(click.id()), MIX_MAX_VOLUME);
  SDL_Delay(600);  // longer than punch and click together
  EXPECT_TRUE(punch.is_playing()) << "paused, not over";
  EXPECT_TRUE(click.is_playing());
  EXPECT_TRUE(theme.is_playing());

  platform::set_audio_paused(false);
  EXPECT_FALSE(sdl->mixer_paused(theme.id()));
  EXPECT_FALSE(sdl->mixer_paused(click.id()));
  EXPECT_TRUE(within_seconds(3, [&] { return !punch.is_playing() && !click.is_playing(); }));
  EXPECT_TRUE(theme.is_playing());
}

TEST_F(SdlAudioTest, SoundsEndWithTheirScene) {
  source("punch_Obj").play();
  ASSERT_GE(Mix_Playing(-1), 2);
  ASSERT_TRUE(engine.load_scene_from_json("MainMenu", R"({"objects": []})"));
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SdlAudioTest, BurstOfOneShotsGivesWayOldestFirstAndNeverCutsTheTheme) {
  AudioSource& theme = source("obj_theme");
  std::vector<std::unique_ptr<AudioSource>> crowd;
  for (int i = 0; i < platform::SdlAudio::shot_channels + 5; ++i) {
    crowd.push_back(std::make_unique<AudioSource>());
    crowd.back()->clip = "theme_city";  // long enough to outlast the test
    crowd.back()->play();
  }
  EXPECT_TRUE(theme.is_playing());
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(crowd[i]->is_playing()) << "source " << i;
  for (std::size_t i = 5; i < crowd.size(); ++i) {
    EXPECT_TRUE(crowd[i]->is_playing()) << "source " << i;
  }
  // The first source lost its channel: changing its volume leaves the new owner alone.
  const int taken = sdl->channel_of(crowd[5]->id());
  crowd[0]->set_volume(0.0f);
  EXPECT_EQ(Mix_Volume(taken, -1), MIX_MAX_VOLUME);
}

TEST_F(SdlAudioTest, MissingClipWarnsOnceAndStopsWhatTheSourceWasPlaying) {
  AudioSource& punch = source("punch_Obj");
  AudioSource& click = source("click_Obj");
  punch.clip = "theme_menu";
  punch.play();
  ASSERT_TRUE(punch.is_playing());
  const int was_on = sdl->channel_of(punch.id());
  for (AudioSource* s : {&punch, &click, &punch}) {
    s->clip = "no_such_sound";
    s->play();
    EXPECT_FALSE(s->is_playing());
  }
  EXPECT_EQ(Mix_Playing(was_on), 0) << "the theme the source played before is not heard";
  EXPECT_EQ(warnings_naming("no_such_sound"), 1);
  EXPECT_TRUE(source("obj_theme").is_playing());
}

TEST(SdlAudioDevice, NoDeviceKeepsTheRecordingBackEnd) {
  platform::log::set_echo(false);
  platform::log::clear();
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(platform::open_sdl_audio());
  EXPECT_NE(platform::recording_audio(), nullptr);
  EXPECT_EQ(platform::sdl_audio(), nullptr);
  EXPECT_EQ(warnings_naming("No sound"), 1);
  platform::close_sdl_audio();  // nothing to close: harmless

  // A device that shows up later opens, and closing it brings the recording back end back.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_TRUE(platform::open_sdl_audio());
  EXPECT_TRUE(platform::open_sdl_audio()) << "opening twice";
  EXPECT_NE(platform::sdl_audio(), nullptr);
  platform::close_sdl_audio();
  EXPECT_NE(platform::recording_audio(), nullptr);
  platform::log::set_echo(true);
}

}  // namespace
