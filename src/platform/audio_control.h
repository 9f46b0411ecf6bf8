// The two audio switches the game flips from code: the global audio pause ("sound off")
// and muting one object's audio source ("music off"). For now a stand-in that only keeps
// the state (a flag and a set of muted objects); the audio subsystem will take these over
// and route them to its sources without changing the callers.
#pragma once

#include "platform/object.h"

namespace platform {

// Pauses (true) or resumes every sound of the game; holds across scene loads.
void set_audio_paused(bool paused);
bool audio_paused();

// Mutes or unmutes the audio source of that object. A null object is ignored; an object
// that is gone reads as not muted.
void set_muted(GameObject* obj_with_audio_source, bool muted);
bool is_muted(GameObject* obj_with_audio_source);

}  // namespace platform
