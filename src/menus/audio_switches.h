// The music and sound switches, shared by the main menu's options and the pause menu's:
// both save the same keys, write the same log lines and act on the audio the same way.
#pragma once

namespace platform {
class GameObject;
}

namespace menus {

// Music on: "music_config" 0, "Music on", the theme unmuted; off: 1, "Music off", muted.
void apply_music_switch(bool on, platform::GameObject* theme);
// Sound on: "sound_config" 0, "Sound on", the global audio pause ends; off: 1, "Sound off",
// all audio paused.
void apply_sound_switch(bool on);

}  // namespace menus
