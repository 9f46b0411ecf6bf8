// Placeholder so the hero's component registers while its behaviour is being written.
#include "onfoot/PlayerBehaviour.h"

#include "platform/registry.h"

namespace onfoot {

void PlayerBehaviour::start() {}
void PlayerBehaviour::update() {}
void PlayerBehaviour::hand_attack() {}
void PlayerBehaviour::jump() {}
void PlayerBehaviour::testing_keep_running() { keep_running = !keep_running; }
void PlayerBehaviour::hit() {}
void PlayerBehaviour::respawn() {}
void PlayerBehaviour::jump_HandleGroundedMovement() {}
bool PlayerBehaviour::CheckGroundStatus_if_is_grounded() { return false; }
platform::Sequence PlayerBehaviour::co_hand_attack() { co_return; }
platform::Sequence PlayerBehaviour::co_jump() { co_return; }
platform::Sequence PlayerBehaviour::co_hit() { co_return; }
platform::Sequence PlayerBehaviour::co_respawn() { co_return; }

TARVOSH_COMPONENT(PlayerBehaviour, "PlayerBehaviour") {
  r.field("punch_Obj", &PlayerBehaviour::punch_Obj)
      .handler("hand_attack", &PlayerBehaviour::hand_attack)
      .handler("jump", &PlayerBehaviour::jump)
      .handler("testing_keep_running", &PlayerBehaviour::testing_keep_running);
}

}  // namespace onfoot
