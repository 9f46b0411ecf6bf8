// The hero on the on-foot maps: the joystick turns and moves him, three buttons punch,
// jump and keep the run animation on, and timed sequences play the punch, jump, hurt and
// respawn animations. While a sequence runs or he is dying, he does not answer the stick.
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class AudioSource;
class CapsuleCollider;
class Rigidbody;
}  // namespace platform

namespace onfoot {

class PlayerBehaviour : public platform::Component {
 public:
  // Fields in the game's order, with its defaults.
  platform::CompRef<platform::Animator> anim;
  bool duo_animation = true;
  bool in_attack_mode = false;
  bool in_death_mode = false;
  float move_hor = 0;
  float move_ver = 0;
  bool keep_running = false;
  float dur_attack_hand = 2.33f;
  float dur_hit = 1.7f;
  float dur_death = 2.56f;
  float dur_jump = 1.0f;
  std::string idle_clip_title = "idle correct";
  std::string running_clip_title = "walking";
  std::string die_clip_title = "death";
  int bug_attack_fix = 0;
  platform::ObjectRef punch_Obj;
  platform::CompRef<platform::AudioSource> sound_punch;
  int bugfix_jump = 0;
  float m_GroundCheckDistance = 0.3f;
  platform::CompRef<platform::CapsuleCollider> m_Capsule;
  float m_JumpPower = 5.0f;
  bool m_IsGrounded = false;
  platform::Vec3 m_GroundNormal;

  void start() override;
  void update() override;
  // A shove (a soldier running into him) moves the hero's body; on the floor his feet hold
  // and the slide dies away within a hand's breadth of a metre, in the air it carries on.
  void fixed_update() override;

  // Buttons.
  void hand_attack();
  void jump();
  void testing_keep_running();
  // Operations the scene may call.
  void hit();
  void respawn();
  void jump_HandleGroundedMovement();
  bool CheckGroundStatus_if_is_grounded();

  platform::Sequence co_hand_attack();
  platform::Sequence co_jump();
  platform::Sequence co_hit();
  platform::Sequence co_respawn();

  platform::Rigidbody* body() const { return m_Rigidbody.get(); }

 private:
  // The first step shared by the punch, jump and hurt sequences: remembers the clip, takes
  // control away and stops a run. True when the hero was standing.
  bool begin_action();

  platform::CompRef<platform::Rigidbody> m_Rigidbody;
};

}  // namespace onfoot
