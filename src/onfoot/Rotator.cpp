// Turning a prop every frame.
#include "onfoot/Rotator.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace onfoot {

void Rotator::update() {
  // Frame time keeps the turn independent of frame rate: direction (0, 1, 0) at speed 90 gives 1.5
  // degrees in 1/60 s.
  game_object().rotate(direction * speed * platform::engine().delta_time());
}

TARVOSH_COMPONENT(Rotator, "Rotator") {
  r.field("direction", &Rotator::direction).field("speed", &Rotator::speed);
}

}  // namespace onfoot
