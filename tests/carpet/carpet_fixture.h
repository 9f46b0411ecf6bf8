// A small carpet map for the flight, collection, level manager and continue panel tests:
// the carpet (kinematic box, both components, two riders), its level manager, the continue
// panel with the advert controller, eight respawn points one per band, ten item spots in a
// row, the HUD, the level, loading and inventory panels, and the speed slider. The item
// templates are the real ones.
#pragma once

#include <string>

#include "carpet/CarpetBehaviour.h"
#include "carpet/CarpetCollection.h"
#include "carpet/CarpetLevelManager.h"
#include "carpet/ContinuePanel.h"
#include "mission/items.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "support/fixture.h"
#include "support/map_parts.h"

namespace carpet_test {

// Joins the prefix and the numbers from 0 up into a JSON array of strings:
// list_json("RespawnPoints/R", 2) gives ["RespawnPoints/R0","RespawnPoints/R1"], and a count of 0
// gives []. The prefix goes in unescaped, so it must hold no quote or backslash.
inline std::string list_json(const std::string& prefix, int count) {
  std::string out = "[";
  for (int i = 0; i < count; ++i) {
    out += (i > 0 ? ",\"" : "\"") + prefix + std::to_string(i) + "\"";
  }
  return out + "]";
}

using testing_support::item_templates_json;

// The carpet starts at (0, 6, 0) facing +z; respawn point i stands at (i, 6, 60 i) and item
// spot i at (30 + 5 i, 6, 0), well off the carpet's way.
inline std::string carpet_map_json() {
  // These fragments are built first because the map text below splices them in between pieces of
  // raw string.
  std::string respawns, spots, slots;
  // The count and the names R0 to R7 must agree with the list_json("RespawnPoints/R", 8) that
  // CarpetBehaviour gets below. The points' own z does not follow the band limits: R2 stands at z
  // 120, which is in band 3. Tests therefore tell a respawn by index: a crash at a wall at z 130
  // is band 3, so the carpet comes back at R3, (3, 6, 180).
  for (int i = 0; i < 8; ++i) {
    if (i > 0) respawns += ",";
    respawns += R"({"name": "R)" + std::to_string(i) + R"(", "position": [)" + std::to_string(i) +
                ", 6, " + std::to_string(60 * i) + "]}";
  }
  // Ten spots run from x 30 to x 75, matching list_json("Invent_Pos/I", 10) in the manager. The
  // carpet's collider reaches 1.1 to either side, so a straight flight from x 0 picks up nothing
  // the test did not place.
  for (int i = 0; i < 10; ++i) {
    if (i > 0) spots += ",";
    spots += R"({"name": "I)" + std::to_string(i) + R"(", "position": [)" +
             std::to_string(30 + 5 * i) + ", 6, 0]}";
  }
  slots = testing_support::inventory_slots_json();
  // Fields refer to other objects by name or by a parent/child path, so renaming an object means
  // changing each reference to it as well as the tests' lookups. The stored label texts are
  // markers: txtwasted keeps "stored" when the continue panel leaves its labels alone. The panels
  // that start inactive and the disabled z_fixBug are starting states that tests check against.
  // The slider's whole_numbers turns 5.4 into 5 before ShowSliderValue runs on the carpet.
  return R"({"objects": [
    {"name": "Player", "tag": "Player", "position": [0, 6, 0], "components": [
      {"type": "Rigidbody", "is_kinematic": true, "use_gravity": false},
      {"type": "BoxCollider", "size": [2.2, 1.4, 3.4], "center": [0, 0.5, 0]},
      {"type": "CarpetBehaviour", "Carpetui_obj": "Carpetui_obj", "Point_txt": "txt_points",
       "RespawnPoints": )" +
         list_json("RespawnPoints/R", 8) + R"(, "sliderUI": "sliderUI"},
      {"type": "Carpetinventory", "inventory_panel": "inventory_panel",
       "inventory_Sprites": )" +
         testing_support::item_pictures_json() +
         R"(, "Default_Sprite": "slot_empty", "txt_Log": "txt_Log",
       "Scene_obj": "Scenemanager_obj", "Sound_obj": "obj_coin"}],
     "children": [
      {"name": "Carbet_obj"},
      {"name": "Player_on_Carpet", "components": [{"type": "Animator", "controller": "carpet_rider"}]},
      {"name": "Woman", "components": [{"type": "Animator", "controller": "carpet_rider"}]}]},
    {"name": "Respawn_point", "position": [0, 6, 0]},
    {"name": "obj_coin", "components": [{"type": "AudioSource", "clip": "pickup"}]},
    {"name": "RespawnPoints", "children": [)" +
         respawns + R"(]},
    {"name": "Invent_Pos", "children": [)" +
         spots + R"(]},
    {"name": "Scenemanager_obj", "components": [{"type": "SceneCarpetManager",
      "Player": "Player", "Player_on_Carpet": "Player/Player_on_Carpet", "Woman": "Player/Woman",
      "Carbet_obj": "Player/Carbet_obj", "Respawn_point": "Respawn_point",
      "level_panel": "level_panel", "loading_panel": "loading_panel", "txt_heart": "txt_heart",
      "txt_points": "txt_points", "txt_life": "txt_life", "txt_diamond": "txt_diamond",
      "inventory_objs": )" +
         item_templates_json() + R"(, "Invent_Pos": )" + list_json("Invent_Pos/I", 10) + R"(}]},
    {"name": "Carpetui_obj", "components": [{"type": "Carpetui",
      "Panel_diamond": "Panel_diamond", "offervideopanel": "offervideopanel",
      "btnpay": "btnpay", "btn_consume_life": "btn_consume_life", "txt_diamond": "txt_diamond",
      "txt_life": "txt_life", "Ads_obj": "AdsController", "Scenemanager_obj": "Scenemanager_obj",
      "Player_obj": "Player", "loading_panel": "loading_panel",
      "txthead_diamond_query": "txthead_diamond_query", "txtwasted": "txtwasted",
      "txtbtn_pay": "txtbtn_pay", "txtbtn_loselife": "txtbtn_loselife",
      "txtbtn_morediamond": "txtbtn_morediamond", "txtbtn_endgame": "txtbtn_endgame",
      "txtwatchvide": "txtwatchvide", "txtwatch": "txtwatch", "txtback": "txtback",
      "txt_z_fixBug": "txt_z_fixBug"}]},
    {"name": "txt_heart", "components": [{"type": "Label"}]},
    {"name": "txt_points", "components": [{"type": "Label"}]},
    {"name": "txt_life", "components": [{"type": "Label"}]},
    {"name": "txt_diamond", "components": [{"type": "Label"}]},
    {"name": "txt_Log", "components": [{"type": "Label"}]},
    {"name": "sliderUI", "components": [{"type": "Slider", "max_value": 10,
      "whole_numbers": true, "on_value_changed": [{"handler": "ShowSliderValue", "target": "Player"}]}]},
    {"name": "level_panel", "active": false, "children": [
      {"name": "txt_level", "components": [{"type": "Label"}]},
      {"name": "txt_level_title", "components": [{"type": "Label", "text": "as stored"}, {"type": "RtlText"}]},
      {"name": "txt_level_des", "components": [{"type": "Label", "text": "as stored"}, {"type": "RtlText"}]}]},
    {"name": "loading_panel", "active": false, "components": [{"type": "Panel"}]},
    {"name": "inventory_panel", "components": [{"type": "Panel"}], "children": [)" +
         slots + R"(]},
    {"name": "Panel_diamond", "active": false, "children": [
      {"name": "txtwasted", "components": [{"type": "Label", "text": "stored"}, {"type": "RtlText"}]},
      {"name": "txthead_diamond_query", "components": [{"type": "Label"}, {"type": "RtlText"}]},
      {"name": "txtbtn_pay", "components": [{"type": "Label"}, {"type": "RtlText"}]},
      {"name": "txtbtn_loselife", "components": [{"type": "Label"}, {"type": "RtlText"}]},
      {"name": "txtbtn_morediamond", "components": [{"type": "Label"}, {"type": "RtlText"}]},
      {"name": "txtbtn_endgame", "components": [{"type": "Label"}, {"type": "RtlText"}]},
      {"name": "btnpay", "components": [{"type": "Button"}]},
      {"name": "btn_consume_life", "components": [{"type": "Button"}]},
      {"name": "txt_z_fixBug", "components": [{"type": "z_fixBug", "enabled": false,
        "txt_diamond": "txt_diamond"}]},
      {"name": "offervideopanel", "active": false, "children": [
        {"name": "txtwatchvide", "components": [{"type": "Label"}, {"type": "RtlText"}]},
        {"name": "txtwatch", "components": [{"type": "Label"}, {"type": "RtlText"}]},
        {"name": "txtback", "components": [{"type": "Label"}, {"type": "RtlText"}]}]}]},
    {"template": "AdsController", "name": "AdsController"}
  ]})";
}

// Nothing is loaded until a test calls start_mission or start_flying, so the accessors are for use
// after one of them. They look their object up afresh on every call and so follow a second load
// within the same test; a reference kept from before that load does not.
class CarpetMapTest : public testing_support::EngineTest {
 protected:
  // Mission and lives are static state, set before the load so that the scene's components find
  // them when they start. The scene name changes only what the scene is called: the content is
  // this small map whatever name is given.
  void start_mission(int mission, const std::string& scene_name = "GameIIScene3", int lives = 3) {
    state::GameManager::general_mission_number = mission;
    state::GameManager::Life_Count = lives;
    load(carpet_map_json(), scene_name);
  }
  // Through the level panel to the moment the carpet flies (2.5 s after the placement).
  void start_flying(int mission = 3) {
    start_mission(mission);
    // Leaves 0.1 s beyond the placement delay. The carpet may have moved a little by then, so
    // tests that measure distance set its position first.
    seconds(2.6);
    // A fatal assertion needs a void function and leaves only this helper; the calling test
    // carries on after it.
    ASSERT_TRUE(state::GameManager::GAME_STARTED);
  }
  // Takes the bare name at any depth, such as "R5", and finds inactive objects too, which lets
  // tests ask whether a closed panel is active. An unknown name gives null.
  platform::GameObject* obj(const std::string& name) const {
    return platform::engine().scene()->find_any(name);
  }
  // Dereferenced unchecked, like the component accessors below: the map must be loaded and keep
  // these names.
  platform::GameObject& carpet() const { return *obj("Player"); }
  carpet::CarpetBehaviour& flight() const {
    return *carpet().get_component<carpet::CarpetBehaviour>();
  }
  // The map's type name for this component is "Carpetinventory", not the class name.
  carpet::CarpetCollection& inventory() const {
    return *carpet().get_component<carpet::CarpetCollection>();
  }
  // Listed in the map as "SceneCarpetManager".
  carpet::CarpetLevelManager& manager() const {
    return *obj("Scenemanager_obj")->get_component<carpet::CarpetLevelManager>();
  }
  // Listed in the map as "Carpetui"; its object is separate from Panel_diamond, the panel it
  // opens.
  carpet::ContinuePanel& panel() const {
    return *obj("Carpetui_obj")->get_component<carpet::ContinuePanel>();
  }
  // A missing object or Label gives "(no label)" rather than an empty string, so a misspelt name
  // cannot pass a test that expects an emptied line.
  std::string text(const std::string& name) const {
    auto* o = obj(name);
    auto* l = o ? o->get_component<platform::Label>() : nullptr;
    return l ? l->text : "(no label)";
  }
  // A static box tagged as given, built into the running scene.
  platform::GameObject& add_box(const std::string& name, const std::string& tag, platform::Vec3 at,
                                platform::Vec3 size, bool trigger = false);
};

// The size is the full extent: a wall at z 75.5 with depth 2.6 spans z 74.2 to 76.8, and the
// carpet at z 72.5, 3.4 long, just reaches its face. No Rigidbody is added, so the box stays put.
inline platform::GameObject& CarpetMapTest::add_box(const std::string& name, const std::string& tag,
                                                    platform::Vec3 at, platform::Vec3 size,
                                                    bool trigger) {
  platform::Scene& scene = *platform::engine().scene();
  platform::GameObject& o = scene.create_object(name);
  // Tag and position are set before the collider is added, so no collider exists untagged or in
  // the wrong place.
  o.tag = tag;
  o.set_position(at);
  auto& box = o.add_component<platform::BoxCollider>();
  box.size = size;
  // Tests pass true for the finish gate and other volumes to fly through, and leave it false for
  // obstacles.
  box.is_trigger = trigger;
  return o;
}

}  // namespace carpet_test
