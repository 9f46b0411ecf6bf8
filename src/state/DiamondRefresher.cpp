// The diamond refresher.
#include "state/DiamondRefresher.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace state {

// Takes the count from shown_diamonds(), which prefers the saved key to the in-memory record. An
// unset target or an object without a Label is skipped.
void DiamondRefresher::update() {
  const int count = shown_diamonds();
  platform::log::warning("fixBug");
  if (txt_diamond) {
    if (auto* label = txt_diamond->get_component<platform::Label>()) {
      label->text = std::to_string(count);
    }
  }
}

// Registered under "z_fixBug", not under the class name.
TARVOSH_COMPONENT(DiamondRefresher, "z_fixBug") {
  r.field("txt_diamond", &DiamondRefresher::txt_diamond);
}

}  // namespace state
