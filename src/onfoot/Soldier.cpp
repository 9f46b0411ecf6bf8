// The enemy soldier's start-up, chase, contact fight, death and lifetime.
#include "onfoot/Soldier.h"

#include <array>
#include <cmath>

#include "onfoot/OnFootLevelManager.h"
#include "onfoot/PlayerBehaviour.h"
#include "onfoot/walker.h"
#include "platform/animation/animator.h"
#include "platform/animation/character_motor.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace onfoot {
namespace {

using state::GameManager;

// Drives one enemy soldier from its start-up to its removal. The object's name picks a row of the
// kind table, Starting() then finds the hero, manager and health label, and update() chases the
// hero from there on. Trigger contact carries the fight: entering starts the punch and the hero's
// hurt sequence, and physics steps in contact take health from one side or the other according to
// the hero's current clip. onStart_Completed holds back chase and fight until the lookups are
// done, and this_obj_dead lets the death sequence, with its points, run once.
struct SoldierKind {
  const char* attack;
  const char* idle;
  const char* run;
  const char* die;
  float dur_hand_attack;
  float dur_hurm;
  float dur_die;
};

constexpr SoldierKind kTwoHeaded{"twoheaded attack punch",
                                 "twoheadedidle",
                                 "twoheaded walking",
                                 "twoheaded die",
                                 2.63f,
                                 1.0f,
                                 4.56f};
constexpr SoldierKind kZombie{"Zombie Attack", "Idle", "Running", "Falling Forward Death",
                              2.63f,           1.0f,   2.56f};
constexpr SoldierKind kOrc{
    "Zombie Punching", "Idle", "Running", "Falling Back Death", 3.83f, 1.0f, 2.2f};
constexpr SoldierKind kPirate{"Attack4", "Stand", "Walk", "Death", 2.43f, 1.0f, 3.0f};

// Kind of enemy0 ... enemy9: the Lion Warrior and the OneEye share one rig, as do the pirates.
constexpr std::array<const SoldierKind*, 10> kKindOfName{&kTwoHeaded, &kZombie, &kOrc,    &kZombie,
                                                         &kPirate,    &kPirate, &kPirate, &kPirate,
                                                         &kPirate,    &kPirate};

// own_clip() returns a reference, so the empty answer needs a string that outlives the call; a
// temporary would be gone before the caller could read it.
const std::string kNoClip;

template <class T>
T* own(const platform::GameObject& o) {
  return o.get_component<T>();
}

}  // namespace

bool SoldierBehaviour::pick_kind() {
  const std::array<const std::string*, 10> names{&enemy0, &enemy1, &enemy2, &enemy3, &enemy4,
                                                 &enemy5, &enemy6, &enemy7, &enemy8, &enemy9};
  const std::string& name = game_object().name;
  // The position in names selects the row: a soldier named like enemy2 gets kOrc and so a 3.83 s
  // punch. The comparison is exact, and if two fields hold the same name the lower index wins.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (name != *names[i]) continue;
    const SoldierKind& k = *kKindOfName[i];
    this_attack_clip_title = k.attack;
    this_Idle_clip_title = k.idle;
    this_Run_clip_title = k.run;
    this_Die_clip_title = k.die;
    dur_hand_attack = k.dur_hand_attack;
    dur_hurm = k.dur_hurm;
    dur_die = k.dur_die;
    return true;
  }
  // Nothing has been written, so clips and durations keep the values they had; start() logs this
  // and the soldier runs on with them.
  return false;
}

void SoldierBehaviour::start() {
  if (!pick_kind()) platform::log::error("Can't identify enemy name");
  start_sequence(Starting());
}

