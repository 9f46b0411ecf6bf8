// The on-foot level manager: mission start, item and soldier creation, points, the hero's
// death with retry or game over, and completion. Scene changes go through "LoadingScene"
// after SceneMovement is set; every wait is on the game clock.
#include "onfoot/OnFootLevelManager.h"

#include <cmath>
#include <utility>

#include "localization/Localization.h"
#include "onfoot/HeroCollection.h"
#include "onfoot/PlayerBehaviour.h"
#include "platform/animation/animator.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/counters.h"
#include "state/game_rules.h"
#include "state/saved_keys.h"

namespace onfoot {
namespace {

using localization::TextKey;
using state::GameManager;

std::string health_text() {
  return std::to_string(static_cast<int>(std::trunc(GameManager::Player_Health)));
}

platform::GameObject* child_of(const platform::ObjectRef& parent, int index) {
  return parent ? parent->child(index) : nullptr;
}

}  // namespace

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

platform::Sequence OnFootLevelManager::load_mission(platform::ObjectRef Loading_Panel,
                                                    platform::ObjectRef Level_panel, int mission_nu,
                                                    bool destroy_last_Level,
                                                    bool is_Retrying_Level) {
  GameManager::GAME_STARTED = false;
  GameManager::Register_Level(mission_nu);
  if (is_Retrying_Level) {
    GameManager::Player_Health = 100.0f;
    Update_UI(txt_heart.get(), "100", true);
  }
  if (destroy_last_Level) {
    co_await destroy_objects_by_name(list_soldier_names_on_scene);
    list_soldier_names_on_scene = {};
    co_await destroy_objects_by_name(list_inventory_names_on_scene);
    list_inventory_names_on_scene = {};
  }

  HeroCollection::inventory_collected_in_current_mission = 0;
  if (auto* inventory = Player ? Player->get_component<HeroCollection>() : nullptr) {
    inventory->reset_inventory_panel();
  } else {
    platform::log::error("SceneAManager: the hero has no collection panel (playerinventory)");
  }

  Update_UI(child_of(Level_panel, 0), "Level " + std::to_string(mission_nu), true);
  const std::string& scene_name = platform::engine().scene()->name();
  if (scene_name == "GameIIScene") {
    GetSceneName(child_of(Level_panel, 1), 1);
    GetSceneDes(child_of(Level_panel, 2), 1);
  } else if (scene_name == "GameIIScene2") {
    GetSceneName(child_of(Level_panel, 1), 2);
    GetSceneDes(child_of(Level_panel, 2), 2);
  }
  Update_UI(txt_life.get(), std::to_string(GameManager::Life_Count), true);

  const int count = create_level_inventory_Count(mission_nu);
  GameManager::inventory_wanted_in_this_mission = count;
  std::vector<int> types = create_of_indexes_list(static_cast<int>(inventory_objs.size()));
  std::vector<int> typeOrder = Randomize_int_list(types);
  std::vector<int> points = create_of_indexes_list(static_cast<int>(Ai_Patrol.size()));
  std::vector<int> pointOrder = Randomize_int_list(points);
  // A scene with fewer templates or points than the mission asks for gets what fits; the
  // mission then cannot be won by collecting, which the error line says.
  const int placeable =
      std::min({count, static_cast<int>(typeOrder.size()), static_cast<int>(pointOrder.size())});
  if (placeable < count) {
    platform::log::error("SceneAManager: only " + std::to_string(placeable) + " of " +
                         std::to_string(count) + " items fit the scene's templates and points");
  }
  for (int i = 0; i < placeable; ++i) {
    instantiate_inventory(typeOrder[static_cast<std::size_t>(i)],
                          pointOrder[static_cast<std::size_t>(i)]);
  }

  platform::log::info("READY");
  co_await platform::wait_seconds(1);

  if (Loading_Panel) Loading_Panel->set_active(false);
  if (Level_panel) Level_panel->set_active(true);
  Update_UI(txt_heart.get(), health_text(), true);
  Update_UI(txt_points.get(), std::to_string(GameManager::Player_Points), true);
  Update_UI(txt_life.get(), std::to_string(GameManager::Life_Count), true);
  Update_UI(txt_diamond.get(), std::to_string(state::read_saved_diamonds()), true);
  co_await platform::wait_seconds(3);

  if (Level_panel) Level_panel->set_active(false);
  co_await platform::wait_seconds(1);
  GameManager::GAME_STARTED = true;
}

int OnFootLevelManager::create_level_inventory_Count(int mission_nu) {
  auto& rnd = platform::random();
  if (mission_nu >= 1 && mission_nu <= 10) return rnd.range(1, 4);
  if (mission_nu >= 11 && mission_nu <= 20) return rnd.range(1, 6);
  if (mission_nu >= 21) return rnd.range(1, 9);
  platform::log::error("error inventory_count || mission nu " + std::to_string(mission_nu));
  return 0;
}

void OnFootLevelManager::instantiate_inventory(int inventory_type_nu, int pos_index) {
  const auto& names = GameManager::inventory_names_in_game;
  if (inventory_type_nu < 0 || inventory_type_nu >= static_cast<int>(inventory_objs.size()) ||
      inventory_type_nu >= static_cast<int>(names.size()) || pos_index < 0 ||
      pos_index >= static_cast<int>(Ai_Patrol.size()) ||
      !Ai_Patrol[static_cast<std::size_t>(pos_index)]) {
    platform::log::error("SceneAManager: no item template " + std::to_string(inventory_type_nu) +
                         " or placement point " + std::to_string(pos_index));
    return;
  }
  const auto type = static_cast<std::size_t>(inventory_type_nu);
  platform::Vec3 pos = Ai_Patrol[static_cast<std::size_t>(pos_index)]->position();
  pos.y -= 0.2f;
  platform::GameObject* item = platform::engine().instantiate(inventory_objs[type], pos);
  if (item == nullptr) return;  // the engine has written why
  item->name = std::string(names[type]);
  list_inventory_names_on_scene.push_back(item->name);
  platform::log::info("instantiate  inventory index = " + std::to_string(inventory_type_nu) +
                      " at point index " + std::to_string(pos_index));
}

void OnFootLevelManager::instantiate_soldier_at(int position) {
  const auto& names = GameManager::soldier_names_in_cave_game;
  if (soldiers.empty() || position < 0 || position >= static_cast<int>(Ai_Patrol.size()) ||
      !Ai_Patrol[static_cast<std::size_t>(position)]) {
    platform::log::error("SceneAManager: no soldier template or no placement point " +
                         std::to_string(position));
    return;
  }
  const int k = platform::random().range(0, static_cast<int>(soldiers.size()));
  const auto kind = static_cast<std::size_t>(k);
  if (kind >= names.size()) {
    platform::log::error("SceneAManager: soldier template " + std::to_string(k) +
                         " has no name in the soldier table");
    return;
  }
  platform::Vec3 pos = Ai_Patrol[static_cast<std::size_t>(position)]->position();
  pos.y += 0.5f;
  platform::GameObject* soldier = platform::engine().instantiate(soldiers[kind], pos);
  if (soldier == nullptr) return;
  soldier->name = std::string(names[kind]);
  list_soldier_names_on_scene.push_back(soldier->name);
  platform::log::info("instantiate soldier index = " + std::to_string(k) + " position " +
                      std::to_string(position));
}

std::vector<int> OnFootLevelManager::create_of_indexes_list(int ele_Count) {
  std::vector<int> list;
  for (int i = 0; i < ele_Count; ++i) list.push_back(i);
  return list;
}

std::vector<int> OnFootLevelManager::Randomize_int_list(std::vector<int>& inputList) {
  std::vector<int> output;
  output.reserve(inputList.size());
  while (!inputList.empty()) {
    const int k = platform::random().range(0, static_cast<int>(inputList.size()));
    output.push_back(inputList[static_cast<std::size_t>(k)]);
    inputList.erase(inputList.begin() + k);
  }
  return output;
}

void OnFootLevelManager::Player_Death() {
  if (GameManager::Player_is_Dead) return;
  GameManager::Player_is_Dead = true;
  start_sequence(Player_Death_And_Reset_Level());
}

platform::Sequence OnFootLevelManager::Player_Death_And_Reset_Level() {
  auto hero = [this]() -> PlayerBehaviour* {
    return Player ? Player->get_component<PlayerBehaviour>() : nullptr;
  };
  auto set = [this](std::string_view param, bool value) {
    if (Player_anim) Player_anim->set_bool(param, value);
  };

  if (PlayerBehaviour* p = hero()) {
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
  if (state::lose_life() > 0) {
    start_sequence(
        load_mission(loading_panel, level_panel, GameManager::general_mission_number, true, true));
    GameManager::Player_is_Dead = false;
    co_return;
  }
  platform::log::info("Game Over");
  if (loading_panel) loading_panel->set_active(true);
  co_await platform::wait_seconds(0.5);
  state::end_game(state::GameEnd::LivesLost);
}

platform::Sequence OnFootLevelManager::destroy_objects_by_name(std::vector<std::string> list) {
  platform::Scene* scene = platform::engine().scene();
  for (const std::string& name : list) {
    // Objects destroyed earlier in this loop are no longer found, so several objects of
    // one name go one per entry.
    platform::GameObject* obj = scene->find(name);
    if (obj == nullptr) obj = scene->find_any(name);
    if (obj != nullptr) platform::engine().destroy(obj);
  }
  co_await platform::wait_seconds(0.01);
}

void OnFootLevelManager::Check_if_inventory_is_completed(
    int inventory_collected_in_current_mission) {
  if (inventory_collected_in_current_mission < GameManager::inventory_wanted_in_this_mission) {
    return;
  }
  platform::log::info("mission completed");
  if (loading_panel) loading_panel->set_active(true);
  if (Player && Respawn_point) Player->set_position(Respawn_point->position());
  state::win_mission();
}

void OnFootLevelManager::Add_Score(int Score_to_add) {
  state::earn_points(Score_to_add);
  Update_UI(txt_points.get(), std::to_string(GameManager::Player_Points), true);
}

void OnFootLevelManager::GetSceneName(platform::GameObject* mission_title, int Scene_nu) {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  Update_UI(mission_title,
            localization::entry(table, Scene_nu == 1 ? TextKey::Cave : TextKey::Castle), false);
}

void OnFootLevelManager::GetSceneDes(platform::GameObject* txtMissionDescripion, int Scene_nu) {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  Update_UI(txtMissionDescripion,
            localization::entry(table, Scene_nu == 1 ? TextKey::Cave_des : TextKey::Castle_des),
            false);
}

void OnFootLevelManager::Update_UI(platform::GameObject* obj, std::string_view txt_to_set,
                                   bool is_number) {
  if (!is_number) {
    localization::set_text(obj, txt_to_set, localization::saved_code());
    return;
  }
  if (obj == nullptr) {
    platform::log::warning("SceneAManager: a number was meant for a label the scene does not have");
    return;
  }
  if (auto* label = obj->get_component<platform::Label>()) label->text = std::string(txt_to_set);
}

platform::Sequence OnFootLevelManager::Write_Log(std::string TXT_string, float display_seconds) {
  if (txt_Log && !txt_Log->active_self()) txt_Log->set_active(true);
  Update_UI(txt_Log.get(), TXT_string, false);
  co_await platform::wait_seconds(display_seconds);
  if (txt_Log) txt_Log->set_active(false);
}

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
