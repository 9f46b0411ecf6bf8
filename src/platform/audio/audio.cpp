// Audio sources, the engine-wide pause, and the recording back end of headless runs.
// Sound lengths for the recording back end are read from the files (audio_mix.h), which
// needs no audio device.
#include "platform/audio/audio.h"

#include "platform/core/readout.h"

#include <algorithm>

#include "platform/audio/audio_mix.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace platform {
namespace {

// Source ids count up from 1 because recorded pause and resume events use 0 as their source. The
// pause flag is kept here as well as in the back end, so that a replacement can be given it.
struct AudioState {
  std::unique_ptr<AudioBackend> backend = std::make_unique<RecordingAudio>();
  bool paused = false;
  AudioSourceId next_id = 1;
};

AudioState& state() {
  static auto* s = new AudioState;  // outlives every source, even static ones
  return *s;
}

// Both clocks read 0 while there is no engine, so sounds can be recorded without one.
double now_game() {
  return has_engine() ? engine().time() : 0;
}
double now_real() {
  return has_engine() ? engine().real_time() : 0;
}

float clamp_volume(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}

// Keeps a clip name to a single file name, because it is appended to sounds/ to make a path. Two
// dots in a row are refused anywhere, so a..b fails too; an empty name passes, and callers test
// for it themselves.
bool safe_clip_name(std::string_view n) {
  return n.find('/') == std::string_view::npos && n.find('\\') == std::string_view::npos &&
         n.find("..") == std::string_view::npos;
}

}  // namespace

AudioBackend& audio_backend() {
  return *state().backend;
}

// A null pointer leaves the current back end in place. Sounds under way are not handed over, so a
// looping source has to be played again to be heard on the new one.
void set_audio_backend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  state().backend = std::move(backend);
  state().backend->set_paused_all(state().paused);
}

void set_audio_paused(bool paused) {
  state().paused = paused;
  state().backend->set_paused_all(paused);
}

bool audio_paused() {
  return state().paused;
}

RecordingAudio* recording_audio() {
  // The pointer belongs to the shared state and dies when set_audio_backend puts another back end
  // in.
  return dynamic_cast<RecordingAudio*>(state().backend.get());
}

// --- RecordingAudio --------------------------------------------------------------------------

void RecordingAudio::record(AudioEvent::Kind kind, AudioSourceId source, const Voice* v) {
  AudioEvent e;
  e.kind = kind;
  e.game_time = now_game();
  e.real_time = now_real();
  e.source = source;
  // Pause events pass null and keep the defaults. Otherwise the voice's settings are copied whole,
  // so the mixdown can set a gain from one event alone.
  if (v != nullptr) {
    e.clip = v->clip;
    e.loop = v->loop;
    e.volume = v->volume;
    e.muted = v->muted;
    e.duck = v->duck;
  }
  e.paused = paused_;
  events_.push_back(std::move(e));
}

double RecordingAudio::clip_length(const std::string& clip, const std::filesystem::path& stem) {
  // Lengths are cached by name, the fallback included, so later plays do not measure the file
  // again. A set_clip_length value sits in the same map and wins; it reaches a voice at its next
  // play(), which copies the length.
  if (auto it = lengths_.find(clip); it != lengths_.end()) return it->second;
  double seconds = default_clip_length;
  if (!stem.empty()) {
    const std::filesystem::path file = sound_file(stem);
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
      if (const double s = mix::file_seconds(file); s > 0) seconds = s;
    }
  }
  lengths_[clip] = seconds;
  return seconds;
}

void RecordingAudio::set_clip_length(std::string_view clip, double seconds) {
  lengths_[std::string(clip)] = seconds;
}

// Seconds heard, with pauses left out. Started at 10.0, paused at 10.4 and resumed at 15.0, a
// voice gives 0.4 + 0.3 = 0.7 at 15.3, so a clip of 1 second is still playing.
double RecordingAudio::elapsed(const Voice& v) const {
  return v.heard + (paused_ ? 0 : now_real() - v.resumed_at);
}

void RecordingAudio::play(const PlayRequest& request) {
  Voice& v = voices_[request.source];
  v.clip = request.clip;
  v.loop = request.loop;
  v.volume = clamp_volume(request.volume);
  v.muted = request.muted;
  v.duck = std::clamp(request.duck, 0.0f, 1.0f);
  v.playing = true;
  v.length = clip_length(request.clip, request.stem);
  v.heard = 0;
  v.resumed_at = now_real();
  record(AudioEvent::Kind::Play, request.source, &v);
}

void RecordingAudio::stop(AudioSourceId source) {
  auto it = voices_.find(source);
  if (it == voices_.end()) return;
  it->second.playing = false;
  record(AudioEvent::Kind::Stop, source, &it->second);
}

void RecordingAudio::set_muted(AudioSourceId source, bool muted) {
  // A source that has not played yet gets an entry here that is not playing; play() later
  // overwrites the flag from its request.
  Voice& v = voices_[source];
  v.muted = muted;
  record(muted ? AudioEvent::Kind::Mute : AudioEvent::Kind::Unmute, source, &v);
}

void RecordingAudio::set_volume(AudioSourceId source, float volume) {
  Voice& v = voices_[source];
  v.volume = clamp_volume(volume);
  record(AudioEvent::Kind::Volume, source, &v);
}

