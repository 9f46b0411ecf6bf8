// Mixing pieces shared by the SDL2_mixer back end and the offline mixdown of recorded runs.
#include "platform/audio/audio_mix.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "platform/core/assets.h"

namespace platform::mix {
namespace {

// Share of the remaining gap to close on each frame so that about 63% (1 - 1/e) of it is gone
// after the given seconds. For 0.008 s at 44100 Hz that is 352.8 frames and a share of about
// 0.0028. A frequency below 1 counts as 1, which avoids dividing by zero.
float per_frame(float seconds, int frequency) {
  return 1 - std::exp(-1.0f / (seconds * static_cast<float>(std::max(frequency, 1))));
}

bool has_suffix(const std::filesystem::path& file, const char* suffix) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return ext == suffix;
}

// The whole Ogg Vorbis file as interleaved floats.
bool read_ogg(const std::filesystem::path& file, Decoded& out, std::string& error) {
  OggVorbis_File vf;
  if (ov_fopen(file.string().c_str(), &vf) != 0) {
    error = "not an Ogg Vorbis file";
    return false;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  out.frequency = static_cast<int>(info->rate);
  out.channels = info->channels;
  out.samples.clear();
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  if (total > 0) out.samples.reserve(static_cast<std::size_t>(total) * out.channels);
  int section = 0;
  for (;;) {
    float** pcm = nullptr;
    const long got = ov_read_float(&vf, &pcm, 4096, &section);
    // 0 is the end of the stream and a negative count an error; the decoder has to be cleared on
    // both ways out.
    if (got == 0) break;
    if (got < 0) {
      ov_clear(&vf);
      error = "damaged Ogg Vorbis data";
      return false;
    }
    // libvorbisfile hands back one array per channel, owned by the decoder, so the samples are
    // woven into frame order here.
    for (long f = 0; f < got; ++f) {
      for (int c = 0; c < out.channels; ++c) out.samples.push_back(pcm[c][f]);
    }
  }
  ov_clear(&vf);
  return true;
}

bool read_wav(const std::filesystem::path& file, Decoded& out, std::string& error) {
  SDL_AudioSpec wav_format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (SDL_LoadWAV(file.string().c_str(), &wav_format, &buffer, &bytes) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  // Rate and channel count stay as they are; the stream only turns the file's sample format into
  // 32-bit floats.
  SDL_AudioStream* stream =
      SDL_NewAudioStream(wav_format.format, wav_format.channels, wav_format.freq, AUDIO_F32SYS,
                         wav_format.channels, wav_format.freq);
  bool ok = stream != nullptr && SDL_AudioStreamPut(stream, buffer, static_cast<int>(bytes)) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  SDL_FreeWAV(buffer);
  if (ok) {
    out.frequency = wav_format.freq;
    out.channels = wav_format.channels;
    out.samples.resize(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
    const int got = SDL_AudioStreamGet(stream, out.samples.data(),
                                       static_cast<int>(out.samples.size() * sizeof(float)));
    ok = got >= 0;
    if (ok) out.samples.resize(static_cast<std::size_t>(got) / sizeof(float));
  }
  if (!ok) error = SDL_GetError();
  if (stream != nullptr) SDL_FreeAudioStream(stream);
  return ok;
}

// Converts interleaved floats to another rate or channel count.
bool convert(Decoded& d, int frequency, int channels, std::string& error) {
  if ((frequency == 0 || frequency == d.frequency) && (channels == 0 || channels == d.channels))
    return true;
  if (frequency == 0) frequency = d.frequency;
  if (channels == 0) channels = d.channels;
  SDL_AudioStream* stream =
      SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(d.channels), d.frequency, AUDIO_F32SYS,
                         static_cast<Uint8>(channels), frequency);
  // The flush pushes out the tail that the resampler holds back; without it the last samples would
  // be missing.
  bool ok = stream != nullptr &&
            SDL_AudioStreamPut(stream, d.samples.data(),
                               static_cast<int>(d.samples.size() * sizeof(float))) == 0 &&
            SDL_AudioStreamFlush(stream) == 0;
  if (ok) {
    std::vector<float> out(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) /
                           sizeof(float));
    const int got =
        SDL_AudioStreamGet(stream, out.data(), static_cast<int>(out.size() * sizeof(float)));
    ok = got >= 0;
    if (ok) {
      out.resize(static_cast<std::size_t>(got) / sizeof(float));
      // The caller's sound changes only once the whole conversion has worked; on failure it keeps
      // its samples and old rate.
      d.samples = std::move(out);
      d.frequency = frequency;
      d.channels = channels;
    }
  }
  if (!ok) error = SDL_GetError();
  if (stream != nullptr) SDL_FreeAudioStream(stream);
  return ok;
}

}  // namespace

// --- limiter and ducker ----------------------------------------------------------------------

Limiter::Limiter(int frequency) : release_(per_frame(0.2f, frequency)) {}

// One gain serves all channels of a frame, so the stereo balance holds. The gain lasts between
// calls, so a stream can be fed in blocks.
void Limiter::run(float* s, int frames, int channels) {
  constexpr float room = limiter_ceiling - limiter_knee;
  auto shape = [](float x) {
    const float a = std::fabs(x);
    if (a <= limiter_knee) return x;
    // The curve leaves the knee with slope 1, so there is no corner, and adds no more than room.
    // An input of 1.0 comes out as 0.8 + 0.17 * tanh(0.2 / 0.17), about 0.94.
    return std::copysign(limiter_knee + room * std::tanh((a - limiter_knee) / room), x);
  };
  for (int f = 0; f < frames; ++f) {
    float* frame = s + static_cast<std::ptrdiff_t>(f) * channels;
    float peak = 0;
    for (int c = 0; c < channels; ++c) peak = std::max(peak, std::fabs(frame[c] * makeup_gain));
    const float target = peak > limiter_knee ? limiter_knee / peak : 1.0f;
    // A peak of 1.0 becomes 1.8 after make-up, so the gain falls at once to 0.8 / 1.8, about 0.44.
    // A recovery step can pass the target a little, and shape() bends that overshoot.
    gain_ = target < gain_ ? target : gain_ + (1 - gain_) * release_;
    for (int c = 0; c < channels; ++c) frame[c] = shape(frame[c] * makeup_gain * gain_);
  }
}

Ducker::Ducker(int frequency)
    : attack_(per_frame(duck_attack, frequency)), release_(per_frame(duck_release, frequency)) {}

float Ducker::next(float depth) {
  depth = std::clamp(depth, 0.0f, 1.0f);
  // Falling uses the fast attack, rising the slow release. One call stands for one frame: 8 ms
  // after a depth of 0.3 is first asked for, the gain has gone from 1 to about 0.56.
  gain_ += (depth - gain_) * (depth < gain_ ? attack_ : release_);
  return gain_;
}

// --- files -----------------------------------------------------------------------------------

bool decode(const std::filesystem::path& file, Decoded& out, std::string& error, int frequency,
            int channels) {
  out = {};
  const bool ok =
      has_suffix(file, ".ogg") ? read_ogg(file, out, error) : read_wav(file, out, error);
  return ok && convert(out, frequency, channels, error);
}

double file_seconds(const std::filesystem::path& file) {
  if (has_suffix(file, ".ogg")) {
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) return 0;
    const double seconds = ov_time_total(&vf, -1);
    ov_clear(&vf);
    return seconds > 0 ? seconds : 0;
  }
  SDL_AudioSpec wav_format;
  Uint8* buffer = nullptr;
  Uint32 bytes = 0;
  if (SDL_LoadWAV(file.string().c_str(), &wav_format, &buffer, &bytes) == nullptr) return 0;
  SDL_FreeWAV(buffer);
  // Bytes per frame: 16-bit stereo takes 2 * 2 = 4, so 176400 bytes at 44100 Hz last 1 second.
  const double frame_bytes = wav_format.channels * (SDL_AUDIO_BITSIZE(wav_format.format) / 8.0);
  return wav_format.freq > 0 && frame_bytes > 0 ? bytes / (frame_bytes * wav_format.freq) : 0;
}