platform::Sequence SoldierBehaviour::Starting() {
  agent = own<platform::NavMeshAgent>(game_object());
  if (agent) set_up_walker_agent(*agent);
  character = own<platform::ThirdPersonCharacter>(game_object());
  co_await platform::wait_seconds(0.03);

  platform::Engine& e = platform::engine();
  target = e.find(Player_Name);
  target_anim = target ? target->get_component<platform::Animator>() : nullptr;
  anim = own<platform::Animator>(game_object());
  Levelmanager_obj = e.find("StartPoint");
  platform::GameObject* top_panel = e.find("top_panel");
  txt_heart = top_panel != nullptr ? top_panel->child(1) : nullptr;
  audio_enemy = own<platform::AudioSource>(game_object());
  // Set only after the lookups above, because chase and contact test it before using what they
  // found. A lookup may still have come back empty, so the null checks there remain necessary.
  onStart_Completed = true;

  start_sequence(life_time());
  update_animator(false, true, false, false);
}

platform::Sequence SoldierBehaviour::life_time() {
  // The 300 s run from the end of start-up. The soldier is then destroyed directly, without the
  // death clip or the 50 points of enemy_death_clip().
  co_await platform::wait_seconds(300);
  platform::log::info("life_time ended for " + game_object().name);
  platform::engine().destroy(&game_object());
}

// --- motion ----------------------------------------------------------------------------

void SoldierBehaviour::drive(bool toward_path) {
  if (!character) return;
  platform::Vec3 move = toward_path && agent ? agent->desired_velocity() : platform::Vec3{};
  character->Move(move, false, false);
}

void SoldierBehaviour::update() {
  // this_obj_dead turns the argument false, so a dying soldier is still driven on each update,
  // with a zero move, until it is destroyed.
  drive(agent && agent->remaining_distance_exceeds(agent->stopping_distance) && !this_obj_dead);
  if (!is_enemy_dead && !this_obj_dead) chase_action();
}

void SoldierBehaviour::chase_action() {
  if (!onStart_Completed) return;
  if (agent) {
    // The speed is written again on each chasing update. The 0 set by enemy_death_clip() lasts
    // only because update() stops calling this once this_obj_dead is true.
    agent->speed = chasespeed;
    if (target) agent->set_destination(target->position());
  }
  drive(true);
}

// --- animation -------------------------------------------------------------------------

const std::string& SoldierBehaviour::own_clip() const {
  return anim ? anim->current_clip() : kNoClip;
}

void SoldierBehaviour::update_animator(bool idle, bool run, bool attacks_hand, bool harmed) {
  if (!anim) return;
  const std::string clip = own_clip();
  // Leaving the run comes first: a soldier caught running that is told to punch gets idle_run off
  // and run_idle on, and then the punch is started in the same call.
  if ((idle || attacks_hand || harmed) && clip == this_Run_clip_title) {
    anim->set_bool("idle_run", false);
    anim->set_bool("run_idle", true);
  }
  if (idle && clip != this_Idle_clip_title) return;
  if (run) {
    anim->set_bool("idle_run", true);
    return;
  }
  if (attacks_hand) {
    start_sequence(animation_punch());
  } else if (harmed) {
    start_sequence(animation_hurm());
  }
}

void SoldierBehaviour::test() {
  start_sequence(animation_punch());
}

platform::Sequence SoldierBehaviour::animation_punch() {
  if (anim) anim->set_bool("idle_punch", true);
  co_await platform::wait_seconds(dur_hand_attack);
  if (!anim) co_return;
  anim->set_bool("idle_punch", false);
  anim->set_bool("back_to_idle", true);
}

platform::Sequence SoldierBehaviour::animation_hurm() {
  if (anim) anim->set_bool("hurm", true);
  co_await platform::wait_seconds(dur_hurm);
  if (!anim) co_return;
  anim->set_bool("hurm", false);
  anim->set_bool("back_to_idle", true);
}

