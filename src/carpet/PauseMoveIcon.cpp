// Keeps the pause control's picture in step with the carpet's pause flag.
#include "carpet/PauseMoveIcon.h"

#include "carpet/CarpetBehaviour.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace carpet {

// Looks up the picture and the flight afresh on each call, then copies the pause flag into the
// picture through picture_for, so a paused carpet gives "icon:play".
void PauseMoveIcon::update() {
  auto* image = game_object().get_component<platform::Image>();
  auto* flight = Player_obj ? Player_obj->get_component<CarpetBehaviour>() : nullptr;
  if (image == nullptr || flight == nullptr) {
    platform::log::error(
        "PauseMoveIcon: needs an Image beside it and the carpet (CarpetBehaviour) on "
        "Player_obj; the pause control keeps its picture");
    // Switching the component off after the first failure keeps the error from being logged again
    // every frame.
    enabled = false;
    return;
  }
  image->picture = picture_for(flight->is_pause);
}

TARVOSH_COMPONENT(PauseMoveIcon, "PauseMoveIcon") {
  r.field("Player_obj", &PauseMoveIcon::Player_obj);
}

}  // namespace carpet
