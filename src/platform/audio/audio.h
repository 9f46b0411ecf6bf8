// Audio: the AudioSource component (a sound of assets/sounds/ played from the start, muted,
// looped), the engine-wide audio pause, and the back-end interface the sounds go through.
// Headless runs and tests use the recording back end below, which keeps what played and
// when on the game clock; the window plugs in an SDL2_mixer back end with the same interface.
// Leans on the engine's clock (engine.h) and the asset folder (assets.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace platform {

using AudioSourceId = std::uint32_t;

struct PlayRequest {
  AudioSourceId source = 0;
  std::string clip;            // sound name, e.g. "punch"
  std::filesystem::path stem;  // assets/sounds/<clip>, no extension: the back end picks it
  bool loop = false;
  float volume = 1;  // 0 to 1
  bool muted = false;
  // While this one-shot plays, every looping sound (the music) is held at this level
  // (1: left alone), so that a hit stands out over the theme.
  float duck = 1;
};

// Where sounds go. One back end serves the whole process. Every call names the source it
// is about; a source plays one sound at a time. An SDL_mixer back end maps looping sources
// (the theme music) to Mix_Music and one-shots to a chunk channel each; muting is a volume
// of 0 that keeps the sound going; the pause is Mix_Pause(-1) plus Mix_PauseMusic, and a
// sound started while paused starts paused.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Starts the clip from its beginning, replacing whatever this source was playing.
  virtual void play(const PlayRequest& request) = 0;
  virtual void stop(AudioSourceId source) = 0;
  virtual void set_muted(AudioSourceId source, bool muted) = 0;
  virtual void set_volume(AudioSourceId source, float volume) = 0;
  // While paused nothing is heard and nothing advances; sources keep their state.
  virtual void set_paused_all(bool paused) = 0;
  // Started and not yet over: a loop until stopped, a one-shot until its end (time spent
  // paused does not count). Muted or paused sounds still count as playing.
  virtual bool is_playing(AudioSourceId source) const = 0;
  // The source is gone: stop it and forget it.
  virtual void release(AudioSourceId source) = 0;
};

// The back end in use (the recording one unless the front end put another in).
AudioBackend& audio_backend();
// Replaces the back end; the new one is told the current pause state.
void set_audio_backend(std::unique_ptr<AudioBackend> backend);

// The engine-wide pause of everything heard (the sound switch of the menus).
void set_audio_paused(bool paused);
bool audio_paused();

// A sound of the interface itself (a button's tap), on a source of its own that each call
// restarts; nothing while the engine-wide pause holds.
void play_interface_sound(const std::string& clip, float volume = 1);

// --- the recording back end -----------------------------------------------------------

struct AudioEvent {
  enum class Kind { Play, Stop, Mute, Unmute, Volume, PauseAll, ResumeAll, Release };
  Kind kind = Kind::Play;
  double game_time = 0;  // the engine's game clock when it happened
  double real_time = 0;
  AudioSourceId source = 0;  // 0 for PauseAll / ResumeAll
  std::string clip;
  bool loop = false;
  float volume = 1;
  bool muted = false;   // the source's mute flag at that moment
  bool paused = false;  // the engine-wide pause at that moment
  float duck = 1;       // Play: the level this one-shot holds the music at
};

struct AudibleSound {
  AudioSourceId source = 0;
  std::string clip;
  float volume = 1;
};

// Plays nothing; remembers everything (audio_mix.h renders it). Sound lengths (for when a
// one-shot is over) come from set_clip_length, else from the clip's file in assets/sounds/
// (.wav or .ogg) if there is one, else default_clip_length.
class RecordingAudio : public AudioBackend {
 public:
  void play(const PlayRequest& request) override;
  void stop(AudioSourceId source) override;
  void set_muted(AudioSourceId source, bool muted) override;
  void set_volume(AudioSourceId source, float volume) override;
  void set_paused_all(bool paused) override;
  bool is_playing(AudioSourceId source) const override;
  void release(AudioSourceId source) override;

  const std::vector<AudioEvent>& recorded_events() const { return events_; }
  bool was_played(std::string_view clip) const;
  // Playing, not muted, volume above 0 and no engine-wide pause.
  std::vector<AudibleSound> audible_now() const;
  bool is_audible(std::string_view clip) const;
  void clear();  // forgets the events (the sources keep playing)

  void set_clip_length(std::string_view clip, double seconds);
  double default_clip_length = 1.0;

 private:
  struct Voice {
    std::string clip;
    bool loop = false;
    float volume = 1;
    bool muted = false;
    bool playing = false;
    float duck = 1;
    double length = 0;
    double heard = 0;       // seconds played before the last resume
    double resumed_at = 0;  // real time of the last start or resume
  };
  double clip_length(const std::string& clip, const std::filesystem::path& stem);
  double elapsed(const Voice& v) const;
  void record(AudioEvent::Kind kind, AudioSourceId source, const Voice* v);

  std::map<AudioSourceId, Voice> voices_;
  std::map<std::string, double, std::less<>> lengths_;
  std::vector<AudioEvent> events_;
  bool paused_ = false;
};

// The recording back end if it is the one in use, else null.
RecordingAudio* recording_audio();

// --- AudioSource ------------------------------------------------------------------------

class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  AudioSource(const AudioSource&) = delete;
  AudioSource& operator=(const AudioSource&) = delete;

  std::string clip;            // a sound of assets/sounds/, without extension
  bool play_on_awake = false;  // play when the object starts (the theme music does)
  bool loop = false;           // read when play() starts the sound
  bool mute = false;           // heard or not; the sound keeps going either way
  float volume = 1;            // 0 to 1
  // The level the music drops to while this one-shot plays (1: it does not duck); the
  // punches and hits of a fight use it to stand out over the theme.
  float duck_music = 1;

  void start() override;
  // Catches `mute` and `volume` written straight into the fields.
  void update() override;

  // From the start, even if it is already playing.
  void play();
  void stop();
  bool is_playing() const;
  void set_mute(bool muted);
  bool muted() const { return mute; }
  void set_volume(float v);
  AudioSourceId id() const { return id_; }

 private:
  void sync();
  AudioSourceId id_;
  bool sent_mute_ = false;
  float sent_volume_ = 1;
  bool warned_ = false;
};

}  // namespace platform
