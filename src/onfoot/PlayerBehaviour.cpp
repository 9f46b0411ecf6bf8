// The hero's behaviour: joystick turning and moving, the run/stand animation switch, and the
// punch, jump, hurt and respawn sequences over the hero's animator. Leans on the engine's
// input, animator, audio source, rigid body and downward ray cast.
#include "onfoot/PlayerBehaviour.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/render/scene_look.h"
#include "state/GameManager.h"

namespace onfoot {

namespace {

// A full axis turns the hero this many degrees a second and moves him this far a second.
constexpr float kTurnSpeed = 150.0f;
constexpr float kMoveSpeed = 8.0f;
// The ground ray starts this far above the feet, so a floor flush with them is still hit.
constexpr float kGroundRayLift = 0.1f;
// How quickly a sideways slide dies away on the floor (seconds for it to fall to 1/e): the
// floor's grip alone let a shove of 6 m/s slide the hero some 9 m, across the map and under
// a diamond gate's arch; this stops him within about 0.6 m.
constexpr float kFootingSeconds = 0.1f;

// Animator access that tolerates a hero object without an animator.
void set_param(const platform::CompRef<platform::Animator>& anim, std::string_view name,
               bool value) {
  if (platform::Animator* a = anim.get()) a->set_bool(name, value);
}

bool get_param(const platform::CompRef<platform::Animator>& anim, std::string_view name) {
  platform::Animator* a = anim.get();
  return a != nullptr && a->get_bool(name);
}

std::string clip_of(const platform::CompRef<platform::Animator>& anim) {
  platform::Animator* a = anim.get();
  return a != nullptr ? a->current_clip() : std::string();
}

// The cameras follow the hero, by his name, wherever a scene names no other object.
const bool hero_followed = [] {
  platform::set_default_follow("Tarvosh");
  return true;
}();

}  // namespace

void PlayerBehaviour::start() {
  platform::GameObject& self = game_object();
  anim = self.get_component<platform::Animator>();
  state::GameManager::Player_is_Dead = false;
  m_Rigidbody = self.get_component<platform::Rigidbody>();
  // Physics must never tip the hero over; only the stick turns him.
  if (platform::Rigidbody* rb = m_Rigidbody.get()) rb->freeze_rotation = true;
  m_Capsule = self.get_component<platform::CapsuleCollider>();
  sound_punch = punch_Obj ? punch_Obj->get_component<platform::AudioSource>() : nullptr;
}

void PlayerBehaviour::update() {
  if (!duo_animation) return;
  platform::Input& in = platform::engine().input();
  const bool input_present = in.axis_key_held() || in.touched() || keep_running;
  if (in_attack_mode || in_death_mode) return;

  if (input_present) {
    if (!get_param(anim, "idle_running")) {
      set_param(anim, "idle_running", true);
      set_param(anim, "running_idle", false);
    }
    const float dt = platform::engine().delta_time();
    move_hor = in.get_axis("Horizontal") * dt * kTurnSpeed;
    move_ver = in.get_axis("Vertical") * dt * kMoveSpeed;
    // Turn about his own vertical axis first, then step along the new facing; the move sets
    // the position directly, physics only keeps him on the floor.
    platform::GameObject& self = game_object();
    self.set_rotation(self.rotation() *
                      platform::Quat::from_axis_angle(platform::Vec3::up(), move_hor));
    self.set_position(self.position() + self.forward() * move_ver);
  } else if (!get_param(anim, "running_idle")) {
    set_param(anim, "running_idle", true);
    set_param(anim, "idle_running", false);
  }
}

void PlayerBehaviour::fixed_update() {
  platform::Rigidbody* rb = m_Rigidbody.get();
  if (rb == nullptr || rb->is_kinematic) return;
  const platform::Vec3 v = rb->velocity();
  if (v.x * v.x + v.z * v.z < 1e-6f) return;
  platform::GameObject& self = game_object();
  const platform::Vec3 origin = self.position() + platform::Vec3::up() * kGroundRayLift;
  if (!platform::raycast(origin, platform::Vec3::down(), m_GroundCheckDistance, &self)) return;
  const float keep = std::exp(-platform::engine().fixed_delta_time() / kFootingSeconds);
  rb->set_velocity({v.x * keep, v.y, v.z * keep});
}

// --- buttons ---

void PlayerBehaviour::hand_attack() {
  if (bug_attack_fix == 1) {
    // A press during a punch hands control back at once; the running punch goes on to its
    // end. The parameter writes pulse in this order within one frame.
    set_param(anim, "attack_hand", true);
    set_param(anim, "attack_idle", true);
    duo_animation = true;
    set_param(anim, "attack_hand", false);
    set_param(anim, "attack_idle", false);
    return;
  }
  bug_attack_fix = 1;
  start_sequence(co_hand_attack());
}

void PlayerBehaviour::jump() {
  if (bugfix_jump == 1) {
    set_param(anim, "idle_jump", false);
    set_param(anim, "jump_idle", false);
    duo_animation = true;
    bugfix_jump = 0;
    return;
  }
  bugfix_jump = 1;
  start_sequence(co_jump());
}

void PlayerBehaviour::testing_keep_running() {
  keep_running = !keep_running;
}

void PlayerBehaviour::hit() {
  start_sequence(co_hit());
}

void PlayerBehaviour::respawn() {
  start_sequence(co_respawn());
}

// --- sequences ---

bool PlayerBehaviour::begin_action() {
  const std::string clip = clip_of(anim);
  duo_animation = false;
  if (clip == running_clip_title) {
    set_param(anim, "running_idle", true);
    set_param(anim, "idle_running", false);
  }
  return clip == idle_clip_title;
}

platform::Sequence PlayerBehaviour::co_hand_attack() {
  const bool standing = begin_action();
  co_await platform::wait_seconds(0.01);
  if (!standing) {
    bug_attack_fix = 0;
    co_return;
  }
  if (platform::AudioSource* s = sound_punch.get()) s->play();
  set_param(anim, "attack_hand", true);
  co_await platform::wait_seconds(dur_attack_hand);
  set_param(anim, "attack_idle", true);
  co_await platform::wait_seconds(0.01);
  set_param(anim, "attack_hand", false);
  set_param(anim, "attack_idle", false);
  duo_animation = true;
  bug_attack_fix = 0;
}

platform::Sequence PlayerBehaviour::co_jump() {
  const bool standing = begin_action();
  co_await platform::wait_seconds(0.01);
  if (!standing) {
    bugfix_jump = 0;
    co_return;
  }
  set_param(anim, "idle_jump", true);
  co_await platform::wait_seconds(dur_jump);
  set_param(anim, "jump_idle", true);
  co_await platform::wait_seconds(0.01);
  set_param(anim, "idle_jump", false);
  set_param(anim, "jump_idle", false);
  duo_animation = true;
  bugfix_jump = 0;
}

platform::Sequence PlayerBehaviour::co_hit() {
  const bool standing = begin_action();
  co_await platform::wait_seconds(0.01);
  if (!standing) co_return;
  set_param(anim, "hurm", true);
  co_await platform::wait_seconds(dur_hit);
  set_param(anim, "hurm", false);
  if (state::GameManager::Player_Health <= 0) {
    set_param(anim, "die", true);
    co_await platform::wait_seconds(dur_death);
    platform::log::info("TODO dead");
    set_param(anim, "die", false);
    duo_animation = true;
  } else {
    set_param(anim, "hurm_idle", true);
    co_await platform::wait_seconds(0.01);
    set_param(anim, "hurm_idle", false);
    duo_animation = true;
  }
}

platform::Sequence PlayerBehaviour::co_respawn() {
  const std::string clip = clip_of(anim);
  duo_animation = false;
  if (clip != die_clip_title) co_return;
  set_param(anim, "respawn", true);
  co_await platform::wait_seconds(0.001);
  set_param(anim, "respawn", false);
}

// --- ground ---

bool PlayerBehaviour::CheckGroundStatus_if_is_grounded() {
  platform::GameObject& self = game_object();
  const platform::Vec3 origin = self.position() + platform::Vec3::up() * kGroundRayLift;
  // The ray starts inside the hero's own capsule: it must not find him as his own ground.
  auto hit = platform::raycast(origin, platform::Vec3::down(), m_GroundCheckDistance, &self);
  if (hit) {
    m_GroundNormal = hit->normal;
    m_IsGrounded = true;
    return true;
  }
  m_IsGrounded = false;
  m_GroundNormal = platform::Vec3::up();
  return false;
}

void PlayerBehaviour::jump_HandleGroundedMovement() {
  if (!CheckGroundStatus_if_is_grounded()) return;
  platform::Rigidbody* rb = m_Rigidbody.get();
  if (rb == nullptr) return;
  platform::Vec3 v = rb->velocity();
  v.y = m_JumpPower;
  rb->set_velocity(v);
}

// The references taken at start-up (anim, sound_punch, m_Capsule) are not scene fields.
TARVOSH_COMPONENT(PlayerBehaviour, "PlayerBehaviour") {
  r.field("duo_animation", &PlayerBehaviour::duo_animation)
      .field("in_attack_mode", &PlayerBehaviour::in_attack_mode)
      .field("in_death_mode", &PlayerBehaviour::in_death_mode)
      .field("move_hor", &PlayerBehaviour::move_hor)
      .field("move_ver", &PlayerBehaviour::move_ver)
      .field("keep_running", &PlayerBehaviour::keep_running)
      .field("dur_attack_hand", &PlayerBehaviour::dur_attack_hand)
      .field("dur_hit", &PlayerBehaviour::dur_hit)
      .field("dur_death", &PlayerBehaviour::dur_death)
      .field("dur_jump", &PlayerBehaviour::dur_jump)
      .field("idle_clip_title", &PlayerBehaviour::idle_clip_title)
      .field("running_clip_title", &PlayerBehaviour::running_clip_title)
      .field("die_clip_title", &PlayerBehaviour::die_clip_title)
      .field("bug_attack_fix", &PlayerBehaviour::bug_attack_fix)
      .field("punch_Obj", &PlayerBehaviour::punch_Obj)
      .field("bugfix_jump", &PlayerBehaviour::bugfix_jump)
      .field("m_GroundCheckDistance", &PlayerBehaviour::m_GroundCheckDistance)
      .field("m_JumpPower", &PlayerBehaviour::m_JumpPower)
      .field("m_IsGrounded", &PlayerBehaviour::m_IsGrounded)
      .field("m_GroundNormal", &PlayerBehaviour::m_GroundNormal)
      .handler("hand_attack", &PlayerBehaviour::hand_attack)
      .handler("jump", &PlayerBehaviour::jump)
      .handler("testing_keep_running", &PlayerBehaviour::testing_keep_running)
      .handler("hit", &PlayerBehaviour::hit)
      .handler("respawn", &PlayerBehaviour::respawn)
      .handler("jump_HandleGroundedMovement", &PlayerBehaviour::jump_HandleGroundedMovement);
}

}  // namespace onfoot
