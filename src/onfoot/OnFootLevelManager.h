// The level manager of the two maps played on foot (the cave and the castle): it starts
// each mission (random items on random placement points, the level panel), creates the
// soldiers the spawn points ask for, adds points, runs the hero's death with lives, retry
// and game over, and ends the mission when enough items are collected. Leans on
// GameManager (shared counters), the text routine of localization/ and the engine's
// template copies, timed sequences and random generator.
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

namespace onfoot {

class OnFootLevelManager : public platform::Component {
 public:
  // Fields in the game's order, with its defaults; references and lists come from the scene.
  platform::ObjectRef Player;
  platform::CompRef<platform::Animator> Player_anim;
  std::string Player_Injury_clip_title = "hit";
  float dur_die = 4.6f;
  platform::ObjectRef Respawn_point;
  platform::ObjectRef level_panel;
  platform::ObjectRef loading_panel;
  platform::ObjectRef txt_Log;
  platform::ObjectRef txt_heart;
  platform::ObjectRef txt_points;
  platform::ObjectRef txt_life;
  platform::ObjectRef txt_diamond;
  std::vector<platform::Prefab> inventory_objs;
  std::vector<std::string> list_inventory_names_on_scene;
  std::vector<platform::ObjectRef> Ai_Patrol;
  std::vector<platform::Prefab> soldiers;
  std::vector<std::string> list_soldier_names_on_scene;

  void start() override;

  // The mission start; its first step runs inside start_sequence.
  platform::Sequence load_mission(platform::ObjectRef Loading_Panel,
                                  platform::ObjectRef Level_panel, int mission_nu,
                                  bool destroy_last_Level, bool is_Retrying_Level);
  int create_level_inventory_Count(int mission_nu);
  void instantiate_inventory(int inventory_type_nu, int pos_index);
  // Called by the spawn points with the index of one of Ai_Patrol.
  void instantiate_soldier_at(int position);
  std::vector<int> create_of_indexes_list(int ele_Count);
  // A uniformly random permutation of inputList, which is left empty.
  std::vector<int> Randomize_int_list(std::vector<int>& inputList);

  // Called by the soldiers on every physics step while the hero's health is below 1;
  // only the first call of a death counts.
  void Player_Death();
  platform::Sequence Player_Death_And_Reset_Level();
  // Destroys one object per name of the list (names with no object are skipped).
  platform::Sequence destroy_objects_by_name(std::vector<std::string> list);

  // Called by the collection panel after each pickup.
  void Check_if_inventory_is_completed(int inventory_collected_in_current_mission);
  // Called with 50 by a dying soldier.
  void Add_Score(int Score_to_add);

  void GetSceneName(platform::GameObject* mission_title, int Scene_nu);
  void GetSceneDes(platform::GameObject* txtMissionDescripion, int Scene_nu);
  // With is_number the text goes onto the label as it is, never shaped.
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set, bool is_number);
  // Shows a status line for a while, then hides the label.
  platform::Sequence Write_Log(std::string TXT_string, float display_seconds);
};

}  // namespace onfoot
