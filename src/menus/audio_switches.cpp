// The two audio switches.
#include "menus/audio_switches.h"

#include "platform/audio/audio_control.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "state/saved_keys.h"

namespace menus {

// Saves each switch inverted, 0 for on and 1 for off, so a reader that defaults to 0 treats an
// unsaved setting as on. Music touches only the theme object, sound all audio.
void apply_music_switch(bool on, platform::GameObject* theme) {
  platform::prefs().set_int(state::keys::kMusicConfig, on ? 0 : 1);
  platform::log::info(on ? "Music on" : "Music off");
  platform::set_muted(theme, !on);
}

void apply_sound_switch(bool on) {
  platform::prefs().set_int(state::keys::kSoundConfig, on ? 0 : 1);
  platform::log::info(on ? "Sound on" : "Sound off");
  platform::set_audio_paused(!on);
}

}  // namespace menus
