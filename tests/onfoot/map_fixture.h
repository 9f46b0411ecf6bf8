// A small on-foot map for the level manager and collection panel tests: "StartPoint" with
// the manager, a hero with the collection panel and a kinematic body that touches items,
// ten placement points in a row, the HUD labels, the level and loading panels and the
// 8-slot inventory panel. Item templates are the real ones; any template stands in for a
// soldier, since only naming and placement are checked here.
#pragma once

#include <string>

#include "onfoot/HeroCollection.h"
#include "onfoot/OnFootLevelManager.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"
#include "support/map_parts.h"

namespace onfoot_test {

using testing_support::item_pictures_json;
using testing_support::item_templates_json;

// Placement point i stands at (5 i, 1, 0); the hero starts at (0, 1, -10), the respawn point
// is at (0, 1, -20).
inline std::string map_json() {
  std::string points, point_names;
  for (int i = 0; i < 10; ++i) {
    if (i > 0) points += ",", point_names += ",";
    points += R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" + std::to_string(5 * i) +
              ", 1, 0]}";
    point_names += "\"Points/P" + std::to_string(i) + "\"";
  }
  const std::string slots = testing_support::inventory_slots_json();
  return R"({"objects": [
    {"name": "StartPoint", "components": [{"type": "SceneAManager",
      "Player": "Tarvosh", "Respawn_point": "RespawnPoint", "level_panel": "level_panel",
      "loading_panel": "loading_panel", "txt_Log": "txt_Log", "txt_heart": "txt_heart",
      "txt_points": "txt_points", "txt_life": "txt_life", "txt_diamond": "txt_diamond",
      "inventory_objs": )" +
         item_templates_json() + R"(, "Ai_Patrol": [)" + point_names + R"(],
      "soldiers": ["Item_lamp", "Item_Coin_blue", "Item_jar_cup_red"]}]},
    {"name": "Tarvosh", "tag": "Player", "position": [0, 1, -10], "components": [
      {"type": "Animator", "controller": "hero"},
      {"type": "PlayerBehaviour"},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 2},
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
      {"type": "playerinventory", "inventory_panel": "inventory_panel",
       "inventory_Sprites": )" +
         item_pictures_json() + R"(, "Default_Sprite": "slot_empty", "txt_Log": "txt_Log",
       "Scene_obj": "StartPoint", "Sound_obj": "obj_coin"}]},
    {"name": "RespawnPoint", "position": [0, 1, -20]},
    {"name": "obj_coin", "components": [{"type": "AudioSource", "clip": "pickup"}]},
    {"name": "Points", "children": [)" +
         points + R"(]},
    {"name": "top_panel", "children": [
      {"name": "heart_icon", "components": [{"type": "Image"}]},
      {"name": "txt_heart", "components": [{"type": "Label"}]},
      {"name": "txt_points", "components": [{"type": "Label"}]},
      {"name": "txt_life", "components": [{"type": "Label"}]},
      {"name": "txt_diamond", "components": [{"type": "Label"}]}]},
    {"name": "level_panel", "active": false, "children": [
      {"name": "txt_level", "components": [{"type": "Label"}]},
      {"name": "txt_level_title", "components": [{"type": "Label"}, {"type": "RtlText"}]},
      {"name": "txt_level_des", "components": [{"type": "Label"}, {"type": "RtlText"}]}]},
    {"name": "loading_panel", "active": false, "components": [{"type": "Panel"}]},
    {"name": "txt_Log", "components": [{"type": "Label"}, {"type": "RtlText"}]},
    {"name": "inventory_panel", "components": [{"type": "Panel"}], "children": [)" +
         slots + R"(]}
  ]})";
}

class MapTest : public testing_support::EngineTest {
 protected:
  // Loads the map as `scene_name` for mission `mission` with the given lives; health and
  // points are whatever the test has set.
  void start_mission(int mission, const std::string& scene_name = "GameIIScene", int lives = 3) {
    state::GameManager::general_mission_number = mission;
    state::GameManager::Life_Count = lives;
    load(map_json(), scene_name);
  }
  platform::GameObject* obj(const std::string& name) const {
    return platform::engine().scene()->find_any(name);
  }
  onfoot::OnFootLevelManager& manager() const {
    return *obj("StartPoint")->get_component<onfoot::OnFootLevelManager>();
  }
  onfoot::HeroCollection& inventory() const {
    return *obj("Tarvosh")->get_component<onfoot::HeroCollection>();
  }
  std::string text(const std::string& name) const {
    auto* o = obj(name);
    auto* l = o ? o->get_component<platform::Label>() : nullptr;
    return l ? l->text : "(no label)";
  }
  std::string picture(int slot) const {
    return obj("slot" + std::to_string(slot + 1))->get_component<platform::Image>()->picture;
  }
  // The items the manager placed that are still in the scene (soldier stand-ins bear
  // soldier names, so they are not counted).
  std::vector<platform::GameObject*> items() const {
    std::vector<platform::GameObject*> out;
    platform::engine().scene()->for_each([&](platform::GameObject& o) {
      if (o.destroyed() || o.parent() != nullptr) return;
      for (auto name : mission::kItemNames) {
        if (o.name == name) out.push_back(&o);
      }
    });
    return out;
  }
};

}  // namespace onfoot_test
