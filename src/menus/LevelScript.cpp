// Level selection: button states from the highest mission reached, level codes checked by
// the code centre, and the hand-over to the loading scene, which picks the map.
#include "menus/LevelScript.h"

#include "codes/CodeCenter.h"
#include "localization/Localization.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace menus {

using localization::TextKey;
using state::GameManager;

void LevelScript::start() {
  show_btns();
  Translate_level_buttons();
}

// Runs once from start, so missions reached later show up when the menu scene is loaded again.
// With 5 missions reached and 21 list positions it opens positions 1 to 5; with 30 reached it
// opens 1 to 20 and stops at 21.
void LevelScript::show_btns() {
  const int max = GameManager::reached_mission();
  // Only ever opens buttons: those beyond the reached mission keep the scene's state.
  for (int i = 1; i <= max; ++i) {
    if (i >= static_cast<int>(LevelButtons.size())) break;
    const platform::ObjectRef& ref = LevelButtons[static_cast<std::size_t>(i)];
    auto* button = ref ? ref->get_component<platform::Button>() : nullptr;
    if (button == nullptr) {
      platform::log::warning("level panel: position " + std::to_string(i) +
                             " of LevelButtons holds no button");
      // A hole in the list costs just its own button; the loop goes on to the later missions.
      continue;
    }
    button->interactable = true;
  }
}

void LevelScript::Translate_level_buttons() {
  localization::fill_labels(
      {dia_txtbtnbacktomenu.get(), dia_txtbtngotolevel.get()},
      {static_cast<int>(TextKey::backtomainmenu), static_cast<int>(TextKey::gotoLevel)},
      localization::saved_code());
}

void LevelScript::go(int /*Scene_nu*/, int mission_nu) {
  state::start_mission(mission_nu);
}

// A missing field or label leaves the typed text empty, and the empty text still goes through the
// check like any other.
void LevelScript::submit_code() {
  std::string typed;
  if (mission_code_txt) {
    if (auto* label = mission_code_txt->get_component<platform::Label>()) typed = label->text;
  }
  // The order matters: the mission number is read only once the check has accepted the code. An
  // accepted code whose mission number is below 1 starts nothing and ends at the wrong-code text.
  if (codes::CodeCenter::Is_Code_Correct(typed) && codes::CodeCenter::respond_mission_nu >= 1) {
    go(0, codes::CodeCenter::respond_mission_nu);
    return;
  }
  Update_UI(missionlog_txt.get(), getWrongcodeMessage());
}

// Static and based on the saved language, so a caller needs no level panel object to get the text.
std::string LevelScript::getWrongcodeMessage() {
  return localization::entry(localization::Select_Text_Table(localization::saved_code()),
                             TextKey::WrongcodeMessage);
}

void LevelScript::Update_UI(platform::GameObject* obj, const std::string& txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

TARVOSH_COMPONENT(LevelScript, "LevelScript") {
  r.field("mission_code_txt", &LevelScript::mission_code_txt)
      .field("missionlog_txt", &LevelScript::missionlog_txt)
      .field("LevelButtons", &LevelScript::LevelButtons)
      .field("dia_txtbtnbacktomenu", &LevelScript::dia_txtbtnbacktomenu)
      .field("dia_txtbtngotolevel", &LevelScript::dia_txtbtngotolevel)
      .handler("submit_code", &LevelScript::submit_code);
// For n = 7 this registers the method Lvl_7 under the name "Lvl_7". The list that declares the
// methods also drives the registration, so one new X(n) entry adds both.
#define TARVOSH_REGISTER_LEVEL_HANDLER(n) r.handler("Lvl_" #n, &LevelScript::Lvl_##n);
  TARVOSH_LEVEL_BUTTON_MISSIONS(TARVOSH_REGISTER_LEVEL_HANDLER)
#undef TARVOSH_REGISTER_LEVEL_HANDLER
}

}  // namespace menus
