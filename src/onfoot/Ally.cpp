// The ally's start-up, following the hero, contact fights with soldiers and its death.
#include "onfoot/Ally.h"

#include <algorithm>

#include "onfoot/Soldier.h"
#include "onfoot/walker.h"
#include "platform/animation/animator.h"
#include "platform/animation/character_motor.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "state/GameManager.h"

namespace onfoot {
namespace {

using state::GameManager;

// The match is exact and case-sensitive. The empty clip name used when there is no enemy animator
// is in none of the default lists.
bool listed(const std::vector<std::string>& names, const std::string& clip) {
  return std::find(names.begin(), names.end(), clip) != names.end();
}

}  // namespace

void Ally::start() {
  GameManager::GAME_STARTED = true;
  // For the object whose name equals Ally1, these values replace what the fields held. An object
  // with another name keeps its own titles, durations and offsets.
  if (game_object().name == Ally1) {
    this_attack_clip_title = "Punching";
    this_Idle_clip_title = "Idle";
    this_Run_clip_title = "Running";
    dur_hand_attack = 1.46f;
    dur_die = 4.6f;
    changeX = 1.0f;
    changeZ = 1.0f;
    GameManager::is_Ally1_alive = true;
    GameManager::Ally1_name = game_object().name;
  }
  start_sequence(Starting());
}

// The hero and the animator are looked up only after the short wait. Until onstart_completed is
// set, update and Call_action return at once, so the flag has to be set before the call at the
// end.
platform::Sequence Ally::Starting() {
  agent = game_object().get_component<platform::NavMeshAgent>();
  if (agent) set_up_walker_agent(*agent);
  character = game_object().get_component<platform::ThirdPersonCharacter>();
  co_await platform::wait_seconds(0.03);

  Player = platform::engine().find(Player_Name);
  anim = game_object().get_component<platform::Animator>();
  onstart_completed = true;
  Call_action();
}

// --- following -------------------------------------------------------------------------

void Ally::drive(bool toward_path) {
  if (!character) return;
  // When there is no path to follow, the motor is still called, with a zero move, so it is told to
  // stand instead of keeping its last input.
  platform::Vec3 move = toward_path && agent ? agent->desired_velocity() : platform::Vec3{};
  character->Move(move, false, false);
}

void Ally::steer_to_hero() {
  if (!Player) return;
  // The offset is along the world axes and does not turn with the hero: a hero at (10, 0, 5) with
  // offsets of 1 gives the target (11, 0, 6).
  calling_position = Player->position() + platform::Vec3{changeX, 0, changeZ};
  if (agent) agent->set_destination(calling_position);
}

void Ally::Call_action() {
  if (!onstart_completed) return;
  // Within this class the speed field reaches the agent only here, so a later change to it takes
  // effect at the next Call_action.
  if (agent) agent->speed = speed;
  steer_to_hero();
  drive(true);
  update_animator(false, true, false, false, false);
}

void Ally::update() {
  if (!onstart_completed) return;
  // The distance is measured to the target set earlier, before steer_to_hero moves it to the
  // hero's current place. A dead ally gets a zero move.
  drive(agent && agent->remaining_distance_exceeds(agent->stopping_distance) && !this_obj_dead);
  steer_to_hero();
}

// --- animation -------------------------------------------------------------------------

void Ally::update_animator(bool idle, bool run, bool /*unused_attack_gun*/, bool attacks_hand,
                           bool harmed) {
  if (!anim) return;
  // The flags are tested in order, so idle outranks run and run outranks a punch or a hurt.
  // Leaving the run clip needs idle_run off and run_idle on first. A punch and a hurt both play
  // the punch sequence.
  const std::string clip = anim->current_clip();
  if ((idle || attacks_hand || harmed) && clip == this_Run_clip_title) {
    anim->set_bool("idle_run", false);
    anim->set_bool("run_idle", true);
  }
  if (idle && clip != this_Idle_clip_title) return;
  if (run) {
    anim->set_bool("idle_run", true);
    return;
  }
  if (attacks_hand || harmed) start_sequence(animation_punch());
}

// The punch bool stays on for dur_hand_attack, then back_to_idle for 0.5 s, and then the run
// resumes: 1.46 + 0.5 = 1.96 s for the genie. The animator is tested again after each wait because
// it may be gone by then.
platform::Sequence Ally::animation_punch() {
  if (anim) anim->set_bool("idle_punch", true);
  co_await platform::wait_seconds(dur_hand_attack);
  if (anim) {
    anim->set_bool("idle_punch", false);
    anim->set_bool("back_to_idle", true);
  }
  co_await platform::wait_seconds(0.5);
  if (anim) {
    anim->set_bool("back_to_idle", false);
    anim->set_bool("idle_run", true);
  }
}

// Plays the soldier's hurt reaction on the controller of the soldier that entered last.
platform::Sequence Ally::hurt_Enemy_anim() {
  // A soldier in some other clip is first pushed back to idle, and one already idle skips that
  // step. The hurt bool comes on 0.4 s after the start and stays on for dur_hurm_Enemy, so the
  // whole reaction takes 1.4 s by default.
  if (enemy_anim && !listed(Enemy_Idle_clip_title, enemy_anim->current_clip())) {
    enemy_anim->set_bool("run_idle", true);
    enemy_anim->set_bool("back_to_idle", true);
  }
  co_await platform::wait_seconds(0.1);
  if (enemy_anim) {
    enemy_anim->set_bool("run_idle", false);
    enemy_anim->set_bool("back_to_idle", false);
  }
  co_await platform::wait_seconds(0.3);
  if (enemy_anim) enemy_anim->set_bool("hurm", true);
  co_await platform::wait_seconds(dur_hurm_Enemy);
  if (enemy_anim) enemy_anim->set_bool("hurm", false);
}

// --- contact ---------------------------------------------------------------------------

void Ally::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Enemy" || this_obj_dead) return;
  // A punch already playing is not started again, but the hurt reaction below starts for every
  // soldier that enters.
  if (anim && anim->current_clip() != this_attack_clip_title) {
    update_animator(false, false, false, true, false);
  }
  enemy_anim = other.game_object().get_component<platform::Animator>();
  start_sequence(hurt_Enemy_anim());
}

