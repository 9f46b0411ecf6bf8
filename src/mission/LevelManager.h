// What the level managers of all four maps share: a mission starts with the level card
// (the mission's number, the map's name and description, the counters) while its items are
// laid out at random on the map's spots, it is won when the collection holds as many items
// as it asked for, and fights and pickups add points. Each map's manager (on foot:
// onfoot/OnFootLevelManager.h, on the carpet: carpet/CarpetLevelManager.h) says how its map
// differs through MapRules and the hooks below. Leans on the game's rules (state/), its item
// table (mission/items.h), the text routine of localization/ and the engine's template
// copies, timed sequences and random generator.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"

namespace mission {

struct MapRules {
  // The component's name in scenes, which starts its error lines.
  std::string_view owner;
  // The maps (1-4) whose name and description this manager's level card shows.
  int first_map = 1;
  int second_map = 2;
  // What the map calls the places where items are put: "placement point" / "points".
  std::string_view spot_word;
  std::string_view spots_word;
  // The level card: shown after `ready_seconds`, for `card_seconds`, and play starts
  // `after_card_seconds` after it has gone.
  double ready_seconds = 1.0;
  double card_seconds = 3.0;
  double after_card_seconds = 1.0;
  // Another scene may already have been chosen in the frame the collection is complete
  // (Exit or Restart from the pause menu, the carpet's finish gate winning first): that choice
  // stands and the collection wins nothing more; the log line says so in the map's words.
  std::string_view scene_chosen_note;
};

class LevelManager : public platform::Component {
 public:
  explicit LevelManager(MapRules rules) : rules_(rules) {}

  // Scene-set fields both kinds of map have.
  platform::ObjectRef Player;
  platform::ObjectRef Respawn_point;
  platform::ObjectRef level_panel;
  platform::ObjectRef loading_panel;
  platform::ObjectRef txt_heart;
  platform::ObjectRef txt_points;
  platform::ObjectRef txt_life;
  platform::ObjectRef txt_diamond;
  std::vector<platform::Prefab> inventory_objs;
  // The names of the items this mission placed, for the next start to clear.
  std::vector<std::string> list_inventory_names_on_scene;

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

  // Called by the collection after each pickup (on foot) or each time its panel closes.
  void Check_if_inventory_is_completed(int inventory_collected_in_current_mission);
  void Add_Score(int Score_to_add);

  // The map's name and description on the level card, for maps 1-4.
  void GetSceneName(platform::GameObject* mission_title, int Scene_nu);
  void GetSceneDes(platform::GameObject* txtMissionDescripion, int Scene_nu);
  // A number or a word set on a label as it is, never shaped.
  void set_number(platform::GameObject* obj, std::string_view txt);
  // A text in the player's language, shaped for right-to-left scripts.
  void set_words(platform::GameObject* obj, std::string_view txt);

 protected:
  // Where this map's items go.
  virtual const std::vector<platform::ObjectRef>& item_spots() const = 0;
  // A retry starts as the mission did (the carpet goes back to its start point).
  virtual void on_retry() {}
  // Clears what the last try left on the map before its items are laid out again.
  virtual platform::Sequence clear_last_mission();
  // Empties the map's collection for a new try.
  virtual void reset_collection() = 0;
  // Once the level card has gone and the game has started.
  virtual void after_card() {}

  const MapRules& rules() const { return rules_; }

 private:
  void lay_out_items(int mission_nu);
  MapRules rules_;
};

}  // namespace mission
