// SDL2_mixer back end: sources on mixer channels, a clip cache, the device opening that
// falls back to the recording back end when there is no sound card.
// Everything here runs on the game thread; SDL_mixer locks its own mixing thread out.
#include "platform/audio/audio_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_mix.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform {
namespace {

bool device_open = false;

constexpr int total_channels = SdlAudio::loop_channels + SdlAudio::shot_channels;

// The device mixes in floating point where it can: channels add up past full scale
// without wrapping, and the limiter below brings the sum back under it.
constexpr int kDeviceBuffer = 1024;  // frames the device asks for at a time

bool try_open(int frequency) {
  return Mix_OpenAudio(frequency, AUDIO_F32SYS, 2, kDeviceBuffer) == 0 ||
         Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, kDeviceBuffer) == 0;
}

Uint16 device_format = AUDIO_S16SYS;
int device_channels = 2;

// Scales the samples of a loaded chunk (already in the device's format) by `gain`.
void scale_chunk(Mix_Chunk& chunk, float gain) {
  if (device_format == AUDIO_F32SYS) {
    auto* s = reinterpret_cast<float*>(chunk.abuf);
    for (Uint32 i = 0; i < chunk.alen / sizeof(float); ++i) s[i] *= gain;
  } else if (device_format == AUDIO_S16SYS) {
    auto* s = reinterpret_cast<Sint16*>(chunk.abuf);
    for (Uint32 i = 0; i < chunk.alen / sizeof(Sint16); ++i)
      s[i] = static_cast<Sint16>(std::lround(s[i] * gain));
  }
}

mix::Limiter limiter;

// The music's duck. The game thread says until which mixed frame the loops stay down and
// how far; each loop channel's effect follows that with its own envelope, so the level
// moves sample by sample, not in steps of a buffer.
std::atomic<std::uint64_t> mixed_frames{0};  // frames the device has been given so far
std::atomic<std::uint64_t> duck_until{0};
std::atomic<float> duck_depth{1.0f};
int device_frequency = 44100;
std::vector<mix::Ducker> channel_duckers;  // one per loop channel, mixing thread only

template <class Sample, class ToFloat, class FromFloat>
void duck_samples(Sample* s, int frames, mix::Ducker& ducker, ToFloat to_float,
                  FromFloat from_float) {
  const std::uint64_t start = mixed_frames.load(std::memory_order_relaxed);
  const std::uint64_t until = duck_until.load(std::memory_order_relaxed);
  const float depth = duck_depth.load(std::memory_order_relaxed);
  for (int f = 0; f < frames; ++f) {
    const float g = ducker.next(start + static_cast<std::uint64_t>(f) < until ? depth : 1.0f);
    for (int c = 0; c < device_channels; ++c) {
      Sample& x = s[f * device_channels + c];
      x = from_float(to_float(x) * g);
    }
  }
}

void duck_effect(int channel, void* stream, int bytes, void*) {
  if (channel < 0 || channel >= static_cast<int>(channel_duckers.size())) return;
  mix::Ducker& ducker = channel_duckers[static_cast<std::size_t>(channel)];
  if (device_format == AUDIO_F32SYS) {
    const int frames = bytes / static_cast<int>(sizeof(float)) / device_channels;
    duck_samples(
        static_cast<float*>(stream), frames, ducker, [](float v) { return v; },
        [](float v) { return v; });
  } else if (device_format == AUDIO_S16SYS) {
    const int frames = bytes / static_cast<int>(sizeof(Sint16)) / device_channels;
    duck_samples(
        static_cast<Sint16*>(stream), frames, ducker,
        [](Sint16 v) { return static_cast<float>(v); },
        [](float v) { return static_cast<Sint16>(std::lround(v)); });
  }
}

void limit_output(void*, Uint8* stream, int bytes) {
  int frames = 0;
  if (device_format == AUDIO_F32SYS) {
    auto* s = reinterpret_cast<float*>(stream);
    frames = bytes / static_cast<int>(sizeof(float)) / device_channels;
    limiter.run(s, frames, device_channels);
  } else if (device_format == AUDIO_S16SYS) {
    auto* s = reinterpret_cast<Sint16*>(stream);
    const int count = bytes / static_cast<int>(sizeof(Sint16));
    frames = count / device_channels;
    std::vector<float> f(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) f[i] = static_cast<float>(s[i]) / 32768.0f;
    limiter.run(f.data(), frames, device_channels);
    for (int i = 0; i < count; ++i) s[i] = static_cast<Sint16>(std::lround(f[i] * 32767.0f));
  }
  // The channels' effects for this buffer have run: the next buffer starts here.
  mixed_frames.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_relaxed);
}

}  // namespace

// --- opening the device --------------------------------------------------------------------

