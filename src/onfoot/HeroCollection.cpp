// The collection panel: pickups by trigger, the pickup lock, the 8 slots and their
// pictures, the panel's timed showing with the completion check, and the status line.
#include "onfoot/HeroCollection.h"

#include "localization/Localization.h"
#include "onfoot/OnFootLevelManager.h"
#include "onfoot/inventory_slots.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace onfoot {
namespace {

constexpr int kSlotCount = 8;
constexpr float kCollectedMessageSeconds = 15.0f;
constexpr double kPickupLockSeconds = 7.0;
constexpr double kPanelSeconds = 5.0;

}  // namespace

const std::array<std::string_view, 25> HeroCollection::inventory_type_names = {
    "Coin_black_evil", "Coin_blue",      "Coin_green",     "Coin_pink",        "Coin_red",
    "Coin_yellow",     "jar_big_black",  "jar_big_blue",   "jar_big_green",    "jar_big_pink",
    "jar_big_red",     "jar_big_yellow", "jar_cup_black",  "jar_cup_blue",     "jar_cup_green",
    "jar_cup_pink",    "jar_cup_red",    "jar_cup_yellow", "jar_small_black",  "jar_small_blue",
    "jar_small_green", "jar_small_pink", "jar_small_red",  "jar_small_yellow", "lamp"};

void HeroCollection::start() {
  inventory_img_adapters.clear();
  if (!inventory_panel) {
    platform::log::error("playerinventory: the scene gives no inventory panel");
  } else {
    for (int i = 0; i < kSlotCount; ++i) {
      platform::GameObject* slot = inventory_panel->child(i);
      if (slot == nullptr) {
        platform::log::error("playerinventory: the inventory panel has no slot " +
                             std::to_string(i));
      }
      inventory_img_adapters.emplace_back(slot);
    }
  }
  platform::CompRef<platform::Image>* images[kSlotCount] = {
      &images_1, &images_2, &images_3, &images_4, &images_5, &images_6, &images_7, &images_8};
  for (int i = 0; i < kSlotCount; ++i) {
    platform::GameObject* slot = i < static_cast<int>(inventory_img_adapters.size())
                                     ? inventory_img_adapters[static_cast<std::size_t>(i)].get()
                                     : nullptr;
    *images[i] = slot != nullptr ? slot->get_component<platform::Image>() : nullptr;
  }
  audio_coin = Sound_obj ? Sound_obj->get_component<platform::AudioSource>() : nullptr;
}

void HeroCollection::on_trigger_enter(platform::Collider& other) {
  if (disable_script) return;
  const std::string& tag = other.game_object().tag;
  if (tag == "coin") {
    collect(other);
    start_sequence(Write_Log(getCollectedtxt(), kCollectedMessageSeconds));
    platform::log::info("Player earned coin");
  } else if (tag == "lamp") {
    platform::log::info("Player got a lamp");
    collect(other);
    start_sequence(Write_Log(getCollectedtxt(), kCollectedMessageSeconds));
  } else if (tag == "jar") {
    platform::log::info("Player got a jar");
    collect(other);
    start_sequence(Write_Log(getCollectedtxt(), kCollectedMessageSeconds));
  }
}

void HeroCollection::collect(platform::Collider& other) {
  platform::GameObject& item = other.game_object();
  start_sequence(co_disablescript());
  if (audio_coin) audio_coin->play();
  const int c = ++inventory_collected_in_current_mission;
  const int slot = c - 1;
  show_pickup_slot(inventory_img_adapters, slot);
  sprite_pos(index_of_inventory_type(item.name), slot);
  platform::engine().destroy(&item);
  start_sequence(show_inventory_panel());
}

platform::Sequence HeroCollection::co_disablescript() {
  disable_script = true;
  co_await platform::wait_seconds(kPickupLockSeconds);
  disable_script = false;
}

platform::Sequence HeroCollection::show_inventory_panel() {
  const int wanted = state::GameManager::inventory_wanted_in_this_mission;
  show_wanted_slots(inventory_img_adapters, wanted);
  if (inventory_panel) inventory_panel->set_active(true);
  co_await platform::wait_seconds(kPanelSeconds);
  if (inventory_panel) inventory_panel->set_active(false);
  auto* manager = Scene_obj ? Scene_obj->get_component<OnFootLevelManager>() : nullptr;
  if (manager == nullptr) {
    platform::log::error("playerinventory: no level manager on Scene_obj to report the pickup to");
    co_return;
  }
  manager->Check_if_inventory_is_completed(inventory_collected_in_current_mission);
}

int HeroCollection::index_of_inventory_type(std::string_view name) const {
  for (std::size_t i = 0; i < inventory_type_names.size(); ++i) {
    if (inventory_type_names[i] == name) return static_cast<int>(i);
  }
  return kUnknownType;
}

platform::Image* HeroCollection::slot_image(int adapter_nu) const {
  switch (adapter_nu) {
    case 0:
      return images_1.get();
    case 1:
      return images_2.get();
    case 2:
      return images_3.get();
    case 3:
      return images_4.get();
    case 4:
      return images_5.get();
    case 5:
      return images_6.get();
    case 6:
      return images_7.get();
    case 7:
      return images_8.get();
    default:
      return nullptr;
  }
}

void HeroCollection::sprite_pos(int inventory_sprite_type, int adapter_nu) {
  if (adapter_nu < 0 || adapter_nu >= kSlotCount) return;
  platform::Image* image = slot_image(adapter_nu);
  if (image == nullptr) return;
  show_item_picture(*image, inventory_Sprites, inventory_sprite_type, Default_Sprite,
                    "playerinventory", adapter_nu);
}

void HeroCollection::reset_inventory_panel() {
  // The level manager may start its mission before this component's own start.
  if (inventory_img_adapters.empty()) start();
  for (int i = 0; i < kSlotCount; ++i) {
    if (platform::Image* image = slot_image(i)) image->picture = Default_Sprite;
    if (i < static_cast<int>(inventory_img_adapters.size()) &&
        inventory_img_adapters[static_cast<std::size_t>(i)]) {
      inventory_img_adapters[static_cast<std::size_t>(i)]->set_active(false);
    }
  }
  if (inventory_panel) inventory_panel->set_active(false);
}

platform::Sequence HeroCollection::Write_Log(std::string msg, float display_seconds) {
  if (txt_Log && !txt_Log->active_self()) txt_Log->set_active(true);
  Update_UI(txt_Log.get(), msg);
  co_await platform::wait_seconds(display_seconds);
  if (txt_Log) {
    if (auto* label = txt_Log->get_component<platform::Label>()) label->text.clear();
  }
}

std::string HeroCollection::getCollectedtxt() const {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  return localization::entry(table, localization::TextKey::Collected);
}

void HeroCollection::Update_UI(platform::GameObject* obj, std::string_view txt_to_set) {
  localization::set_text(obj, txt_to_set, localization::saved_code());
}

TARVOSH_COMPONENT(HeroCollection, "playerinventory") {
  r.field("inventory_panel", &HeroCollection::inventory_panel)
      .field("inventory_Sprites", &HeroCollection::inventory_Sprites)
      .field("Default_Sprite", &HeroCollection::Default_Sprite)
      .field("txt_Log", &HeroCollection::txt_Log)
      .field("Scene_obj", &HeroCollection::Scene_obj)
      .field("disable_script", &HeroCollection::disable_script)
      .field("Sound_obj", &HeroCollection::Sound_obj);
}

}  // namespace onfoot
