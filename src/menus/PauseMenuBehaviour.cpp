// The pause menu: captions, restoring the music and sound settings, the back key, and the
// Playing -> Paused -> Options states. Every way out into another scene sets the time
// scale back to 1 first, so the next scene never starts frozen.
#include "menus/PauseMenuBehaviour.h"

#include "menus/audio_switches.h"

#include "localization/Localization.h"
#include "platform/animation/anim_control.h"
#include "platform/audio/audio_control.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace menus {

using localization::TextKey;

// Keeps a small state machine in is_paused and is_options and mirrors it in the panels, their
// animation flags and the time scale. start fills the captions, looks up the panels and toggles,
// attaches the toggle listeners and then applies the saved audio settings. From then on update
// feeds the back key into pause, which goes one step back from wherever the player is. Toggle
// changes pass straight to the shared audio switches.
void PauseMenuBehaviour::start() {
  Load_Pause_Menu();

  audioSource = obj_theme.get();
  anim1 = pausepanel.get();
  anim2 = optionpanel.get();
  m_Toggle = toggleobj1 ? toggleobj1->get_component<platform::Toggle>() : nullptr;
  m_Toggle2 = toggleobj2 ? toggleobj2->get_component<platform::Toggle>() : nullptr;

  // The toggles live in this scene like this component; the guard covers a menu object
  // destroyed on its own while its toggles stay.
  platform::ObjectHandle self = game_object().handle();
  if (m_Toggle) {
    m_Toggle->on_value_changed.push_back([this, self](platform::Toggle& t) {
      if (self.alive()) ToggleValueChanged(t);
    });
  }
  if (m_Toggle2) {
    m_Toggle2->on_value_changed.push_back([this, self](platform::Toggle& t) {
      if (self.alive()) ToggleValueChanged2(t);
    });
  }

  // The saved values are inverted: 1 means off, and a key never written reads as the default 0, so
  // both music and sound begin on.
  auto& prefs = platform::prefs();
  // Switched off rather than inverted: the toggles start on, and a toggle that a scene
  // left off must not turn a saved "off" into "on".
  if (prefs.get_int(state::keys::kSoundConfig, 0) == 1) {
    // The listeners are already attached; if this call notifies them, they only store the same 1
    // and pause the audio again. The explicit pause below also covers a missing toggle.
    if (m_Toggle2) m_Toggle2->set_is_on(false);
    platform::set_audio_paused(true);
  }
  if (prefs.get_int(state::keys::kMusicConfig, 0) == 1) {
    if (m_Toggle) m_Toggle->set_is_on(false);
    platform::set_muted(audioSource.get(), true);
  }
}

void PauseMenuBehaviour::update() {
  auto& engine = platform::engine();
  if (!engine.input().escape_down()) return;
  // A game frozen by another panel (a diamond gate, the carpet's continue panel) is that
  // panel's to release: the back key leaves it alone, as the panel keeps taps off the pause
  // button. Otherwise a second press would continue the game under the panel.
  if (!is_paused && engine.time_scale() == 0.0f) return;
  pause();
}

void PauseMenuBehaviour::Load_Pause_Menu() {
  const std::string code = localization::saved_code();
  const auto& table = localization::Select_Text_Table(code);
  const std::pair<platform::GameObject*, TextKey> captions[] = {
      {txtcontinue.get(), TextKey::continuegame}, {txtrestart.get(), TextKey::restartgame},
      {txtoption.get(), TextKey::Options},        {txtexit.get(), TextKey::Exit},
      {txtsound.get(), TextKey::Sound},           {txtmusic.get(), TextKey::Music},
      {txtbacktopausemenu.get(), TextKey::Back},
  };
  for (const auto& [label, key] : captions) Update_UI(label, localization::entry(table, key));
}

void PauseMenuBehaviour::pause() {
  // Options is tested first because is_paused stays true while that panel is open. From there one
  // back key press returns to the pause panel with time still stopped, and the next one reaches
  // continuegame.
  if (is_options) {
    close_options();
    return;
  }
  if (is_paused) {
    continuegame();
    return;
  }
  is_paused = true;
  if (pausepanel) pausepanel->set_active(true);
  platform::anim_set_bool(anim1.get(), "is_pause", true);
  platform::engine().set_time_scale(0);
}

