// The SDL2_mixer back end of the audio layer, the one the window build plays sounds through.
// Each source plays on a mixer channel of its own: looping ones (the themes) on channels kept
// for them, one-shots on the rest. Clips are assets/sounds/<clip>.wav or .ogg, loaded once
// and kept (long ones only while something plays them).
// Leans on audio.h (the AudioBackend interface and the recording back end) and SDL2_mixer.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/audio/audio_mix.h"

struct Mix_Chunk;

namespace platform {

// Opens the sound device and puts the SDL back end in use (told the current engine-wide
// pause). Without a usable device it logs a warning, keeps the recording back end and
// returns false; the game runs on silently. Opening twice is harmless.
bool open_sdl_audio();
// Stops every sound, puts a fresh recording back end in use and closes the device.
// Harmless when the device is not open.
void close_sdl_audio();

class SdlAudio : public AudioBackend {
 public:
  // Channels kept for looping sounds, so that a burst of one-shots never cuts the music.
  static constexpr int loop_channels = 4;
  static constexpr int shot_channels = 28;
  // The mix never clips: each clip is loaded at `headroom` of its level, and the output goes
  // through a limiter that gives back `makeup_gain`, holds peaks to `limiter_knee` and bends
  // whatever still gets through softly towards `limiter_ceiling` (of full scale). The loop
  // channels duck under one-shots that ask for it. The figures are audio_mix.h's, which the
  // offline mixdown of recorded runs uses too.
  static constexpr float headroom = mix::headroom;
  static constexpr float makeup_gain = mix::makeup_gain;
  static constexpr float limiter_knee = mix::limiter_knee;
  static constexpr float limiter_ceiling = mix::limiter_ceiling;

  // Needs the mixer open (open_sdl_audio does both).
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(const PlayRequest& request) override;
  void stop(AudioSourceId source) override;
  void set_muted(AudioSourceId source, bool muted) override;
  void set_volume(AudioSourceId source, float volume) override;
  void set_paused_all(bool paused) override;
  bool is_playing(AudioSourceId source) const override;
  void release(AudioSourceId source) override;

  // What the mixer itself holds for a source, for tests and diagnostics: its channel
  // (-1 when it has none), the channel's volume (0-128, -1 without a channel) and whether
  // the channel is paused.
  int channel_of(AudioSourceId source) const;
  int mixer_volume(AudioSourceId source) const;
  bool mixer_paused(AudioSourceId source) const;
  std::size_t loaded_clips() const;

 private:
  struct Voice {
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool muted = false;
    bool playing = false;  // asked to play and not stopped since
    int channel = -1;
    unsigned long started = 0;  // play order, to give up the oldest one-shot first
  };

  Mix_Chunk* chunk(const PlayRequest& request);
  void forget_long_clips();
  int owned_channel(AudioSourceId source) const;
  int free_channel(bool loop);
  void drop_channel(AudioSourceId source);
  int channel_volume(const Voice& v) const;

  std::map<AudioSourceId, Voice> voices_;
  std::vector<AudioSourceId> holder_;          // per channel, the source using it (0: none)
  std::map<std::string, Mix_Chunk*> chunks_;   // by file path; null when it did not load
  std::set<std::string, std::less<>> warned_;  // clip names already warned about
  unsigned long plays_ = 0;
  bool paused_ = false;
  bool warned_full_ = false;
};

// The SDL back end if it is the one in use, else null.
SdlAudio* sdl_audio();

}  // namespace platform
