// Stand-in audio switches: a process-wide pause flag and the set of muted objects, keyed
// by object handle so that a new object in a later scene never inherits an old mute.
#include "platform/audio_control.h"

#include <cstdint>
#include <unordered_set>

namespace platform {
namespace {

bool g_paused = false;

std::unordered_set<std::uint64_t>& muted_objects() {
  static std::unordered_set<std::uint64_t> set;
  return set;
}

}  // namespace

void set_audio_paused(bool paused) {
  g_paused = paused;
}
bool audio_paused() {
  return g_paused;
}

void set_muted(GameObject* obj_with_audio_source, bool muted) {
  if (obj_with_audio_source == nullptr) return;
  const std::uint64_t key = obj_with_audio_source->handle().key();
  if (muted) {
    muted_objects().insert(key);
  } else {
    muted_objects().erase(key);
  }
}

bool is_muted(GameObject* obj_with_audio_source) {
  if (obj_with_audio_source == nullptr) return false;
  return muted_objects().count(obj_with_audio_source->handle().key()) > 0;
}

}  // namespace platform