bool open_sdl_audio() {
  if (device_open) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::warning(std::string("No sound: the audio system did not start (") + SDL_GetError() +
                 "); the game runs silent");
    return false;
  }
  if (!try_open(44100) && !try_open(22050)) {
    log::warning(std::string("No sound: the audio device did not open (") + Mix_GetError() +
                 "); the game runs silent");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  device_open = true;
  Mix_AllocateChannels(total_channels);
  // Channels picked by the mixer itself (Mix_PlayChannel(-1, ...)) never take a loop's.
  Mix_ReserveChannels(SdlAudio::loop_channels);
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  device_format = format;
  device_channels = std::max(channels, 1);
  device_frequency = std::max(frequency, 1);
  limiter = mix::Limiter(device_frequency);
  channel_duckers.assign(SdlAudio::loop_channels, mix::Ducker(device_frequency));
  duck_until = 0;
  duck_depth = 1.0f;
  Mix_SetPostMix(limit_output, nullptr);
  const char* driver = SDL_GetCurrentAudioDriver();
  log::info("Sound on: " + std::string(driver != nullptr ? driver : "?") + ", " +
            std::to_string(frequency) + " Hz, " + std::to_string(channels) + " channels, " +
            (format == AUDIO_F32SYS ? "float" : "16-bit") + " samples");
  set_audio_backend(std::make_unique<SdlAudio>());
  return true;
}

void close_sdl_audio() {
  if (!device_open) return;
  // The back end goes first: its chunks must be freed while the mixer is still open.
  set_audio_backend(std::make_unique<RecordingAudio>());
  Mix_HaltChannel(-1);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_open = false;
}

SdlAudio* sdl_audio() {
  return dynamic_cast<SdlAudio*>(&audio_backend());
}

// --- SdlAudio ----------------------------------------------------------------------------------

SdlAudio::SdlAudio() : holder_(total_channels, 0) {}

SdlAudio::~SdlAudio() {
  for (int c = 0; c < static_cast<int>(holder_.size()); ++c) {
    if (holder_[c] != 0) Mix_HaltChannel(c);
  }
  for (auto& [path, chunk] : chunks_) {
    if (chunk != nullptr) Mix_FreeChunk(chunk);
  }
}

// Long sounds (the themes: a minute of stereo is tens of megabytes once decoded) are not
// kept once nothing plays them, so a game that visits every map holds one or two at most.
constexpr Uint32 kKeepBytes = 1u << 20;

void SdlAudio::forget_long_clips() {
  std::set<const Mix_Chunk*> held;
  for (int c = 0; c < static_cast<int>(holder_.size()); ++c) {
    if (holder_[c] != 0 && Mix_Playing(c) != 0) held.insert(Mix_GetChunk(c));
  }
  for (auto it = chunks_.begin(); it != chunks_.end();) {
    Mix_Chunk* chunk = it->second;
    if (chunk != nullptr && chunk->alen > kKeepBytes && held.count(chunk) == 0) {
      Mix_FreeChunk(chunk);
      it = chunks_.erase(it);
    } else {
      ++it;
    }
  }
}

Mix_Chunk* SdlAudio::chunk(const PlayRequest& request) {
  std::string path = request.stem.empty() ? std::string() : sound_file(request.stem).string();
  if (auto it = chunks_.find(path); it != chunks_.end()) return it->second;
  forget_long_clips();
  // SDL2_mixer decodes WAV and Ogg Vorbis alike into the device's format.
  Mix_Chunk* loaded = request.stem.empty() ? nullptr : Mix_LoadWAV(path.c_str());
  // Every sound is loaded with headroom, so that a few at full volume add up below full
  // scale; the limiter's make-up gain gives the loudness back.
  if (loaded != nullptr) scale_chunk(*loaded, headroom);
  if (loaded == nullptr && warned_.insert(request.clip).second) {
    log::warning("Sound '" + request.clip + "' is missing or unreadable: " + path + " (" +
                 Mix_GetError() + "); it plays nothing");
  }
  chunks_.emplace(std::move(path), loaded);
  return loaded;
}

int SdlAudio::owned_channel(AudioSourceId source) const {
  auto it = voices_.find(source);
  if (it == voices_.end()) return -1;
  const int c = it->second.channel;
  return c >= 0 && holder_[c] == source ? c : -1;
}

int SdlAudio::channel_volume(const Voice& v) const {
  return v.muted ? 0 : static_cast<int>(std::lround(v.volume * MIX_MAX_VOLUME));
}

void SdlAudio::drop_channel(AudioSourceId source) {
  const int c = owned_channel(source);
  if (c < 0) return;
  Mix_HaltChannel(c);
  holder_[c] = 0;
  voices_[source].channel = -1;
}

