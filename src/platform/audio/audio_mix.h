// The mixing pieces both back ends share, so that what the recording back end renders is
// what SDL2_mixer plays: the headroom every clip is loaded with, the music's duck under
// hits, the output limiter, sound files decoded to float, and an offline mixdown of a
// recorded run (tests measure it; --audio-out writes it to a WAV).
// Leans on audio.h (the recorded events), SDL's WAV loader and audio streams, libvorbisfile.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/audio/audio.h"

namespace platform::mix {

// Each clip is loaded at `headroom` of its level, so that a few at full volume add up
// below full scale; the limiter gives back `makeup_gain`, holds peaks to `limiter_knee`
// and bends whatever still gets through softly towards `limiter_ceiling` (of full scale).
inline constexpr float headroom = 0.5f;
inline constexpr float makeup_gain = 1.8f;
inline constexpr float limiter_knee = 0.8f;
inline constexpr float limiter_ceiling = 0.97f;
// The music (every looping sound) falls to a one-shot's `duck` level within
// `duck_attack` seconds of its start, stays there while it plays, and comes back over
// `duck_release` seconds after it ends.
inline constexpr float duck_attack = 0.008f;
inline constexpr float duck_release = 0.25f;

// The output limiter: a gain that drops at once when the mix would go over the knee and
// recovers over a fifth of a second, then a soft knee that can never reach full scale.
class Limiter {
 public:
  explicit Limiter(int frequency = 44100);
  // Interleaved frames in place.
  void run(float* samples, int frames, int channels);

 private:
  float gain_ = 1;
  float release_ = 0;
};

// The level the music is held at, one frame at a time: towards `depth` while a ducking
// one-shot plays, back to 1 when none does.
class Ducker {
 public:
  explicit Ducker(int frequency = 44100);
  float next(float depth);  // depth 1: nothing ducks
  float gain() const { return gain_; }

 private:
  float gain_ = 1;
  float attack_ = 0, release_ = 0;
};

// A sound file as interleaved float frames at the given rate and channel count.
struct Decoded {
  int frequency = 0;
  int channels = 0;
  std::vector<float> samples;
  std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double seconds() const { return frequency > 0 ? static_cast<double>(frames()) / frequency : 0; }
};

// Reads a WAV (SDL's loader) or an Ogg Vorbis file (libvorbisfile) and converts it (SDL's
// audio stream) to `frequency` Hz and `channels`; 0 keeps the file's own. False with a
// reason when it cannot be read.
bool decode(const std::filesystem::path& file, Decoded& out, std::string& error, int frequency = 0,
            int channels = 0);
// The length of a sound file without decoding it all (0 when it cannot be read).
double file_seconds(const std::filesystem::path& file);

// What to render from a recorded run.
struct MixdownDef {
  int frequency = 44100;  // stereo at this rate
  bool loops = true;      // the music and other looping sounds
  bool shots = true;      // the one-shots
  bool duck = true;       // the music's duck under hits
  bool limit = true;      // the output limiter (with its make-up gain)
};

// Renders the recorded events (real time on the engine's clock) the way the SDL back end
// mixes them: each clip at headroom and its source's volume, muted ones silent, the
// engine-wide pause holding everything in place, loops ducked under one-shots that ask
// for it, the limiter last. Sounds are read from `sounds` (the asset folder's by default)
// once each. Returns interleaved stereo frames from real time 0 to the last event (or
// `until`, when later).
std::vector<float> mixdown(const std::vector<AudioEvent>& events, const MixdownDef& def = {},
                           double until = 0);

// Writes interleaved float frames as a 16-bit WAV; false when the file cannot be written.
bool write_wav(const std::filesystem::path& file, const std::vector<float>& samples, int frequency,
               int channels);

}  // namespace platform::mix
