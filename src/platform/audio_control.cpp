// Stand-in for the audio switches: one global pause flag and the set of muted objects,
// keyed by object handle so a muted object's slot never mutes a later object.
#include "platform/audio_control.h"

#include <cstdint>
#include <unordered_set>

#include "platform/object.h"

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
  std::uint64_t key = obj_with_audio_source->handle().key();
  if (muted) {
    muted_objects().insert(key);
  } else {
    muted_objects().erase(key);
  }
}

bool is_muted(GameObject* obj) {
  return obj != nullptr && muted_objects().count(obj->handle().key()) > 0;
}

}  // namespace platform