// A loop takes a loop channel if one is free, else a one-shot channel like any other
// sound. When every one-shot channel is busy, the one-shot that started first gives way;
// loops are never cut off to make room.
int SdlAudio::free_channel(bool loop) {
  auto is_free = [&](int c) { return holder_[c] == 0 || Mix_Playing(c) == 0; };
  if (loop) {
    for (int c = 0; c < loop_channels; ++c) {
      if (is_free(c)) return c;
    }
  }
  for (int c = loop_channels; c < total_channels; ++c) {
    if (is_free(c)) return c;
  }
  int oldest = -1;
  unsigned long oldest_start = 0;
  for (int c = loop_channels; c < total_channels; ++c) {
    auto it = voices_.find(holder_[c]);
    if (it == voices_.end() || it->second.loop) continue;
    if (oldest < 0 || it->second.started < oldest_start) {
      oldest = c;
      oldest_start = it->second.started;
    }
  }
  return oldest;
}

void SdlAudio::play(const PlayRequest& request) {
  drop_channel(request.source);
  Voice& v = voices_[request.source];
  v.clip = request.clip;
  v.loop = request.loop;
  v.volume = std::clamp(request.volume, 0.0f, 1.0f);
  v.muted = request.muted;
  v.playing = false;
  Mix_Chunk* sound = chunk(request);
  if (sound == nullptr) return;
  const int c = free_channel(v.loop);
  if (c < 0) {
    if (!warned_full_) {
      warned_full_ = true;
      log::warning("Sound '" + request.clip + "' not played: every channel holds a loop");
    }
    return;
  }
  if (const AudioSourceId previous = holder_[c]; previous != 0 && previous != request.source) {
    voices_[previous].channel = -1;
  }
  // While everything is paused a new sound starts paused: silent until the pause is in,
  // so that the mixing thread cannot let a moment of it through.
  Mix_Volume(c, paused_ ? 0 : channel_volume(v));
  if (Mix_PlayChannel(c, sound, v.loop ? -1 : 0) < 0) {
    log::warning("Sound '" + request.clip + "' did not start: " + Mix_GetError());
    return;
  }
  if (paused_) {
    Mix_Pause(c);
    Mix_Volume(c, channel_volume(v));
  }
  // A loop channel's music follows the duck (playing a chunk drops the channel's effects,
  // so it is put back with every sound).
  if (c < loop_channels) Mix_RegisterEffect(c, duck_effect, nullptr, nullptr);
  if (!v.loop && request.duck < 1 && channel_volume(v) > 0) {
    const std::uint64_t frames =
        sound->alen / (device_channels * SDL_AUDIO_BITSIZE(device_format) / 8);
    // The sound starts with the next buffer the device asks for, at most one buffer on.
    const std::uint64_t until = mixed_frames.load() + kDeviceBuffer + frames;
    const std::uint64_t before = duck_until.load();
    duck_depth =
        before > mixed_frames.load() ? std::min(duck_depth.load(), request.duck) : request.duck;
    duck_until = std::max(before, until);
  }
  holder_[c] = request.source;
  v.channel = c;
  v.playing = true;
  v.started = ++plays_;
}

void SdlAudio::stop(AudioSourceId source) {
  auto it = voices_.find(source);
  if (it == voices_.end()) return;
  drop_channel(source);
  it->second.playing = false;
}

void SdlAudio::set_muted(AudioSourceId source, bool muted) {
  Voice& v = voices_[source];
  v.muted = muted;
  if (const int c = owned_channel(source); c >= 0) Mix_Volume(c, channel_volume(v));
}

void SdlAudio::set_volume(AudioSourceId source, float volume) {
  Voice& v = voices_[source];
  v.volume = std::clamp(volume, 0.0f, 1.0f);
  if (const int c = owned_channel(source); c >= 0) Mix_Volume(c, channel_volume(v));
}

void SdlAudio::set_paused_all(bool paused) {
  paused_ = paused;
  if (paused) {
    Mix_Pause(-1);
    Mix_PauseMusic();
  } else {
    Mix_Resume(-1);
    Mix_ResumeMusic();
  }
}

bool SdlAudio::is_playing(AudioSourceId source) const {
  auto it = voices_.find(source);
  if (it == voices_.end() || !it->second.playing) return false;
  const int c = owned_channel(source);
  return c >= 0 && Mix_Playing(c) != 0;
}

void SdlAudio::release(AudioSourceId source) {
  drop_channel(source);
  voices_.erase(source);
}

int SdlAudio::channel_of(AudioSourceId source) const {
  return owned_channel(source);
}

int SdlAudio::mixer_volume(AudioSourceId source) const {
  const int c = owned_channel(source);
  return c >= 0 ? Mix_Volume(c, -1) : -1;
}

bool SdlAudio::mixer_paused(AudioSourceId source) const {
  const int c = owned_channel(source);
  return c >= 0 && Mix_Paused(c) != 0;
}

std::size_t SdlAudio::loaded_clips() const {
  return static_cast<std::size_t>(
      std::count_if(chunks_.begin(), chunks_.end(), [](const auto& e) { return e.second; }));
}

}  // namespace platform