// Timeline from contact: at 0 s a hero who is not idle is pushed toward idle, at 0.1 s those
// parameters drop and the stick is cut off, at 0.4 s the hurt clip is asked for, and
// dur_hurm_player later it ends and control returns. With a dur_hurm_player of 1 that makes 1.4 s
// in all.
platform::Sequence SoldierBehaviour::hurt_Player_anim() {
  // The hero's controller and component are looked up at each step: the hero may go.
  if (target_anim && target_anim->current_clip() != Player_Idle_clip_title) {
    target_anim->set_bool("running_idle", true);
    target_anim->set_bool("attack_idle", true);
    target_anim->set_bool("hurm_idle", true);
  }
  co_await platform::wait_seconds(0.1);

  if (target_anim) {
    target_anim->set_bool("running_idle", false);
    target_anim->set_bool("attack_idle", false);
    target_anim->set_bool("hurm_idle", false);
  }
  if (auto* hero = target ? target->get_component<PlayerBehaviour>() : nullptr) {
    hero->in_attack_mode = true;
  }
  co_await platform::wait_seconds(0.3);

  if (target_anim) target_anim->set_bool("hurm", true);
  co_await platform::wait_seconds(dur_hurm_player);

  if (target_anim) {
    target_anim->set_bool("hurm", false);
    target_anim->set_bool("hurm_idle", true);
  }
  if (auto* hero = target ? target->get_component<PlayerBehaviour>() : nullptr) {
    hero->in_attack_mode = false;
  }
}

// --- contact ---------------------------------------------------------------------------

void SoldierBehaviour::on_trigger_enter(platform::Collider& other) {
  if (other.game_object().tag != "Player" || this_obj_dead || GameManager::Player_is_Dead) return;
  // Until start-up has found the hero the soldier does not fight.
  if (!onStart_Completed) return;
  // A soldier already in its attack clip does not start a second punch, but the hero's hurt
  // sequence and the sound still follow.
  if (own_clip() != this_attack_clip_title) update_animator(false, false, true, false);
  start_sequence(hurt_Player_anim());
  if (audio_enemy) audio_enemy->play();
}

// The hero's death is tested first, then the soldier's, then the exchange of damage. Each of the
// first two ends the step, so no health is taken in a step where a death is handled.
void SoldierBehaviour::on_trigger_stay(platform::Collider& other) {
  if (other.game_object().tag != "Player" || GameManager::Player_is_Dead) return;
  if (!onStart_Completed) return;
  // Only an error line needs the soldier's name: contact steps come every physics step.
  const auto where = [this] { return "soldier '" + game_object().name + "': "; };
  // A scene fault (no hero controller, manager or health label) skips this step with an
  // error line; the next physics step tries again.
  if (!target_anim) {
    platform::log::error(where() + "the hero '" + Player_Name +
                         "' has no Animator; contact step skipped");
    return;
  }
  const std::string& hero_clip = target_anim->current_clip();

  // The limit of 1 agrees with the label, which shows the truncated value: at 0.96 it already
  // reads 0.
  if (GameManager::Player_Health < 1.0f) {
    auto* manager =
        Levelmanager_obj ? Levelmanager_obj->get_component<OnFootLevelManager>() : nullptr;
    if (manager == nullptr) {
      platform::log::error(where() + "no SceneAManager on \"StartPoint\"; contact step skipped");
      return;
    }
    update_animator(true, false, false, false);
    manager->Player_Death();
    return;
  }

  if (enemy_health <= 0 && !this_obj_dead) {
    platform::log::info("2 soldier dead");
    // Set before the sequence starts, so that the next contact step cannot start a second death
    // and add the points twice.
    this_obj_dead = true;
    platform::log::info(game_object().name + " iS Dead");
    start_sequence(enemy_death_clip());
    return;
  }

  if ((hero_clip == Player_Idle_clip_title || hero_clip == Player_Run_clip_title) &&
      !this_obj_dead && GameManager::GAME_STARTED) {
    auto* label = txt_heart ? txt_heart->get_component<platform::Label>() : nullptr;
    if (label == nullptr) {
      platform::log::error(where() +
                           "no health label (child 1 of \"top_panel\"); contact step "
                           "skipped");
      return;
    }
    // Each step of contact costs 0.04, so 25 steps take one point. Player_Health is shared, so two
    // soldiers touching him at once double the loss.
    GameManager::Player_Health -= 0.04f;
    label->text = std::to_string(static_cast<int>(std::trunc(GameManager::Player_Health)));
  } else if (hero_clip == Player_Attack_clip_title && enemy_health > 0) {
    // From a health of 10, about 34 steps of the hero's punch clip bring it to 0 or below; the
    // death is then handled on the next contact step.
    enemy_health -= 0.3f;
  }
}

