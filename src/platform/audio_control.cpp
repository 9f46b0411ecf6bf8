// Stand-in state for the audio switches until the audio subsystem carries them out: a
// process-wide pause flag and the handles of the muted objects.
#include "platform/audio_control.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool g_paused = false;

// Handles, not pointers: an object that is gone simply stops matching, and is dropped
// at the next change so the list does not grow scene after scene.
std::vector<ObjectHandle>& muted_objects() {
  static std::vector<ObjectHandle> list;
  return list;
}

}  // namespace

void set_audio_paused(bool paused) {
  g_paused = paused;
}
bool audio_paused() {
  return g_paused;
}

void set_muted(GameObject* obj_with_audio_source, bool muted) {
  auto& list = muted_objects();
  std::erase_if(list, [](const ObjectHandle& h) { return !h.alive(); });
  if (obj_with_audio_source == nullptr) return;
  const ObjectHandle h = obj_with_audio_source->handle();
  const bool present = std::find(list.begin(), list.end(), h) != list.end();
  if (muted && !present) list.push_back(h);
  if (!muted) std::erase(list, h);
}

bool is_muted(GameObject* obj_with_audio_source) {
  if (obj_with_audio_source == nullptr) return false;
  const auto& list = muted_objects();
  return std::find(list.begin(), list.end(), obj_with_audio_source->handle()) != list.end();
}

}  // namespace platform
