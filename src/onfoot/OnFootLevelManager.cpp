// The on-foot level manager: soldier creation, the hero's death with retry or game over,
// and status lines; the mission itself is mission/LevelManager's. Scene changes go through
// "LoadingScene" after SceneMovement is set; every wait is on the game clock.
#include "onfoot/OnFootLevelManager.h"

#include <utility>

#include "onfoot/HeroCollection.h"
#include "onfoot/PlayerBehaviour.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/game_rules.h"

namespace onfoot {
namespace {

using state::GameManager;

}  // namespace

// Runs what is particular to the on-foot maps around the shared mission manager, which the
// constructor sets up with its maps, wording and pauses. start() begins the mission load; spawn
// points ask for soldiers, whose names are recorded so that clear_last_mission() can remove them
// by name. Soldiers report the hero's death to Player_Death(), and GameManager::Player_is_Dead
// keeps that to one sequence, which plays the animation, takes a life and either loads the same
// mission again or ends the game.
OnFootLevelManager::OnFootLevelManager()
    : LevelManager({.owner = "SceneAManager",
                    .first_map = 1,
                    .second_map = 2,
                    .spot_word = "placement point",
                    .spots_word = "points",
                    .ready_seconds = 1.0,
                    .card_seconds = 3.0,
                    .after_card_seconds = 1.0,
                    .scene_chosen_note =
                        "mission completed as another scene was chosen; the choice stands"}) {}

void OnFootLevelManager::start() {
  if (loading_panel) loading_panel->set_active(true);
  if (Player) {
    Player_anim = Player->get_component<platform::Animator>();
  } else {
    platform::log::error("SceneAManager: the scene gives no hero (Player)");
  }
  start_sequence(
      load_mission(loading_panel, level_panel, GameManager::general_mission_number, false, false));
}

platform::Sequence OnFootLevelManager::clear_last_mission() {
  // Soldiers are removed by name, so the list is emptied only after the removal has finished; left
  // as it was, the next clearing would look for soldiers that are already gone.
  co_await destroy_objects_by_name(list_soldier_names_on_scene);
  list_soldier_names_on_scene = {};
  co_await LevelManager::clear_last_mission();
}

void OnFootLevelManager::reset_collection() {
  // The counter is shared by the class, so it is reset even when no hero is found.
  HeroCollection::inventory_collected_in_current_mission = 0;
  if (auto* inventory = Player ? Player->get_component<HeroCollection>() : nullptr) {
    inventory->reset_inventory_panel();
  } else {
    platform::log::error("SceneAManager: the hero has no collection panel (playerinventory)");
  }
}

void OnFootLevelManager::instantiate_soldier_at(int position) {
  const auto& names = GameManager::soldier_names_in_cave_game;
  if (soldiers.empty() || position < 0 || position >= static_cast<int>(Ai_Patrol.size()) ||
      !Ai_Patrol[static_cast<std::size_t>(position)]) {
    platform::log::error("SceneAManager: no soldier template or no placement point " +
                         std::to_string(position));
    return;
  }
  // k indexes soldiers directly, so the upper bound has to be exclusive: three templates must give
  // 0, 1 or 2.
  const int k = platform::random().range(0, static_cast<int>(soldiers.size()));
  const auto kind = static_cast<std::size_t>(k);
  // Templates come from the scene and names from a separate table, so their lengths can differ.
  // Checking before the copy is made leaves no soldier behind without a name.
  if (kind >= names.size()) {
    platform::log::error("SceneAManager: soldier template " + std::to_string(k) +
                         " has no name in the soldier table");
    return;
  }
  platform::Vec3 pos = Ai_Patrol[static_cast<std::size_t>(position)]->position();
  pos.y += 0.5f;
  platform::GameObject* soldier = platform::engine().instantiate(soldiers[kind], pos);
  if (soldier == nullptr) return;
  // SoldierBehaviour::pick_kind() compares this name to choose clips and timings, so it has to be
  // in place before the copy's start() runs.
  soldier->name = std::string(names[kind]);
  list_soldier_names_on_scene.push_back(soldier->name);
  platform::log::info("instantiate soldier index = " + std::to_string(k) + " position " +
                      std::to_string(position));
}

void OnFootLevelManager::Player_Death() {
  if (GameManager::Player_is_Dead) return;
  GameManager::Player_is_Dead = true;
  start_sequence(Player_Death_And_Reset_Level());
}

platform::Sequence OnFootLevelManager::Player_Death_And_Reset_Level() {
  // Looked up afresh at each use, because the hero may be gone after a wait.
  auto hero = [this]() -> PlayerBehaviour* {
    return Player ? Player->get_component<PlayerBehaviour>() : nullptr;
  };
  auto set = [this](std::string_view param, bool value) {
    if (Player_anim) Player_anim->set_bool(param, value);
  };

  if (PlayerBehaviour* p = hero()) {
    // Both flags are needed: a punch or jump still running sets duo_animation back to true when it
    // ends, and in_death_mode then keeps the stick without effect.
    p->duo_animation = false;
    p->in_death_mode = true;
  }
  const std::string clip = Player_anim ? Player_anim->current_clip() : std::string();
  if (clip != Player_Injury_clip_title) {
    set("hurm_idle", false);
    set("hurm", true);
  } else {
    platform::log::error("m_ClipName" + clip);
  }
  platform::log::info("Player Dead ||current clip:" + clip);
  co_await platform::wait_seconds(0.01);

  set("die", true);
  set("hurm", false);
  platform::log::info("Die animation play");
  // With the default dur_die of 4.6 the life is taken about 4.63 s after the death begins: 0.01 +
  // 4.6 + 0.01 + 0.01.
  co_await platform::wait_seconds(dur_die);

  platform::log::info("Die animation stop");
  if (loading_panel) loading_panel->set_active(true);
  set("respawn", true);
  if (Player && Respawn_point) Player->set_position(Respawn_point->position());
  co_await platform::wait_seconds(0.01);

  set("die", false);
  set("respawn", false);
  if (PlayerBehaviour* p = hero()) {
    p->in_death_mode = false;
    p->duo_animation = true;
  }
  co_await platform::wait_seconds(0.01);

  platform::log::info("Reset_Level");
  // A result above 0 means a retry: 2 loads the same mission again, 0 goes on to the game over
  // below.
  if (state::lose_life() > 0) {
    start_sequence(
        load_mission(loading_panel, level_panel, GameManager::general_mission_number, true, true));
    GameManager::Player_is_Dead = false;
    co_return;
  }
  platform::log::info("Game Over");
  if (loading_panel) loading_panel->set_active(true);
  co_await platform::wait_seconds(0.5);
  // Player_is_Dead stays true on this path, so further contact steps are ignored; the hero's
  // start() clears it when he next starts in a scene.
  state::end_game(state::GameEnd::LivesLost);
}

void OnFootLevelManager::Update_UI(platform::GameObject* obj, std::string_view txt_to_set,
                                   bool is_number) {
  if (is_number) {
    set_number(obj, txt_to_set);
  } else {
    set_words(obj, txt_to_set);
  }
}

platform::Sequence OnFootLevelManager::Write_Log(std::string TXT_string, float display_seconds) {
  if (txt_Log && !txt_Log->active_self()) txt_Log->set_active(true);
  Update_UI(txt_Log.get(), TXT_string, false);
  co_await platform::wait_seconds(display_seconds);
  if (txt_Log) txt_Log->set_active(false);
}

// Player_anim and list_soldier_names_on_scene are not bound here, as start() and the spawns fill
// them at run time.
TARVOSH_COMPONENT(OnFootLevelManager, "SceneAManager") {
  r.field("Player", &OnFootLevelManager::Player)
      .field("Player_Injury_clip_title", &OnFootLevelManager::Player_Injury_clip_title)
      .field("dur_die", &OnFootLevelManager::dur_die)
      .field("Respawn_point", &OnFootLevelManager::Respawn_point)
      .field("level_panel", &OnFootLevelManager::level_panel)
      .field("loading_panel", &OnFootLevelManager::loading_panel)
      .field("txt_Log", &OnFootLevelManager::txt_Log)
      .field("txt_heart", &OnFootLevelManager::txt_heart)
      .field("txt_points", &OnFootLevelManager::txt_points)
      .field("txt_life", &OnFootLevelManager::txt_life)
      .field("txt_diamond", &OnFootLevelManager::txt_diamond)
      .field("inventory_objs", &OnFootLevelManager::inventory_objs)
      .field("Ai_Patrol", &OnFootLevelManager::Ai_Patrol)
      .field("soldiers", &OnFootLevelManager::soldiers);
}

}  // namespace onfoot
