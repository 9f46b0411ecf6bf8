// The audio switches game code uses: the global pause of all game sound (the sound
// setting) and muting the audio source of one object (the music setting). The audio module
// routes these to its sources; until then a stand-in keeps the flags.
#pragma once

namespace platform {

class GameObject;

void set_audio_paused(bool paused);
bool audio_paused();
void set_muted(GameObject* obj_with_audio_source, bool muted);
bool is_muted(GameObject* obj);

}  // namespace platform
