// The pause menu of the map scenes: the pause button or the back key freezes the game
// (time scale 0) and opens the pause panel (continue, restart, options, exit); the options
// panel holds the music and sound switches, the same saved settings as the main menu's.
// Leans on the shared text routine, platform/anim_control.h and platform/audio_control.h.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace menus {

class PauseMenuBehaviour : public platform::Component {
 public:
  platform::ObjectRef pausepanel;
  platform::ObjectRef optionpanel;
  // The panels' animation controllers, taken from the panels when the scene starts.
  platform::ObjectRef anim1;
  platform::ObjectRef anim2;
  platform::ObjectRef toggleobj1;
  platform::ObjectRef toggleobj2;
  platform::CompRef<platform::Toggle> m_Toggle;
  platform::CompRef<platform::Toggle> m_Toggle2;
  bool is_paused = false;
  bool is_options = false;
  platform::ObjectRef obj_theme;
  // The object whose audio source plays the theme (taken from obj_theme).
  platform::ObjectRef audioSource;
  platform::ObjectRef txtcontinue;
  platform::ObjectRef txtrestart;
  platform::ObjectRef txtoption;
  platform::ObjectRef txtexit;
  platform::ObjectRef txtsound;
  platform::ObjectRef txtmusic;
  platform::ObjectRef txtbacktopausemenu;

  void start() override;
  void update() override;

  void Load_Pause_Menu();
  void pause();
  void continuegame();
  void options();
  void close_options();
  void restartGame();
  void exit();
  void ToggleValueChanged(platform::Toggle& change);
  void ToggleValueChanged2(platform::Toggle& change);
  void Update_UI(platform::GameObject* obj, const std::string& txt_to_set);
};

}  // namespace menus
