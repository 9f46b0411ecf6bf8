// Muting an object's audio source by the object.
#include "platform/audio/audio_control.h"

namespace platform {

void set_muted(GameObject* obj, bool muted) {
  if (obj == nullptr) return;
  if (auto* source = obj->get_component<AudioSource>()) source->set_mute(muted);
}

bool is_muted(GameObject* obj) {
  if (obj == nullptr) return false;
  auto* source = obj->get_component<AudioSource>();
  return source != nullptr && source->muted();
}

}  // namespace platform
