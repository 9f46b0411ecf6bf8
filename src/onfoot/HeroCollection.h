// The hero's collection panel on the on-foot maps: picks up coins, jars and the lamp the
// hero touches, blocks pickups for 7 s after each one, shows the collected items in an
// 8-slot panel for 5 s and then asks the level manager (OnFootLevelManager on "StartPoint")
// whether the mission is complete; writes "Collected" to the status line. Leans on the
// physics trigger events, the UI images and the text routine of localization/.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace platform {
class AudioSource;
class Collider;
class Image;
}  // namespace platform

namespace onfoot {

class HeroCollection : public platform::Component {
 public:
  // The item type table: the same names in the same order as the level managers' item
  // name table, so a picked-up item's name gives back its type.
  static const std::array<std::string_view, 25> inventory_type_names;
  // What index_of_inventory_type gives for a name that is not in the table.
  static constexpr int kUnknownType = 999;

  // Fields in the game's order, with its defaults; references and pictures come from the scene.
  platform::ObjectRef inventory_panel;
  platform::CompRef<platform::Image> images_1;
  platform::CompRef<platform::Image> images_2;
  platform::CompRef<platform::Image> images_3;
  platform::CompRef<platform::Image> images_4;
  platform::CompRef<platform::Image> images_5;
  platform::CompRef<platform::Image> images_6;
  platform::CompRef<platform::Image> images_7;
  platform::CompRef<platform::Image> images_8;
  std::vector<std::string> inventory_Sprites;
  std::string Default_Sprite;
  std::vector<platform::ObjectRef> inventory_img_adapters;
  platform::ObjectRef txt_Log;
  // Shared by the class: the level manager resets it at every mission start.
  static inline int inventory_collected_in_current_mission = 0;
  platform::ObjectRef Scene_obj;
  bool disable_script = false;
  platform::ObjectRef Sound_obj;
  platform::CompRef<platform::AudioSource> audio_coin;

  void start() override;
  void on_trigger_enter(platform::Collider& other) override;

  int index_of_inventory_type(std::string_view name) const;
  void sprite_pos(int inventory_sprite_type, int adapter_nu);
  // Empties and hides the panel; the level manager calls it at every mission start.
  void reset_inventory_panel();
  platform::Sequence show_inventory_panel();
  platform::Sequence co_disablescript();
  platform::Sequence Write_Log(std::string msg, float display_seconds);
  std::string getCollectedtxt() const;
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set);

  // The image of slot 0..7, or null.
  platform::Image* slot_image(int adapter_nu) const;

 private:
  void collect(platform::Collider& other);
};

}  // namespace onfoot
