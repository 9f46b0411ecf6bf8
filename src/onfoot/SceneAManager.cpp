// The on-foot level manager's behaviour (first cut: the interface compiles and registers).
#include "onfoot/SceneAManager.h"

#include "platform/animator.h"
#include "platform/registry.h"

namespace onfoot {

// Gives SceneAManager's scene fields their names for the registry, while its methods do nothing:
// void calls return at once, sequences finish without a wait, and counts and lists come back as 0
// or empty. No method here reads or changes the bound fields, so the order of calls does not
// matter.
void SceneAManager::start() {}
platform::Sequence SceneAManager::load_mission(platform::ObjectRef, platform::ObjectRef, int, bool,
                                               bool) {
  // The co_return is what makes this body a coroutine; an empty body would run off the end of a
  // function that has to return a Sequence.
  co_return;
}
int SceneAManager::create_level_inventory_Count(int) {
  return 0;
}
void SceneAManager::instantiate_inventory(int, int) {}
void SceneAManager::instantiate_soldier_at(int) {}
std::vector<int> SceneAManager::create_of_indexes_list(int) {
  return {};
}
std::vector<int> SceneAManager::Randmize_int_list(std::vector<int>&) {
  // The caller's list is left untouched, and the result is a separate, empty one.
  return {};
}
void SceneAManager::Player_Death() {}
platform::Sequence SceneAManager::Player_Death_And_Reset_Level() {
  co_return;
}
platform::Sequence SceneAManager::destroy_objects_by_name(std::vector<std::string>) {
  co_return;
}
void SceneAManager::Check_if_inventory_is_completed(int) {}
void SceneAManager::Add_Score(int) {}
void SceneAManager::GetSceneName(platform::GameObject*, int) {}
void SceneAManager::GetSceneDes(platform::GameObject*, int) {}
void SceneAManager::Update_UI(platform::GameObject*, std::string_view, bool) {}
platform::Sequence SceneAManager::Write_Log(std::string, float) {
  co_return;
}

TARVOSH_COMPONENT(SceneAManager, "SceneAManager") {
  // The quoted names are the keys the fields are bound under, so renaming a member must leave its
  // string alone.
  r.field("Player", &SceneAManager::Player)
      .field("Player_Injury_clip_title", &SceneAManager::Player_Injury_clip_title)
      .field("dur_die", &SceneAManager::dur_die)
      .field("Respawn_point", &SceneAManager::Respawn_point)
      .field("level_panel", &SceneAManager::level_panel)
      .field("loading_panel", &SceneAManager::loading_panel)
      .field("txt_Log", &SceneAManager::txt_Log)
      .field("txt_heart", &SceneAManager::txt_heart)
      .field("txt_points", &SceneAManager::txt_points)
      .field("txt_life", &SceneAManager::txt_life)
      .field("txt_diamond", &SceneAManager::txt_diamond)
      .field("inventory_objs", &SceneAManager::inventory_objs)
      .field("Ai_Patrol", &SceneAManager::Ai_Patrol)
      .field("soldiers", &SceneAManager::soldiers);
}

}  // namespace onfoot
