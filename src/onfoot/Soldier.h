// An enemy soldier of the on-foot maps: its object name picks its kind (clip names and
// punch, hurt and death timings), it runs at the hero along the navigation mesh, punches
// on contact, trades health with the hero while he stays in its volume, and gives points
// when it dies. Leans on the hero (PlayerBehaviour), the level manager (OnFootLevelManager),
// GameManager's shared health and flags, and the engine's agent, motor and animator.
#pragma once

#include <string>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
class AudioSource;
class Collider;
class NavMeshAgent;
class ThirdPersonCharacter;
}  // namespace platform

namespace onfoot {

class SoldierBehaviour : public platform::Component {
 public:
  // Fields in the game's order, with its defaults.
  std::string enemy0 = "twoheaded";
  std::string enemy1 = "Lion Warrior";
  std::string enemy2 = "Orc";
  std::string enemy3 = "OneEye";
  std::string enemy4 = "Pirate1";
  std::string enemy5 = "Pirate2";
  std::string enemy6 = "Pirate3";
  std::string enemy7 = "Pirate4";
  std::string enemy8 = "Pirate5";
  std::string enemy9 = "Pirate6";
  bool this_obj_dead = false;
  platform::CompRef<platform::NavMeshAgent> agent;
  platform::CompRef<platform::ThirdPersonCharacter> character;
  platform::CompRef<platform::Animator> anim;
  float chasespeed = 4.0f;
  platform::ObjectRef target;
  platform::CompRef<platform::Animator> target_anim;
  float enemy_health = 0;
  bool is_enemy_dead = false;
  bool onStart_Completed = false;
  std::string Player_Name = "Tarvosh";
  std::string Player_Attack_clip_title = "attack 3 big";
  std::string Player_Idle_clip_title = "idle correct";
  std::string Player_Run_clip_title = "walking";
  float dur_hurm_player = 1.0f;
  std::string this_attack_clip_title;
  std::string this_Idle_clip_title;
  std::string this_Run_clip_title;
  std::string this_Die_clip_title;
  float dur_hand_attack = 0;
  float dur_hurm = 0;
  float dur_die = 0;
  platform::ObjectRef txt_heart;
  platform::ObjectRef Levelmanager_obj;
  platform::CompRef<platform::AudioSource> audio_enemy;

  void start() override;
  void update() override;
  void on_trigger_enter(platform::Collider& other) override;
  void on_trigger_stay(platform::Collider& other) override;

  // Kills the soldier at once (the allies finish soldiers with it).
  void global_enemy_death();
  void update_animator(bool idle, bool run, bool attacks_hand, bool harmed);
  void chase_action();
  void test();

  platform::Sequence Starting();
  platform::Sequence life_time();
  platform::Sequence animation_punch();
  platform::Sequence animation_hurm();
  platform::Sequence enemy_death_clip();
  platform::Sequence animation_die();
  platform::Sequence hurt_Player_anim();

 private:
  // Sets the clip names and timings of the kind named like this object; false if none is.
  bool pick_kind();
  void drive(bool toward_path);
  const std::string& own_clip() const;
};

}  // namespace onfoot