bool write_wav(const std::filesystem::path& file, const std::vector<float>& samples, int frequency,
               int channels) {
  std::ofstream out(file, std::ios::binary);
  if (!out) return false;
  // Written byte by byte, lowest first, because WAV is little-endian whatever the host is.
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.put(static_cast<char>(v & 0xff));
    out.put(static_cast<char>(v >> 8));
  };
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  out.write("RIFF", 4);
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
  // data header, then the samples.
  u32(36 + data);
  out.write("WAVEfmt ", 8);
  u32(16);
  u16(1);
  u16(static_cast<std::uint16_t>(channels));
  u32(static_cast<std::uint32_t>(frequency));
  u32(static_cast<std::uint32_t>(frequency * channels * 2));
  u16(static_cast<std::uint16_t>(channels * 2));
  u16(16);
  out.write("data", 4);
  u32(data);
  for (float v : samples) {
    // Clamping first keeps the result within -32767 to 32767; a value past full scale would
    // otherwise wrap round in 16 bits.
    const long s = std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(s)));
  }
  return static_cast<bool>(out);
}

// --- the offline mixdown ---------------------------------------------------------------------

std::vector<float> mixdown(const std::vector<AudioEvent>& events, const MixdownDef& def,
                           double until) {
  constexpr int channels = 2;
  const int rate = std::max(def.frequency, 1);
  std::map<std::string, std::shared_ptr<const Decoded>> clips;
  auto clip = [&](const std::string& name) -> std::shared_ptr<const Decoded> {
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    auto d = std::make_shared<Decoded>();
    std::string error;
    if (!decode(sound_file(asset_path("sounds/" + name)), *d, error, rate, channels)) d.reset();
    // A failed decode is stored as null, so it is tried once and its voices add no sound.
    return clips[name] = d;
  };

  struct Voice {
    std::shared_ptr<const Decoded> sound;
    bool loop = false;
    float gain = 1;  // volume, 0 when muted
    float duck = 1;
    std::size_t at = 0;  // next frame of the sound
    bool on = false;
  };
  std::map<AudioSourceId, Voice> voices;
  bool paused = false;
  double end = until;
  for (const AudioEvent& e : events) end = std::max(end, e.real_time);
  const auto total = static_cast<std::size_t>(std::ceil(end * rate));
  std::vector<float> out(total * channels, 0.0f);
  Ducker ducker(rate);

  std::size_t frame = 0;
  // Mixes frames up to but not including stop, with the voices as they stand. The frame counter
  // only moves forward, so events need to come in time order; one that lies behind takes effect at
  // the current frame.
  auto render_to = [&](std::size_t stop) {
    stop = std::min(stop, total);
    for (; frame < stop; ++frame) {
      // The ducker does not advance either, so a fade also picks up where it was.
      if (paused) continue;  // everything holds its place; the device plays silence
      float depth = 1;
      if (def.duck) {
        for (const auto& [id, v] : voices) {
          // A muted one-shot has gain 0 and does not duck. Whether shots are rendered is not
          // looked at, so music rendered alone still dips under the hits.
          if (v.on && !v.loop && v.gain > 0) depth = std::min(depth, v.duck);
        }
      }
      const float music = def.duck ? ducker.next(depth) : 1.0f;
      float* o = &out[frame * channels];
      for (auto& [id, v] : voices) {
        if (!v.on || v.sound == nullptr) continue;
        const std::size_t frames = v.sound->frames();
        if (v.at >= frames) {
          // An empty sound is switched off even when looping, since going back to frame 0 would
          // read past its samples.
          if (!v.loop || frames == 0) {
            v.on = false;
            continue;
          }
          v.at = 0;
        }
        const bool wanted = v.loop ? def.loops : def.shots;
        const float g = v.gain * headroom * (v.loop ? music : 1.0f);
        if (wanted && g > 0) {
          for (int c = 0; c < channels; ++c) o[c] += g * v.sound->samples[v.at * channels + c];
        }
        // Advances even when nothing was added, so a muted or left-out sound keeps its place in
        // time.
        ++v.at;
      }
    }
  };

  for (const AudioEvent& e : events) {
    // An event at 0.5 s and 44100 Hz first renders frames up to 22049 with the old settings.
    // Negative times become 0, as a frame count is unsigned.
    render_to(static_cast<std::size_t>(std::llround(std::max(e.real_time, 0.0) * rate)));
    Voice& v = voices[e.source];
    switch (e.kind) {
      case AudioEvent::Kind::Play:
        v = Voice{clip(e.clip), e.loop, e.muted ? 0.0f : e.volume, e.duck, 0, true};
        break;
      case AudioEvent::Kind::Stop:
        v.on = false;
        break;
      case AudioEvent::Kind::Release:
        voices.erase(e.source);
        break;
      case AudioEvent::Kind::Mute:
      case AudioEvent::Kind::Unmute:
      case AudioEvent::Kind::Volume:
        // Each of these events carries both values, so unmuting a source at volume 0.6 brings back
        // 0.6.
        v.gain = e.muted ? 0.0f : e.volume;
        break;
      case AudioEvent::Kind::PauseAll:
        // The lookup above made an entry for source 0, which is no real voice. After this erase
        // the reference v is dead.
        voices.erase(0);
        paused = true;
        break;
      case AudioEvent::Kind::ResumeAll:
        voices.erase(0);
        paused = false;
        break;
    }
  }
  render_to(total);
  // Runs once over the finished mix, so its gain reacts to the sum of the voices.
  if (def.limit) {
    Limiter limiter(rate);
    limiter.run(out.data(), static_cast<int>(total), channels);
  }
  return out;
}

}  // namespace platform::mix
