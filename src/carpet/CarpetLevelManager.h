// The level manager of the two maps flown on the carpet (the city and the winter map): it
// lays out each mission (random items on random spots, the level panel), sets the carpet
// flying, restarts the mission when a life is spent on the continue panel, and moves on
// when enough items are collected. Leans on GameManager (shared counters), the text routine
// of localization/, the carpet's components and the engine's template copies, timed
// sequences and random generator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"

namespace platform {
class Animator;
}

namespace carpet {

class CarpetLevelManager : public platform::Component {
 public:
  // Scene-set fields in the game's order.
  platform::ObjectRef Player;
  platform::ObjectRef Player_on_Carpet;
  platform::ObjectRef Woman;
  platform::ObjectRef Carbet_obj;
  platform::ObjectRef Respawn_point;
  platform::ObjectRef level_panel;
  platform::ObjectRef loading_panel;
  platform::ObjectRef txt_heart;
  platform::ObjectRef txt_points;
  platform::ObjectRef txt_life;
  platform::ObjectRef txt_diamond;
  std::vector<platform::Prefab> inventory_objs;
  std::vector<platform::ObjectRef> Invent_Pos;
  // The manager's own.
  platform::CompRef<platform::Animator> Player_anim;
  platform::CompRef<platform::Animator> Woman_anim;
  float dur_fall = 2.0f;
  std::vector<std::string> list_inventory_names_on_scene;

  void start() override;

  // The mission start; its first step runs inside start_sequence.
  platform::Sequence load_mission(platform::ObjectRef Loading_Panel,
                                  platform::ObjectRef Level_panel, int mission_nu,
                                  bool destroy_last_Level, bool is_Retrying_Level);
  int create_level_inventory_Count(int mission_nu);
  void instantiate_inventory(int inventory_type_nu, int pos_index);
  std::vector<int> create_of_indexes_list(int ele_Count);
  // A uniformly random permutation of inputList, which is left empty.
  std::vector<int> Randomize_int_list(std::vector<int>& inputList);
  // Destroys one object per name of the list (names with no object are skipped).
  platform::Sequence destroy_objects_by_name(std::vector<std::string> list);

  // Called by the collection component each time its panel closes.
  void Check_if_inventory_is_completed(int inventory_collected_in_current_mission);
  // Called by the continue panel after it has taken a life.
  void Consume_a_Life();
  // The riders' fall, for the scene to bind; the flight itself never calls them.
  void Death_Action();
  platform::Sequence Player_Death_Animation();
  // For the scene to bind; nothing in the flight calls it.
  void Add_Score(int Score_to_add);

  void Update_Ui_Text(platform::GameObject* ui_obj, std::string_view txt);
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set);
  void GetSceneName(platform::GameObject* mission_title, int Scene_nu);
  void GetSceneDes(platform::GameObject* txtMissionDescripion, int Scene_nu);
};

}  // namespace carpet
