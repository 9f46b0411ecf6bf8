// Button actions that only switch an object on or off; a missing target is a warning
// in the log, never a crash.
#include "platform/ui/ui_actions.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"

namespace platform {
namespace {

void set_target_active(const ObjectRef& target, const GameObject& owner, bool active) {
  if (!target) {
    log::warning("SetActiveOnClick on '" + owner.name + "' has no target to switch");
    return;
  }
  target->set_active(active);
}

}  // namespace

void SetActiveOnClick::activate() {
  set_target_active(target, game_object(), true);
}
void SetActiveOnClick::deactivate() {
  set_target_active(target, game_object(), false);
}

TARVOSH_COMPONENT(SetActiveOnClick, "SetActiveOnClick") {
  r.field("target", &SetActiveOnClick::target)
      .handler("Activate", &SetActiveOnClick::activate)
      .handler("Deactivate", &SetActiveOnClick::deactivate);
}

}  // namespace platform
