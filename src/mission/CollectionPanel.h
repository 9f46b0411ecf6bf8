// What the collections of all four maps share: the hero (on foot) or the carpet picks up
// the coins, jars and lamps it touches, pickups are blocked for 7 s after each one, the
// collected items show in an 8-slot panel for 5 s, and then the map's level manager is asked
// whether the mission is complete. Each map's collection (onfoot/HeroCollection.h,
// carpet/CarpetCollection.h) keeps its own count and says what its status line shows. Leans on
// the physics trigger events, the UI images, the item table (mission/items.h) and the level
// manager (mission/LevelManager.h).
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

namespace mission {

class CollectionPanel : public platform::Component {
 public:
  static constexpr int kSlotCount = 8;

  // The component's name in scenes, which starts its error lines.
  explicit CollectionPanel(std::string_view owner) : owner_(owner) {}

  // Scene-set fields.
  platform::ObjectRef inventory_panel;
  std::vector<std::string> inventory_Sprites;
  std::string Default_Sprite;
  platform::ObjectRef txt_Log;
  platform::ObjectRef Scene_obj;
  platform::ObjectRef Sound_obj;
  bool disable_script = false;
  // The component's own: the panel's slots and their images, the pickup sound.
  std::vector<platform::ObjectRef> inventory_img_adapters;
  platform::CompRef<platform::Image> images_1;
  platform::CompRef<platform::Image> images_2;
  platform::CompRef<platform::Image> images_3;
  platform::CompRef<platform::Image> images_4;
  platform::CompRef<platform::Image> images_5;
  platform::CompRef<platform::Image> images_6;
  platform::CompRef<platform::Image> images_7;
  platform::CompRef<platform::Image> images_8;
  platform::CompRef<platform::AudioSource> audio_coin;

  void start() override;
  void on_trigger_enter(platform::Collider& other) override;

  // Empties and hides the panel; the level manager calls it at every mission start.
  void reset_inventory_panel();
  // The item type of a picked-up item's name (mission::kUnknownItem when none).
  int index_of_inventory_type(std::string_view name) const;
  void sprite_pos(int inventory_sprite_type, int adapter_nu);
  platform::Sequence show_inventory_panel();
  platform::Sequence co_disablescript();
  platform::Sequence Write_Log(std::string message, float seconds);

  // The image of slot 0..7, or null.
  platform::Image* slot_image(int adapter_nu) const;

 protected:
  // This map's count of the items collected in the current mission.
  virtual int& collected() = 0;
  // The status line's words for a pickup.
  virtual std::string pickup_message(std::string_view tag) const = 0;
  // Sets the status line.
  virtual void write_status(platform::GameObject* label, const std::string& text) = 0;
  // Waited for after the panel closes, before the level manager hears of the pickup.
  virtual platform::Sequence before_report();

 private:
  void collect(platform::GameObject& item);
  std::string_view owner_;
};

}  // namespace mission