void PauseMenuBehaviour::continuegame() {
  is_paused = false;
  // The flag is cleared before the panel is switched off, the reverse of pause, so the controller
  // is addressed while its panel is still active.
  platform::anim_set_bool(anim1.get(), "is_pause", false);
  if (pausepanel) pausepanel->set_active(false);
  platform::engine().set_time_scale(1);
}

// Leaves is_paused and the time scale as pause set them, so the game stays frozen behind the
// options. The pause panel object stays active; only its is_pause flag drops, and close_options
// raises it again.
void PauseMenuBehaviour::options() {
  is_options = true;
  platform::anim_set_bool(anim1.get(), "is_pause", false);
  if (optionpanel) optionpanel->set_active(true);
  platform::anim_set_bool(anim2.get(), "is_option_panel", true);
}

void PauseMenuBehaviour::close_options() {
  is_options = false;
  platform::anim_set_bool(anim1.get(), "is_pause", true);
  platform::anim_set_bool(anim2.get(), "is_option_panel", false);
  if (optionpanel) optionpanel->set_active(false);
}

// Reloads the current scene by its own name, so no map name is fixed here. Without a current scene
// only the time scale is reset.
void PauseMenuBehaviour::restartGame() {
  auto& engine = platform::engine();
  engine.set_time_scale(1);
  // The game-state record is left alone: the map starts again with the same mission.
  if (engine.scene() != nullptr) engine.load_scene(engine.scene()->name());
}

void PauseMenuBehaviour::exit() {
  auto& engine = platform::engine();
  engine.set_time_scale(1);
  state::end_game(state::GameEnd::ByPlayer);
}

void PauseMenuBehaviour::ToggleValueChanged(platform::Toggle& change) {
  apply_music_switch(change.is_on, audioSource.get());
}

void PauseMenuBehaviour::ToggleValueChanged2(platform::Toggle& change) {
  apply_sound_switch(change.is_on);
}

void PauseMenuBehaviour::Update_UI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

// anim1, anim2, audioSource and the two m_Toggle references are not registered; start derives them
// from the registered objects.
TARVOSH_COMPONENT(PauseMenuBehaviour, "PauseMenuBehaviour") {
  r.field("pausepanel", &PauseMenuBehaviour::pausepanel)
      .field("optionpanel", &PauseMenuBehaviour::optionpanel)
      .field("toggleobj1", &PauseMenuBehaviour::toggleobj1)
      .field("toggleobj2", &PauseMenuBehaviour::toggleobj2)
      .field("is_paused", &PauseMenuBehaviour::is_paused)
      .field("is_options", &PauseMenuBehaviour::is_options)
      .field("obj_theme", &PauseMenuBehaviour::obj_theme)
      .field("txtcontinue", &PauseMenuBehaviour::txtcontinue)
      .field("txtrestart", &PauseMenuBehaviour::txtrestart)
      .field("txtoption", &PauseMenuBehaviour::txtoption)
      .field("txtexit", &PauseMenuBehaviour::txtexit)
      .field("txtsound", &PauseMenuBehaviour::txtsound)
      .field("txtmusic", &PauseMenuBehaviour::txtmusic)
      .field("txtbacktopausemenu", &PauseMenuBehaviour::txtbacktopausemenu)
      .handler("pause", &PauseMenuBehaviour::pause)
      .handler("continuegame", &PauseMenuBehaviour::continuegame)
      .handler("options", &PauseMenuBehaviour::options)
      .handler("close_options", &PauseMenuBehaviour::close_options)
      .handler("restartGame", &PauseMenuBehaviour::restartGame)
      .handler("exit", &PauseMenuBehaviour::exit)
      .toggle_handler("ToggleValueChanged", &PauseMenuBehaviour::ToggleValueChanged)
      .toggle_handler("ToggleValueChanged2", &PauseMenuBehaviour::ToggleValueChanged2);
}

}  // namespace menus
