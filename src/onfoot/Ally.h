// A friendly fighter placed in an on-foot map (the genie of the castle): it keeps close to
// the hero at a fixed offset, punches soldiers that come into its volume, wears them down
// while they stand or run, loses health while they punch, finishes soldiers whose health
// has run out, and dies once. Leans on the soldier component (SoldierBehaviour),
// GameManager's shared flags, and the engine's agent, motor and animator.
#pragma once

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class Collider;
class NavMeshAgent;
class ThirdPersonCharacter;
}  // namespace platform

namespace onfoot {

class Ally : public platform::Component {
 public:
  // Fields in the game's order, with its defaults.
  std::string Ally1 = "genie";
  float speed = 4.0f;
  float Ally_Health = 0;
  bool onstart_completed = false;
  bool this_obj_dead = false;
  platform::CompRef<platform::NavMeshAgent> agent;
  platform::CompRef<platform::ThirdPersonCharacter> character;
  platform::CompRef<platform::Animator> anim;
  platform::ObjectRef Player;
  platform::CompRef<platform::Animator> enemy_anim;
  std::string Player_Name = "Tarvosh";
  std::vector<std::string> Enemy_Attack_clip_title{"twoheaded attack punch", "Zombie Attack",
                                                   "Zombie Punching", "Attack4"};
  std::vector<std::string> Enemy_Idle_clip_title{"twoheadedidle", "Idle", "Stand"};
  std::vector<std::string> Enemy_Run_clip_title{"twoheaded walking", "Running", "Walk"};
  float dur_hurm_Enemy = 1.0f;
  std::string this_attack_clip_title;
  std::string this_Idle_clip_title;
  std::string this_Run_clip_title;
  float dur_hand_attack = 0;
  float dur_die = 0;
  platform::Vec3 calling_position;
  float changeX = 0;
  float changeZ = 0;

  void start() override;
  void update() override;
  void on_trigger_enter(platform::Collider& other) override;
  void on_trigger_stay(platform::Collider& other) override;

  // Sends the ally to the hero at once and starts its run; also open to a button.
  void Call_action();
  void update_animator(bool idle, bool run, bool unused_attack_gun, bool attacks_hand, bool harmed);

  platform::Sequence Starting();
  platform::Sequence animation_punch();
  platform::Sequence ally_death_clip();
  platform::Sequence animation_die();
  platform::Sequence hurt_Enemy_anim();

 private:
  void drive(bool toward_path);
  void steer_to_hero();
};

}  // namespace onfoot
