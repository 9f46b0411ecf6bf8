// Carrying the hero to the top of a ladder.
#include "onfoot/ladder.h"

#include "platform/core/registry.h"
#include "platform/physics/physics.h"

namespace onfoot {

void ladder::carry(platform::Collider& other) {
  if (other.game_object().tag != "Player" || !destination) return;
  other.game_object().set_position(destination->position());
}

void ladder::on_trigger_enter(platform::Collider& other) {
  carry(other);
}
void ladder::on_trigger_stay(platform::Collider& other) {
  carry(other);
}

TARVOSH_COMPONENT(ladder, "ladder") {
  r.field("destination", &ladder::destination);
}

}  // namespace onfoot
