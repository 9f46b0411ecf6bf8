// The collection panel's behaviour (first cut: the interface compiles and registers).
#include "onfoot/playerinventory.h"

#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/registry.h"
#include "platform/ui.h"

namespace onfoot {

// Holds the fixed table of 25 collectible item names and registers the component's fields so that
// a scene can fill them by name. The names run in plain alphabetical order, so a position follows
// from the table alone: Coin_black_evil is 0, Coin_yellow is 5, jar_big_black is 6 and lamp is 24.
// The size is part of the type: a 26th name does not compile until the size changes here and in
// the class, and a missing one leaves an empty name at the end.
const std::array<std::string_view, 25> playerinventory::inventory_type_names = {
    "Coin_black_evil", "Coin_blue",      "Coin_green",     "Coin_pink",        "Coin_red",
    "Coin_yellow",     "jar_big_black",  "jar_big_blue",   "jar_big_green",    "jar_big_pink",
    "jar_big_red",     "jar_big_yellow", "jar_cup_black",  "jar_cup_blue",     "jar_cup_green",
    "jar_cup_pink",    "jar_cup_red",    "jar_cup_yellow", "jar_small_black",  "jar_small_blue",
    "jar_small_green", "jar_small_pink", "jar_small_red",  "jar_small_yellow", "lamp"};

void playerinventory::start() {}
void playerinventory::on_trigger_enter(platform::Collider&) {}
int playerinventory::index_of_inventory_type(std::string_view) const {
  return kUnknownType;
}
void playerinventory::sprite_pos(int, int) {}
void playerinventory::reset_inventory_panel() {}
platform::Sequence playerinventory::show_inventory_panel() {
  // The co_return is what makes this body a coroutine; without it the function would have to build
  // and return a Sequence itself.
  co_return;
}
platform::Sequence playerinventory::co_disablescript() {
  co_return;
}
platform::Sequence playerinventory::Write_Log(std::string, float) {
  co_return;
}
std::string playerinventory::getCollectedtxt() const {
  return {};
}
void playerinventory::Update_UI(platform::GameObject*, std::string_view) {}
platform::Image* playerinventory::slot_image(int) const {
  return nullptr;
}
void playerinventory::collect(platform::Collider&) {}

TARVOSH_COMPONENT(playerinventory, "playerinventory") {
  r.field("inventory_panel", &playerinventory::inventory_panel)
      .field("inventory_Sprites", &playerinventory::inventory_Sprites)
      .field("Default_Sprite", &playerinventory::Default_Sprite)
      .field("txt_Log", &playerinventory::txt_Log)
      .field("Scene_obj", &playerinventory::Scene_obj)
      .field("disable_script", &playerinventory::disable_script)
      .field("Sound_obj", &playerinventory::Sound_obj);
}

}  // namespace onfoot
