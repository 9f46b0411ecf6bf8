// The two audio switches the game flips from code: the global audio pause ("sound off",
// audio.h) and muting the audio source of one object ("music off").
#pragma once

#include "platform/audio/audio.h"
#include "platform/core/object.h"

namespace platform {

// Mutes or unmutes the audio source of that object. A null object, or one without an audio
// source, is ignored; such an object reads as not muted.
void set_muted(GameObject* obj_with_audio_source, bool muted);
bool is_muted(GameObject* obj_with_audio_source);

}  // namespace platform
