// The level managers' shared mission: start, item layout, level card, win and points.
#include "mission/LevelManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "localization/Localization.h"
#include "mission/items.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"
#include "state/game_rules.h"
#include "state/game_scenes.h"

namespace mission {
namespace {

using localization::TextKey;
using state::GameManager;

// Health is kept as a float and cut toward zero for display, so 99.7 reads "99" and 0.4 already
// reads "0".
std::string health_text() {
  return std::to_string(static_cast<int>(std::trunc(GameManager::Player_Health)));
}

// Null when the panel is unset, so callers may pass the result straight to set_number, which
// accepts null.
platform::GameObject* child_of(const platform::ObjectRef& parent, int index) {
  return parent ? parent->child(index) : nullptr;
}

// The four maps' names and descriptions, by map number 1-4.
constexpr TextKey kMapNames[] = {TextKey::Cave, TextKey::Castle, TextKey::City, TextKey::Winter};
// Must keep the same map order as kMapNames, because GetSceneName and GetSceneDes both index with
// the map number minus one.
constexpr TextKey kMapDescriptions[] = {TextKey::Cave_des, TextKey::Castle_des, TextKey::City_des,
                                        TextKey::Winter_des};

}  // namespace

// Play is held back by GAME_STARTED, which is false from the first statement until the card has
// gone. With the default MapRules that is 1 + 3 + 1 = 5 s, plus whatever clear_last_mission waits
// (0.01 s in the base class).
platform::Sequence LevelManager::load_mission(platform::ObjectRef Loading_Panel,
                                              platform::ObjectRef Level_panel, int mission_nu,
                                              bool destroy_last_Level, bool is_Retrying_Level) {
  GameManager::GAME_STARTED = false;
  GameManager::Register_Level(mission_nu);
  if (is_Retrying_Level) {
    GameManager::Player_Health = 100.0f;
    set_number(txt_heart.get(), "100");
    on_retry();
  }
  // This has to finish before lay_out_items runs: new items reuse the same names and the same name
  // list, so a later clearing would destroy them and forget them.
  if (destroy_last_Level) co_await clear_last_mission();
  reset_collection();

  set_number(child_of(Level_panel, 0), "Level " + std::to_string(mission_nu));
  const int map = state::map_of_scene(platform::engine().scene()->name());
  // In a scene that is neither of this manager's maps, the card's title and description keep the
  // text they already have.
  if (map == rules_.first_map || map == rules_.second_map) {
    GetSceneName(child_of(Level_panel, 1), map);
    GetSceneDes(child_of(Level_panel, 2), map);
  }
  set_number(txt_life.get(), std::to_string(GameManager::Life_Count));
  lay_out_items(mission_nu);

  platform::log::info("READY");
  co_await platform::wait_seconds(rules_.ready_seconds);

  if (Loading_Panel) Loading_Panel->set_active(false);
  if (Level_panel) Level_panel->set_active(true);
  // The counters are read after the wait, so the card opens with the values of that moment, not
  // those from before the items were laid out.
  set_number(txt_heart.get(), health_text());
  set_number(txt_points.get(), std::to_string(GameManager::Player_Points));
  set_number(txt_life.get(), std::to_string(GameManager::Life_Count));
  set_number(txt_diamond.get(), std::to_string(state::read_saved_diamonds()));
  co_await platform::wait_seconds(rules_.card_seconds);

  if (Level_panel) Level_panel->set_active(false);
  co_await platform::wait_seconds(rules_.after_card_seconds);
  // Set before after_card, so the hook already sees a running game.
  GameManager::GAME_STARTED = true;
  after_card();
}

platform::Sequence LevelManager::clear_last_mission() {
  // The list is passed by value, so the awaited sequence works on its own copy. The member is
  // emptied once that sequence is done and then collects the names of the next layout.
  co_await destroy_objects_by_name(list_inventory_names_on_scene);
  list_inventory_names_on_scene = {};
}

// Two independent shuffles are paired by position, so no template and no spot is used twice in one
// mission. With 3 items wanted, types 7, 0, 24 and spots 2, 5, 1, template 7 goes to spot 2, 0 to
// spot 5 and 24 to spot 1.
void LevelManager::lay_out_items(int mission_nu) {
  const int wanted = create_level_inventory_Count(mission_nu);
  // The goal is the number drawn, even when fewer items can be placed, and
  // Check_if_inventory_is_completed compares against it. It is drawn anew at every start, so a
  // retry of the same mission may ask for a different number.
  GameManager::inventory_wanted_in_this_mission = wanted;
  const std::vector<platform::ObjectRef>& spots = item_spots();
  std::vector<int> type_list = create_of_indexes_list(static_cast<int>(inventory_objs.size()));
  const std::vector<int> types = Randomize_int_list(type_list);
  std::vector<int> spot_list = create_of_indexes_list(static_cast<int>(spots.size()));
  const std::vector<int> order = Randomize_int_list(spot_list);
  // A scene with fewer templates or spots than the mission asks for gets what fits; the
  // mission then cannot be won by collecting (a carpet mission still ends at its finish
  // gate), which the error line says.
  const int placeable =
      std::min({wanted, static_cast<int>(types.size()), static_cast<int>(order.size())});
  if (placeable < wanted) {
    platform::log::error(std::string(rules_.owner) + ": only " + std::to_string(placeable) +
                         " of " + std::to_string(wanted) + " items fit the scene's templates and " +
                         std::string(rules_.spots_word));
  }
  for (int k = 0; k < placeable; ++k) {
    instantiate_inventory(types[static_cast<std::size_t>(k)], order[static_cast<std::size_t>(k)]);
  }
}

int LevelManager::create_level_inventory_Count(int mission_nu) {
  return items_for_mission(mission_nu);
}

void LevelManager::instantiate_inventory(int inventory_type_nu, int pos_index) {
  const std::vector<platform::ObjectRef>& spots = item_spots();
  // The type indexes both the scene's template list and kItemNames, so it must fit the shorter of
  // the two. A spot can be in range and still be an empty reference. A rejected pair places
  // nothing and adds no name to the list.
  if (inventory_type_nu < 0 || inventory_type_nu >= static_cast<int>(inventory_objs.size()) ||
      inventory_type_nu >= static_cast<int>(kItemNames.size()) || pos_index < 0 ||
      pos_index >= static_cast<int>(spots.size()) || !spots[static_cast<std::size_t>(pos_index)]) {
    platform::log::error(std::string(rules_.owner) + ": no item template " +
                         std::to_string(inventory_type_nu) + " or " +
                         std::string(rules_.spot_word) + " " + std::to_string(pos_index));
    return;
  }
  const auto type = static_cast<std::size_t>(inventory_type_nu);
  platform::Vec3 pos = spots[static_cast<std::size_t>(pos_index)]->position();
  // The item sits 0.2 units below its spot; pos is a local copy, so the spot itself does not move.
  pos.y -= 0.2f;
  platform::GameObject* item = platform::engine().instantiate(inventory_objs[type], pos);
  if (item == nullptr) return;  // the engine has written why
  // The copy is renamed before its name is recorded, so the list holds exactly the name that
  // destroy_objects_by_name will search for. A failed copy has returned above and leaves no entry.
  item->name = std::string(kItemNames[type]);
  list_inventory_names_on_scene.push_back(item->name);
  platform::log::info("instantiate  inventory index = " + std::to_string(inventory_type_nu) +
                      " at point index " + std::to_string(pos_index));
}

std::vector<int> LevelManager::create_of_indexes_list(int ele_Count) {
  std::vector<int> list;
  for (int i = 0; i < ele_Count; ++i) list.push_back(i);
  return list;
}

std::vector<int> LevelManager::Randomize_int_list(std::vector<int>& inputList) {
  std::vector<int> output;
  output.reserve(inputList.size());
  // Each round moves one remaining element to the output, so nothing repeats and the loop ends
  // when the input is empty. The upper bound of range is excluded, which keeps k a valid index.
  // For 0, 1, 2 and draws 1, 1, 0 the output is 1, 2, 0.
  while (!inputList.empty()) {
    const int k = platform::random().range(0, static_cast<int>(inputList.size()));
    output.push_back(inputList[static_cast<std::size_t>(k)]);
    inputList.erase(inputList.begin() + k);
  }
  return output;
}

platform::Sequence LevelManager::destroy_objects_by_name(std::vector<std::string> list) {
  platform::Scene* scene = platform::engine().scene();
  for (const std::string& name : list) {
    // Objects destroyed earlier in this loop (and collected items) are no longer found, so
    // several objects of one name go one per entry.
    platform::GameObject* obj = scene->find(name);
    if (obj == nullptr) obj = scene->find_any(name);
    if (obj != nullptr) platform::engine().destroy(obj);
  }
  // All destroy calls have been made by now; the wait only delays the caller that awaits this
  // sequence.
  co_await platform::wait_seconds(0.01);
}

void LevelManager::Check_if_inventory_is_completed(int inventory_collected_in_current_mission) {
  // A count above the goal wins as well as an equal one, and a goal of 0 is met by a count of 0.
  if (inventory_collected_in_current_mission < GameManager::inventory_wanted_in_this_mission) {
    return;
  }
  // A scene chosen in this very frame stands: one win at most, and none on the way out.
  if (platform::engine().pending_scene()) {
    platform::log::info(std::string(rules_.scene_chosen_note));
    return;
  }
  platform::log::info("mission completed");
  if (loading_panel) loading_panel->set_active(true);
  if (Player && Respawn_point) Player->set_position(Respawn_point->position());
  state::win_mission();
}

void LevelManager::Add_Score(int Score_to_add) {
  state::earn_points(Score_to_add);
  // The label is refilled from Player_Points after the points are earned, so it shows the total
  // and not the amount just added.
  set_number(txt_points.get(), std::to_string(GameManager::Player_Points));
}

void LevelManager::GetSceneName(platform::GameObject* mission_title, int Scene_nu) {
  // Map numbers start at 1 and the table at 0, so map 3 reads entry 2, City. Any other number
  // leaves the label as it is.
  if (Scene_nu < 1 || Scene_nu > 4) return;
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  set_words(mission_title, localization::entry(table, kMapNames[Scene_nu - 1]));
}

void LevelManager::GetSceneDes(platform::GameObject* txtMissionDescripion, int Scene_nu) {
  if (Scene_nu < 1 || Scene_nu > 4) return;
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  set_words(txtMissionDescripion, localization::entry(table, kMapDescriptions[Scene_nu - 1]));
}

void LevelManager::set_number(platform::GameObject* obj, std::string_view txt) {
  // A missing label costs a warning and nothing else, so a mission still starts in a scene without
  // one of the counters. An object that has no Label component is passed over silently.
  if (obj == nullptr) {
    platform::log::warning(std::string(rules_.owner) +
                           ": a number was meant for a label the scene does not have");
    return;
  }
  if (auto* label = obj->get_component<platform::Label>()) label->text = std::string(txt);
}

void LevelManager::set_words(platform::GameObject* obj, std::string_view txt) {
  // The language code is read on each call, so a changed language shows the next time a text is
  // set.
  localization::set_text(obj, txt, localization::saved_code());
}

}  // namespace mission
