// Turning a wheel every frame while it is on.
#include "onfoot/WheelController.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace onfoot {

void WheelController::update() {
  if (!isRotating) return;
  game_object().rotate(rotateDirection * rotateSpeed * platform::engine().delta_time());
}

TARVOSH_COMPONENT(WheelController, "WheelController") {
  r.field("rotateDirection", &WheelController::rotateDirection)
      .field("rotateSpeed", &WheelController::rotateSpeed)
      .field("isRotating", &WheelController::isRotating);
}

}  // namespace onfoot
