// Turning a figure toward where it is asked to go, and telling its animator it walks.
#include "platform/animation/character_motor.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"

namespace platform {

// Each call turns the figure a limited step toward the asked direction, then sets its walk flag.
// The move is flattened, held to length 1 and put into the figure's own axes, giving the turn
// angle and forward amount that steer both. The animator and flag lookups are kept between calls,
// until the component count or the controller pointer differs.
void ThirdPersonCharacter::Move(Vec3 move, bool crouch, bool /*jump*/) {
  crouching_ = crouch;
  move.y = 0;
  if (move.length_squared() > 1.0f) move = move.normalized();
  GameObject& o = game_object();
  // The move in the figure's own axes: how much ahead, how much to the side.
  Vec3 local = o.rotation().conjugate() * move;
  turn_amount_ = std::atan2(local.x, local.z);
  forward_amount_ = local.z;
  if (move.length_squared() < 1e-8f) {
    turn_amount_ = 0;
    forward_amount_ = 0;
  }
  // The clamp leaves a figure asked to go backward at the stationary speed; half ahead, the
  // default speeds give 180 + 180 * 0.5 = 270.
  float turn_speed = stationary_turn_speed +
                     (moving_turn_speed - stationary_turn_speed) * clamp01(forward_amount_);
  float dt = engine().delta_time();
  if (turn_amount_ != 0 && dt > 0) {
    float degrees = turn_amount_ * kRadToDeg;
    // The smaller of the two keeps the turn from overshooting: 90 degrees asked at 360 a second
    // over 0.02 s turns 7.2.
    float step = std::min(std::fabs(degrees), turn_speed * dt);
    o.set_rotation(o.rotation() * Quat::from_axis_angle(Vec3::up(), std::copysign(step, degrees)));
  }
  if (o.components().size() != seen_components_) {
    seen_components_ = o.components().size();
    anim_ = o.get_component<Animator>();
    walk_for_ = nullptr;
  }
  if (Animator* anim = anim_) {
    if (const AnimatorController* c = anim->loaded_controller(); c != walk_for_) {
      walk_for_ = c;
      walk_ = anim->bool_parameter("motor_walk");
      walk_other_type_ = walk_ < 0 && anim->has_parameter("motor_walk");
    }
    if (walk_ >= 0) {
      anim->set_bool_at(walk_, forward_amount_ > 0.1f);
    } else if (walk_other_type_) {
      anim->set_bool("motor_walk", forward_amount_ > 0.1f);
    }
  }
}

TARVOSH_COMPONENT(ThirdPersonCharacter, "ThirdPersonCharacter") {
  r.field("moving_turn_speed", &ThirdPersonCharacter::moving_turn_speed)
      .field("stationary_turn_speed", &ThirdPersonCharacter::stationary_turn_speed);
}

}  // namespace platform