void RecordingAudio::set_paused_all(bool paused) {
  // A repeated call must change nothing: a second pause would add the same stretch to heard again,
  // and a second resume would drop the time since the first.
  if (paused == paused_) return;
  const double now = now_real();
  for (auto& [id, v] : voices_) {
    if (paused) {
      v.heard += now - v.resumed_at;
    } else {
      v.resumed_at = now;
    }
  }
  paused_ = paused;
  record(paused ? AudioEvent::Kind::PauseAll : AudioEvent::Kind::ResumeAll, 0, nullptr);
}

bool RecordingAudio::is_playing(AudioSourceId source) const {
  auto it = voices_.find(source);
  if (it == voices_.end() || !it->second.playing) return false;
  // Nothing clears the playing flag when a one-shot runs out; its end is worked out here on each
  // query.
  return it->second.loop || elapsed(it->second) < it->second.length;
}

void RecordingAudio::release(AudioSourceId source) {
  auto it = voices_.find(source);
  if (it == voices_.end()) return;
  // Recorded before the erase, since the event copies its fields from the voice.
  record(AudioEvent::Kind::Release, source, &it->second);
  voices_.erase(it);
}

bool RecordingAudio::was_played(std::string_view clip) const {
  return std::any_of(events_.begin(), events_.end(), [clip](const AudioEvent& e) {
    return e.kind == AudioEvent::Kind::Play && e.clip == clip;
  });
}

std::vector<AudibleSound> RecordingAudio::audible_now() const {
  std::vector<AudibleSound> out;
  if (paused_) return out;
  for (const auto& [id, v] : voices_) {
    if (!v.muted && v.volume > 0 && is_playing(id)) out.push_back({id, v.clip, v.volume});
  }
  return out;
}

bool RecordingAudio::is_audible(std::string_view clip) const {
  for (const AudibleSound& s : audible_now()) {
    if (s.clip == clip) return true;
  }
  return false;
}

void RecordingAudio::clear() {
  events_.clear();
}

// --- sounds of the interface ---------------------------------------------------------------

void play_interface_sound(const std::string& clip, float volume) {
  // While the sound switch is off nothing plays (a sound started then would only wait in
  // the pause and all come out at once when it ends).
  if (audio_paused() || clip.empty() || !safe_clip_name(clip)) return;
  // The id is taken at the first call that gets this far and then reused, so a new tap replaces
  // the last one.
  static const AudioSourceId source = state().next_id++;
  PlayRequest r;
  r.source = source;
  r.clip = clip;
  r.stem = asset_path("sounds/" + clip);
  r.volume = clamp_volume(volume);
  audio_backend().play(r);
}

// --- AudioSource -------------------------------------------------------------------------------

AudioSource::AudioSource() : id_(state().next_id++) {}

AudioSource::~AudioSource() {
  audio_backend().release(id_);
}

void AudioSource::start() {
  if (play_on_awake) play();
}

void AudioSource::update() {
  sync();
}

void AudioSource::sync() {
  // Sends differences only, so repeated updates do not fill the recording with Mute and Volume
  // events. The clamped volume is compared, so a field left at 1.5 counts as 1.
  if (mute != sent_mute_) {
    sent_mute_ = mute;
    audio_backend().set_muted(id_, mute);
  }
  const float v = clamp_volume(volume);
  if (v != sent_volume_) {
    sent_volume_ = v;
    audio_backend().set_volume(id_, v);
  }
}

void AudioSource::play() {
  const std::string where = owner() != nullptr ? owner()->path() : std::string("?");
  if (clip.empty() || !safe_clip_name(clip)) {
    if (!warned_) {
      warned_ = true;
      log::warning("AudioSource on '" + where + "' cannot play " +
                   (clip.empty() ? std::string("without a clip")
                                 : "'" + clip + "' (not a plain sound name)") +
                   "; set \"clip\" to a file name of assets/sounds/ without extension");
    }
    return;
  }
  PlayRequest r;
  r.source = id_;
  r.clip = clip;
  r.stem = asset_path("sounds/" + clip);
  r.loop = loop;
  r.volume = clamp_volume(volume);
  r.muted = mute;
  // A looping source asks for no ducking, whatever duck_music says, as loops are the sounds that
  // get ducked.
  r.duck = loop ? 1.0f : clamp_volume(duck_music);
  // The request carries both values already; noting them as sent stops the next sync() from
  // repeating them.
  sent_mute_ = mute;
  sent_volume_ = r.volume;
  audio_backend().play(r);
}

void AudioSource::stop() {
  audio_backend().stop(id_);
}

bool AudioSource::is_playing() const {
  return audio_backend().is_playing(id_);
}

void AudioSource::set_mute(bool muted) {
  mute = muted;
  sync();
}

void AudioSource::set_volume(float v) {
  volume = clamp_volume(v);
  sync();
}

TARVOSH_COMPONENT(AudioSource, "AudioSource") {
  r.field("clip", &AudioSource::clip)
      .names(AssetKind::Sound)
      .field("play_on_awake", &AudioSource::play_on_awake)
      .field("loop", &AudioSource::loop)
      .field("mute", &AudioSource::mute)
      .field("volume", &AudioSource::volume)
      .field("duck_music", &AudioSource::duck_music);
}

}  // namespace platform

namespace platform {
namespace {

// Scene dumps show whether each audio source is muted and playing.
const ReadoutRegistration audio_readout([](const Component& c, nlohmann::json& out) {
  if (auto* s = dynamic_cast<const AudioSource*>(&c)) {
    // Both can be true at once: a muted sound still runs.
    out["muted"] = s->muted();
    out["playing"] = s->is_playing();
  }
});

}  // namespace
}  // namespace platform