void Ally::on_trigger_stay(platform::Collider& other) {
  if (other.game_object().tag != "Enemy") return;
  auto* soldier = other.game_object().get_component<SoldierBehaviour>();
  if (soldier == nullptr) return;
  // The clip is the one of the soldier that entered last (a gone soldier plays nothing).
  const std::string clip = enemy_anim ? enemy_anim->current_clip() : std::string();

  if (soldier->enemy_health < 0) {
    // A soldier already marked dead may still be inside the volume, and the flag keeps its death
    // from being started again.
    if (!soldier->this_obj_dead) soldier->global_enemy_death();
    return;
  }

  // A dead ally leaves through this branch too, so the death steps below run only once.
  if (Ally_Health > 0 || this_obj_dead) {
    if ((listed(Enemy_Idle_clip_title, clip) || listed(Enemy_Run_clip_title, clip)) &&
        !this_obj_dead && GameManager::GAME_STARTED) {
      // The loss is per call, not per second. A soldier at 0.5 goes to 0.3, 0.1 and -0.1, and the
      // next call finishes it. Its clip decides who is hurt: idle or running costs the soldier,
      // attacking costs the ally.
      soldier->enemy_health -= 0.2f;
    } else if (listed(Enemy_Attack_clip_title, clip) && soldier->enemy_health > 0) {
      Ally_Health -= 0.3f;
    }
    return;
  }

  this_obj_dead = true;
  GameManager::is_Ally1_alive = false;
  platform::log::info(game_object().name + " iS Dead");
  start_sequence(ally_death_clip());
}

// --- death -----------------------------------------------------------------------------

platform::Sequence Ally::ally_death_clip() {
  if (agent) agent->speed = 0;
  // Started alongside and not awaited, so the object goes 5 s after death in all. The genie's 4.6
  // s death clip fits into that time.
  start_sequence(animation_die());
  co_await platform::wait_seconds(5);
  platform::engine().destroy(&game_object());
}

platform::Sequence Ally::animation_die() {
  // The bool is left on, since the object is destroyed afterwards and never returns to another
  // clip.
  if (anim) anim->set_bool("die", true);
  co_await platform::wait_seconds(dur_die);
}

// The component references agent, character, anim and enemy_anim are not registered, because they
// are filled at run time. Call_action is registered as a handler so that it can be called by name.
TARVOSH_COMPONENT(Ally, "Ally") {
  r.field("Ally1", &Ally::Ally1)
      .field("speed", &Ally::speed)
      .field("Ally_Health", &Ally::Ally_Health)
      .field("onstart_completed", &Ally::onstart_completed)
      .field("this_obj_dead", &Ally::this_obj_dead)
      .field("Player", &Ally::Player)
      .field("Player_Name", &Ally::Player_Name)
      .field("Enemy_Attack_clip_title", &Ally::Enemy_Attack_clip_title)
      .field("Enemy_Idle_clip_title", &Ally::Enemy_Idle_clip_title)
      .field("Enemy_Run_clip_title", &Ally::Enemy_Run_clip_title)
      .field("dur_hurm_Enemy", &Ally::dur_hurm_Enemy)
      .field("this_attack_clip_title", &Ally::this_attack_clip_title)
      .field("this_Idle_clip_title", &Ally::this_Idle_clip_title)
      .field("this_Run_clip_title", &Ally::this_Run_clip_title)
      .field("dur_hand_attack", &Ally::dur_hand_attack)
      .field("dur_die", &Ally::dur_die)
      .field("calling_position", &Ally::calling_position)
      .field("changeX", &Ally::changeX)
      .field("changeZ", &Ally::changeZ)
      .handler("Call_action", &Ally::Call_action);
}

}  // namespace onfoot
