// The carpet's collection: picks up the coins, jars and lamps the carpet flies through,
// blocks pickups for 7 s after each one, shows the collected items in the 8-slot panel for
// 5 s and then asks the carpet level manager (CarpetLevelManager) whether the mission is
// complete; the status line gets a fixed English text. Leans on the physics trigger events,
// the UI images and the on-foot collection's item type table.
#pragma once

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

namespace carpet {

class CarpetCollection : public platform::Component {
 public:
  // What index_of_inventory_type gives for a name that is not in the table.
  static constexpr int kUnknownType = 999;
  static constexpr int kSlotCount = 8;

  // Scene-set fields in the game's order.
  platform::ObjectRef inventory_panel;
  std::vector<std::string> inventory_Sprites;
  std::string Default_Sprite;
  platform::ObjectRef txt_Log;
  platform::ObjectRef Scene_obj;
  platform::ObjectRef Sound_obj;
  // The component's own.
  std::vector<platform::ObjectRef> inventory_img_adapters;
  platform::CompRef<platform::Image> images_1;
  platform::CompRef<platform::Image> images_2;
  platform::CompRef<platform::Image> images_3;
  platform::CompRef<platform::Image> images_4;
  platform::CompRef<platform::Image> images_5;
  platform::CompRef<platform::Image> images_6;
  platform::CompRef<platform::Image> images_7;
  platform::CompRef<platform::Image> images_8;
  bool disable_script = false;
  platform::CompRef<platform::AudioSource> audio_coin;
  // Shared by the class (and apart from the on-foot count): the carpet level manager
  // resets it at every mission start.
  static inline int inventory_collected_in_current_mission = 0;

  void start() override;
  void on_trigger_enter(platform::Collider& other) override;

  // Empties and hides the panel; the level manager calls it at every mission start.
  void reset_inventory_panel();
  int index_of_inventory_type(std::string_view name) const;
  void sprite_pos(int inventory_sprite_type, int adapter_nu);
  platform::Sequence show_inventory_panel();
  platform::Sequence co_disablescript();
  platform::Sequence Write_Log(std::string message, float seconds);

  // The image of slot 0..7, or null.
  platform::Image* slot_image(int adapter_nu) const;

 private:
  void collect(platform::GameObject& item);
};

}  // namespace carpet
