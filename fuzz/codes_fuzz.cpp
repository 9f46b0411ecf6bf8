// Fuzzes code entry the way a player types it: into the diamond panel's code field (the
// website and friend buttons) and the level panel's code field. The first byte picks the
// field and button, the rest is the text. Whatever is typed, the saved diamonds never go
// down, an accepted code is one of the tables', and the game never crashes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "codes/CodeCenter.h"
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "state/saved_keys.h"

namespace {

platform::Button* button_for(platform::Engine& engine, const char* handler) {
  platform::Button* found = nullptr;
  engine.scene()->for_each([&](platform::GameObject& o) {
    for (auto* b : o.get_components<platform::Button>()) {
      if (found == nullptr && b->bound_to(handler)) found = b;
    }
  });
  return found;
}

bool in_table(const std::vector<std::string>& table, const std::string& code) {
  return std::find(table.begin(), table.end(), code) != table.end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 512) return 0;
  const int which = data[0] % 3;
  const std::string typed(reinterpret_cast<const char*>(data + 1), size - 1);

  // One engine and store for the whole run (a main menu load per input would be most of
  // the time); the menu is loaded again whenever a level code has left it.
  // Never destroyed: at exit the advert service they lean on may already be gone.
  static fuzz::FreshState& state = *new fuzz::FreshState;
  static platform::Engine& engine = *new platform::Engine;
  if (engine.scene() == nullptr || engine.scene()->name() != "MainMenu") {
    if (!engine.load_scene_now("MainMenu")) __builtin_trap();
    engine.frame(1.0 / 60);
  }
  platform::log::clear();
  // Open the panel the field is on, as the player would.
  platform::Button* open =
      button_for(engine, which == 2 ? "Main_A_startgame" : "Main_B_getmorediamonds");
  if (open == nullptr || !open->click()) __builtin_trap();
  engine.frame(1.0 / 60);
  const int before = state.prefs().get_int("diamond_count", 0);

  static const char* const fields[] = {"AddCodetxt", "AddCodetxt", "mission_code_txt"};
  static const char* const handlers[] = {"Dia_Activate_SiteCode", "Dia_Activate_FriendCode",
                                         "submit_code"};
  platform::GameObject* field = engine.scene()->find_any(fields[which]);
  platform::Button* button = button_for(engine, handlers[which]);
  if (field == nullptr || button == nullptr) __builtin_trap();
  field->get_component<platform::InputField>()->set_text(typed);
  const std::string shown = field->get_component<platform::Label>()->text;
  if (!button->click()) __builtin_trap();
  engine.frame(1.0 / 60);

  const int after = state.prefs().get_int("diamond_count", 0);
  if (after < before) __builtin_trap();
  if (after > before) {
    // Only a code of the tables pays, and only the first time on this device.
    const auto& table =
        which == 0 ? codes::CodeCenter::diamondCodes : codes::CodeCenter::friendcode;
    if (which == 2 || !in_table(table, shown)) __builtin_trap();
  }
  if (engine.scene() == nullptr || engine.scene()->name() != "MainMenu") {
    if (which != 2 || !in_table(codes::CodeCenter::missionsCodes, shown)) __builtin_trap();
    return 0;
  }
  // Back to the main panel for the next input.
  if (platform::Button* back =
          button_for(engine, which == 2 ? "lvlPanel_X_backtomain" : "DiaPanel_X_backtomain")) {
    back->click();
    engine.frame(1.0 / 60);
  }
  return 0;
}
