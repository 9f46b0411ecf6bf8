// The level panel of the main menu: makes the buttons of the missions reached so far
// clickable, starts a mission from its button or from a level code through the loading
// scene, and shows "Wrong Code" in the player's language otherwise.
// Leans on codes/CodeCenter, localization/, state/GameManager and platform/.
#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"

// The missions that have a button of their own on the panel, one X(n) per button.
#define TARVOSH_LEVEL_BUTTON_MISSIONS(X) \
  X(1)                                   \
  X(2)                                   \
  X(3)                                   \
  X(4)                                   \
  X(5)                                   \
  X(6)                                   \
  X(7)                                   \
  X(8)                                   \
  X(9)                                   \
  X(10)                                  \
  X(11)                                  \
  X(12)                                  \
  X(13)                                  \
  X(14)                                  \
  X(15)                                  \
  X(16)                                  \
  X(17)                                  \
  X(18)                                  \
  X(19)                                  \
  X(20)

namespace menus {

class LevelScript : public platform::Component {
 public:
  platform::ObjectRef mission_code_txt;
  platform::ObjectRef missionlog_txt;
  // Read by position: position k holds the button of mission k; position 0 is not one.
  std::vector<platform::ObjectRef> LevelButtons;
  platform::ObjectRef dia_txtbtnbacktomenu;
  platform::ObjectRef dia_txtbtngotolevel;

  // Runs when the panel first opens in this menu scene.
  void start() override;

  void show_btns();
  void Translate_level_buttons();

  // One handler per level button, each starting its own mission.
#define TARVOSH_LEVEL_HANDLER(n) \
  void Lvl_##n() {               \
    go(0, n);                    \
  }
  TARVOSH_LEVEL_BUTTON_MISSIONS(TARVOSH_LEVEL_HANDLER)
#undef TARVOSH_LEVEL_HANDLER

  // Starts mission `mission_nu` through the loading scene; `Scene_nu` is not used.
  void go(int Scene_nu, int mission_nu);
  void submit_code();

  // "Wrong Code" in the saved language; the diamond panel shows it too.
  static std::string getWrongcodeMessage();
  void Update_UI(platform::GameObject* obj, const std::string& txt_to_set);
};

}  // namespace menus
