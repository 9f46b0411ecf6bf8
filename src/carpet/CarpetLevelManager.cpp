// The carpet level manager: the flight's start, the retry after a life is spent and the
// riders' fall; the mission itself is mission/LevelManager's. Scene changes go through
// "LoadingScene" after SceneMovement is set; every wait is on the game clock.
#include "carpet/CarpetLevelManager.h"

#include <utility>

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetCollection.h"
#include "localization/Localization.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/game_rules.h"

namespace carpet {
namespace {

using state::GameManager;

// An empty rider reference and a rider without an Animator end the same way: one error naming the
// scene field, and a null result. Callers can store that null, because the fall sequence tests
// each animator before it uses it.
platform::Animator* animator_of(const platform::ObjectRef& rider, const char* field) {
  auto* a = rider ? rider->get_component<platform::Animator>() : nullptr;
  if (a == nullptr) {
    platform::log::error(std::string("SceneCarpetManager: the rider ") + field +
                         " has no animation controller");
  }
  return a;
}

}  // namespace

// The owner string is the name this component is registered under below and the prefix of its own
// error lines, so a change to one belongs in all three.
CarpetLevelManager::CarpetLevelManager()
    : LevelManager({.owner = "SceneCarpetManager",
                    .first_map = 3,
                    .second_map = 4,
                    .spot_word = "spot",
                    .spots_word = "spots",
                    .ready_seconds = 0.5,
                    .card_seconds = 1.0,
                    .after_card_seconds = 1.0,
                    .scene_chosen_note = "mission completed at the finish gate already"}) {}

// Both animators are looked up once here, and Player_Death_Animation relies on them later. The
// mission load differs from the one in Consume_a_Life only in its last two arguments, false here
// and true there.
void CarpetLevelManager::start() {
  if (loading_panel) loading_panel->set_active(true);
  Player_anim = animator_of(Player_on_Carpet, "Player_on_Carpet");
  Woman_anim = animator_of(Woman, "Woman");
  start_sequence(
      load_mission(loading_panel, level_panel, GameManager::general_mission_number, false, false));
}

void CarpetLevelManager::on_retry() {
  // A retry starts as the mission did: at the start point, facing along the course (not
  // with the heading of the crash, which would send it sideways into the course).
  if (Player && Respawn_point) {
    // Only the pose is restored here. The carpet's crashed state stays set until after_card calls
    // Start_Move_Action, which clears it.
    Player->set_position(Respawn_point->position());
    Player->set_rotation(Respawn_point->rotation());
  }
}

void CarpetLevelManager::reset_collection() {
  // The count is static, so it outlives any single carpet object and has to be zeroed by hand.
  // This happens before the lookup, so it is reset even when the panel can't be.
  CarpetCollection::inventory_collected_in_current_mission = 0;
  if (auto* inventory = Player ? Player->get_component<CarpetCollection>() : nullptr) {
    inventory->reset_inventory_panel();
  } else {
    platform::log::error("SceneCarpetManager: the carpet has no collection (Carpetinventory)");
  }
}

void CarpetLevelManager::after_card() {
  // The flag must be cleared before the flight starts. Start_Move_Action makes its first forward
  // step at once, and above speed 1 that step settles contacts as it goes: at speed 5 it runs up
  // to five parts, and a crash in any of them sets Player_is_Dead again. Clearing it afterwards
  // would wipe out that new death.
  GameManager::Player_is_Dead = false;
  if (auto* flight = Player ? Player->get_component<CarpetBehaviour>() : nullptr) {
    flight->Start_Move_Action();
  } else {
    platform::log::error("SceneCarpetManager: the carpet has no flight (CarpetBehaviour)");
  }
}

void CarpetLevelManager::Consume_a_Life() {
  start_sequence(
      load_mission(loading_panel, level_panel, GameManager::general_mission_number, true, true));
  GameManager::Player_is_Dead = false;
}

void CarpetLevelManager::Death_Action() {
  start_sequence(Player_Death_Animation());
  platform::log::error("siiii");
}

// The fall lasts dur_fall plus two short waits of 0.01 s, so a dur_fall of 2 gives about 2.02 s.
// Carbet_obj is hidden throughout and shown again only at the very end, so a sequence cut short
// would leave it hidden.
platform::Sequence CarpetLevelManager::Player_Death_Animation() {
  auto set = [](const platform::CompRef<platform::Animator>& anim, std::string_view param,
                bool value) {
    if (anim) anim->set_bool(param, value);
  };
  set(Player_anim, "idle", false);
  set(Woman_anim, "idle", false);
  set(Player_anim, "fall", true);
  set(Woman_anim, "fall", true);
  if (Carbet_obj) Carbet_obj->set_active(false);
  co_await platform::wait_seconds(0.01);

  platform::log::info("Die animation playing");
  co_await platform::wait_seconds(dur_fall);

  platform::log::info("Die animation stop");
  co_await platform::wait_seconds(0.01);

  set(Player_anim, "idle", true);
  set(Player_anim, "fall", false);
  set(Woman_anim, "idle", true);
  set(Woman_anim, "fall", false);
  if (Carbet_obj) Carbet_obj->set_active(true);
}

void CarpetLevelManager::Update_Ui_Text(platform::GameObject* ui_obj, std::string_view txt) {
  set_number(ui_obj, txt);
}

void CarpetLevelManager::Update_UI(platform::GameObject* obj, std::string_view txt_to_set) {
  set_words(obj, txt_to_set);
}

// Scene data finds these members by the quoted names, so renaming a string breaks the link even if
// the C++ still builds. Player_anim and Woman_anim are left out because start fills them from the
// rider objects.
TARVOSH_COMPONENT(CarpetLevelManager, "SceneCarpetManager") {
  r.field("Player", &CarpetLevelManager::Player)
      .field("Player_on_Carpet", &CarpetLevelManager::Player_on_Carpet)
      .field("Woman", &CarpetLevelManager::Woman)
      .field("Carbet_obj", &CarpetLevelManager::Carbet_obj)
      .field("Respawn_point", &CarpetLevelManager::Respawn_point)
      .field("level_panel", &CarpetLevelManager::level_panel)
      .field("loading_panel", &CarpetLevelManager::loading_panel)
      .field("txt_heart", &CarpetLevelManager::txt_heart)
      .field("txt_points", &CarpetLevelManager::txt_points)
      .field("txt_life", &CarpetLevelManager::txt_life)
      .field("txt_diamond", &CarpetLevelManager::txt_diamond)
      .field("inventory_objs", &CarpetLevelManager::inventory_objs)
      .field("Invent_Pos", &CarpetLevelManager::Invent_Pos)
      .field("dur_fall", &CarpetLevelManager::dur_fall)
      .handler("Death_Action", &CarpetLevelManager::Death_Action);
}

}  // namespace carpet
