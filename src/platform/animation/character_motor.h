// The third-person character motor: Move(vector, crouch, jump) turns a figure toward the
// move vector (the navigation agent, or the game, moves it) and drives its walk animation;
// a zero vector stands it still. The walk is the bool "motor_walk" on the figure's animator
// when its controller has that parameter; the renderer also reads forward_amount to pose it.
#pragma once

#include <cstddef>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace platform {

class Animator;
struct AnimatorController;

class ThirdPersonCharacter : public Component {
 public:
  float moving_turn_speed = 360.0f;      // degrees per second at full walk
  float stationary_turn_speed = 180.0f;  // degrees per second while turning on the spot

  void Move(Vec3 move, bool crouch, bool jump);

  float forward_amount() const { return forward_amount_; }
  float turn_amount() const { return turn_amount_; }
  bool crouching() const { return crouching_; }

 private:
  float forward_amount_ = 0;
  float turn_amount_ = 0;
  bool crouching_ = false;
  // The figure's animator and its walk flag, found once rather than by name every move;
  // looked for again when the object's components change or the animator takes another
  // controller.
  Animator* anim_ = nullptr;
  std::size_t seen_components_ = ~std::size_t{0};
  const AnimatorController* walk_for_ = nullptr;
  int walk_ = -1;
  bool walk_other_type_ = false;  // a "motor_walk" that is no bool: set by name (it warns)
};

}  // namespace platform
