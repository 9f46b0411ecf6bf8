// The two audio switches the menus need: the global pause of all game audio and the mute
// of one object's audio source. A minimal stand-in (a flag and a set of object handles)
// until the audio subsystem takes these calls over; game code only goes through here.
#pragma once

#include "platform/object.h"

namespace platform {

// Pauses or resumes every sound of the game.
void set_audio_paused(bool paused);
bool audio_paused();

// Mutes or unmutes the audio source on `obj_with_audio_source`; a null object is ignored.
void set_muted(GameObject* obj_with_audio_source, bool muted);
bool is_muted(GameObject* obj_with_audio_source);

}  // namespace platform
