// The carpet level manager: mission start (items, level panel, the flight's start), the
// retry after a life is spent, completion, and the riders' fall. Scene changes go through
// "LoadingScene" after SceneMovement is set; every wait is on the game clock.
#include "carpet/CarpetLevelManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetCollection.h"
#include "localization/Localization.h"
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

namespace carpet {
namespace {

using localization::TextKey;
using state::GameManager;

std::string health_text() {
  return std::to_string(static_cast<int>(std::trunc(GameManager::Player_Health)));
}

platform::GameObject* child_of(const platform::ObjectRef& parent, int index) {
  return parent ? parent->child(index) : nullptr;
}

platform::Animator* animator_of(const platform::ObjectRef& rider, const char* field) {
  auto* a = rider ? rider->get_component<platform::Animator>() : nullptr;
  if (a == nullptr) {
    platform::log::error(std::string("SceneCarpetManager: the rider ") + field +
                         " has no animation controller");
  }
  return a;
}

}  // namespace

void CarpetLevelManager::start() {
  if (loading_panel) loading_panel->set_active(true);
  Player_anim = animator_of(Player_on_Carpet, "Player_on_Carpet");
  Woman_anim = animator_of(Woman, "Woman");
  start_sequence(
      load_mission(loading_panel, level_panel, GameManager::general_mission_number, false, false));
}

platform::Sequence CarpetLevelManager::load_mission(platform::ObjectRef Loading_Panel,
                                                    platform::ObjectRef Level_panel, int mission_nu,
                                                    bool destroy_last_Level,
                                                    bool is_Retrying_Level) {
  GameManager::GAME_STARTED = false;
  GameManager::Register_Level(mission_nu);
  if (is_Retrying_Level) {
    GameManager::Player_Health = 100.0f;
    Update_Ui_Text(txt_heart.get(), "100");
    // A retry starts as the mission did: at the start point, facing along the course (not
    // with the heading of the crash, which would send it sideways into the course).
    if (Player && Respawn_point) {
      Player->set_position(Respawn_point->position());
      Player->set_rotation(Respawn_point->rotation());
    }
  }
  if (destroy_last_Level) {
    co_await destroy_objects_by_name(list_inventory_names_on_scene);
    list_inventory_names_on_scene = {};
  }
  CarpetCollection::inventory_collected_in_current_mission = 0;
  if (auto* inventory = Player ? Player->get_component<CarpetCollection>() : nullptr) {
    inventory->reset_inventory_panel();
  } else {
    platform::log::error("SceneCarpetManager: the carpet has no collection (Carpetinventory)");
  }

  Update_Ui_Text(child_of(Level_panel, 0), "Level " + std::to_string(mission_nu));
  const std::string& scene_name = platform::engine().scene()->name();
  if (scene_name == "GameIIScene3") {
    GetSceneName(child_of(Level_panel, 1), 3);
    GetSceneDes(child_of(Level_panel, 2), 3);
  } else if (scene_name == "GameIIScene4") {
    GetSceneName(child_of(Level_panel, 1), 4);
    GetSceneDes(child_of(Level_panel, 2), 4);
  }
  Update_Ui_Text(txt_life.get(), std::to_string(GameManager::Life_Count));

  const int wanted = create_level_inventory_Count(mission_nu);
  GameManager::inventory_wanted_in_this_mission = wanted;
  std::vector<int> type_list = create_of_indexes_list(static_cast<int>(inventory_objs.size()));
  const std::vector<int> types = Randomize_int_list(type_list);
  std::vector<int> spot_list = create_of_indexes_list(static_cast<int>(Invent_Pos.size()));
  const std::vector<int> spots = Randomize_int_list(spot_list);
  // A scene with fewer templates or spots than the mission asks for gets what fits; the
  // mission then can only end at the finish gate, which the error line says.
  const int placeable =
      std::min({wanted, static_cast<int>(types.size()), static_cast<int>(spots.size())});
  if (placeable < wanted) {
    platform::log::error("SceneCarpetManager: only " + std::to_string(placeable) + " of " +
                         std::to_string(wanted) + " items fit the scene's templates and spots");
  }
  for (int k = 0; k < placeable; ++k) {
    instantiate_inventory(types[static_cast<std::size_t>(k)], spots[static_cast<std::size_t>(k)]);
  }

  platform::log::info("READY");
  co_await platform::wait_seconds(0.5);

  if (Loading_Panel) Loading_Panel->set_active(false);
  if (Level_panel) Level_panel->set_active(true);
  Update_Ui_Text(txt_heart.get(), health_text());
  Update_Ui_Text(txt_points.get(), std::to_string(GameManager::Player_Points));
  Update_Ui_Text(txt_life.get(), std::to_string(GameManager::Life_Count));
  Update_Ui_Text(txt_diamond.get(), std::to_string(state::read_saved_diamonds()));
  co_await platform::wait_seconds(1);

  if (Level_panel) Level_panel->set_active(false);
  co_await platform::wait_seconds(1);

  GameManager::GAME_STARTED = true;
  GameManager::Player_is_Dead = false;
  if (auto* flight = Player ? Player->get_component<CarpetBehaviour>() : nullptr) {
    flight->Start_Move_Action();
  } else {
    platform::log::error("SceneCarpetManager: the carpet has no flight (CarpetBehaviour)");
  }
}

int CarpetLevelManager::create_level_inventory_Count(int mission_nu) {
  auto& rnd = platform::random();
  if (mission_nu >= 1 && mission_nu <= 10) return rnd.range(1, 4);
  if (mission_nu >= 11 && mission_nu <= 20) return rnd.range(1, 6);
  if (mission_nu >= 21) return rnd.range(1, 9);
  platform::log::error("error inventory_count || mission nu " + std::to_string(mission_nu));
  return 0;
}

void CarpetLevelManager::instantiate_inventory(int inventory_type_nu, int pos_index) {
  const auto& names = GameManager::inventory_names_in_game;
  if (inventory_type_nu < 0 || inventory_type_nu >= static_cast<int>(inventory_objs.size()) ||
      inventory_type_nu >= static_cast<int>(names.size()) || pos_index < 0 ||
      pos_index >= static_cast<int>(Invent_Pos.size()) ||
      !Invent_Pos[static_cast<std::size_t>(pos_index)]) {
    platform::log::error("SceneCarpetManager: no item template " +
                         std::to_string(inventory_type_nu) + " or spot " +
                         std::to_string(pos_index));
    return;
  }
  const auto type = static_cast<std::size_t>(inventory_type_nu);
  platform::Vec3 pos = Invent_Pos[static_cast<std::size_t>(pos_index)]->position();
  pos.y -= 0.2f;
  platform::GameObject* item = platform::engine().instantiate(inventory_objs[type], pos);
  if (item == nullptr) return;  // the engine has written why
  item->name = std::string(names[type]);
  list_inventory_names_on_scene.push_back(item->name);
  platform::log::info("instantiate  inventory index = " + std::to_string(inventory_type_nu) +
                      " at point index " + std::to_string(pos_index));
}

std::vector<int> CarpetLevelManager::create_of_indexes_list(int ele_Count) {
  std::vector<int> list;
  for (int i = 0; i < ele_Count; ++i) list.push_back(i);
  return list;
}

std::vector<int> CarpetLevelManager::Randomize_int_list(std::vector<int>& inputList) {
  std::vector<int> output;
  output.reserve(inputList.size());
  while (!inputList.empty()) {
    const int k = platform::random().range(0, static_cast<int>(inputList.size()));
    output.push_back(inputList[static_cast<std::size_t>(k)]);
    inputList.erase(inputList.begin() + k);
  }
  return output;
}

platform::Sequence CarpetLevelManager::destroy_objects_by_name(std::vector<std::string> list) {
  platform::Scene* scene = platform::engine().scene();
  for (const std::string& name : list) {
    // A collected item is gone already and is skipped; one object per entry.
    platform::GameObject* obj = scene->find(name);
    if (obj == nullptr) obj = scene->find_any(name);
    if (obj != nullptr) platform::engine().destroy(obj);
  }
  co_await platform::wait_seconds(0.01);
}

void CarpetLevelManager::Check_if_inventory_is_completed(
    int inventory_collected_in_current_mission) {
  if (inventory_collected_in_current_mission < GameManager::inventory_wanted_in_this_mission) {
    return;
  }
  // The finish gate may have ended the mission in this very frame: one win, one mission on.
  if (platform::engine().pending_scene()) {
    platform::log::info("mission completed at the finish gate already");
    return;
  }
  platform::log::info("mission completed");
  if (loading_panel) loading_panel->set_active(true);
  if (Player && Respawn_point) Player->set_position(Respawn_point->position());
  state::win_mission();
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

void CarpetLevelManager::Add_Score(int Score_to_add) {
  state::earn_points(Score_to_add);
  Update_Ui_Text(txt_points.get(), std::to_string(GameManager::Player_Points));
}

void CarpetLevelManager::Update_Ui_Text(platform::GameObject* ui_obj, std::string_view txt) {
  if (ui_obj == nullptr) {
    platform::log::warning(
        "SceneCarpetManager: a number was meant for a label the scene does not have");
    return;
  }
  if (auto* label = ui_obj->get_component<platform::Label>()) label->text = std::string(txt);
}

void CarpetLevelManager::Update_UI(platform::GameObject* obj, std::string_view txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

void CarpetLevelManager::GetSceneName(platform::GameObject* mission_title, int Scene_nu) {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  Update_UI(mission_title,
            localization::entry(table, Scene_nu == 3 ? TextKey::City : TextKey::Winter));
}

void CarpetLevelManager::GetSceneDes(platform::GameObject* txtMissionDescripion, int Scene_nu) {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  Update_UI(txtMissionDescripion,
            localization::entry(table, Scene_nu == 3 ? TextKey::City_des : TextKey::Winter_des));
}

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