// --- death -----------------------------------------------------------------------------

platform::Sequence SoldierBehaviour::enemy_death_clip() {
  if (agent) agent->speed = 0;
  start_sequence(animation_die());
  if (auto* manager =
          Levelmanager_obj ? Levelmanager_obj->get_component<OnFootLevelManager>() : nullptr) {
    manager->Add_Score(50);
  } else {
    platform::log::error("soldier '" + game_object().name +
                         "': no SceneAManager on \"StartPoint\" to add the points to");
  }
  // animation_die() runs alongside and is not waited for. These 5 s outlast the longest dur_die in
  // the kind table, 4.56 s, so the clip can finish before the soldier is destroyed.
  co_await platform::wait_seconds(5);
  platform::engine().destroy(&game_object());
}

platform::Sequence SoldierBehaviour::animation_die() {
  if (anim) anim->set_bool("die", true);
  co_await platform::wait_seconds(dur_die);
}

void SoldierBehaviour::global_enemy_death() {
  // A soldier dies once: a second call must not give its points again.
  if (this_obj_dead) return;
  this_obj_dead = true;
  if (anim && own_clip() == this_Run_clip_title) {
    // The same two parameters that update_animator() uses to leave the run, written before the
    // death sequence sets die.
    anim->set_bool("idle_run", false);
    anim->set_bool("run_idle", true);
  }
  start_sequence(enemy_death_clip());
}

// For a known name pick_kind() overwrites the soldier's own clip titles and durations, and
// Starting() overwrites target, txt_heart and Levelmanager_obj, so scene values for these do not
// last.
TARVOSH_COMPONENT(SoldierBehaviour, "man_cave_behaviour") {
  r.field("enemy0", &SoldierBehaviour::enemy0)
      .field("enemy1", &SoldierBehaviour::enemy1)
      .field("enemy2", &SoldierBehaviour::enemy2)
      .field("enemy3", &SoldierBehaviour::enemy3)
      .field("enemy4", &SoldierBehaviour::enemy4)
      .field("enemy5", &SoldierBehaviour::enemy5)
      .field("enemy6", &SoldierBehaviour::enemy6)
      .field("enemy7", &SoldierBehaviour::enemy7)
      .field("enemy8", &SoldierBehaviour::enemy8)
      .field("enemy9", &SoldierBehaviour::enemy9)
      .field("this_obj_dead", &SoldierBehaviour::this_obj_dead)
      .field("chasespeed", &SoldierBehaviour::chasespeed)
      .field("target", &SoldierBehaviour::target)
      .field("enemy_health", &SoldierBehaviour::enemy_health)
      .field("is_enemy_dead", &SoldierBehaviour::is_enemy_dead)
      .field("onStart_Completed", &SoldierBehaviour::onStart_Completed)
      .field("Player_Name", &SoldierBehaviour::Player_Name)
      .field("Player_Attack_clip_title", &SoldierBehaviour::Player_Attack_clip_title)
      .field("Player_Idle_clip_title", &SoldierBehaviour::Player_Idle_clip_title)
      .field("Player_Run_clip_title", &SoldierBehaviour::Player_Run_clip_title)
      .field("dur_hurm_player", &SoldierBehaviour::dur_hurm_player)
      .field("this_attack_clip_title", &SoldierBehaviour::this_attack_clip_title)
      .field("this_Idle_clip_title", &SoldierBehaviour::this_Idle_clip_title)
      .field("this_Run_clip_title", &SoldierBehaviour::this_Run_clip_title)
      .field("this_Die_clip_title", &SoldierBehaviour::this_Die_clip_title)
      .field("dur_hand_attack", &SoldierBehaviour::dur_hand_attack)
      .field("dur_hurm", &SoldierBehaviour::dur_hurm)
      .field("dur_die", &SoldierBehaviour::dur_die)
      .field("txt_heart", &SoldierBehaviour::txt_heart)
      .field("Levelmanager_obj", &SoldierBehaviour::Levelmanager_obj);
}

}  // namespace onfoot
