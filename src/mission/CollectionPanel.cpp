// The collections' shared pickups: the trigger, the pickup lock, the 8 slots and their
// pictures, the panel's timed showing with the completion check, and the status line.
#include "mission/CollectionPanel.h"

#include "mission/LevelManager.h"
#include "mission/items.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace mission {
namespace {

constexpr float kMessageSeconds = 15.0f;
constexpr double kPickupLockSeconds = 7.0;
constexpr double kPanelSeconds = 5.0;

// Shows the slot a pickup fills; a pickup beyond the panel's slots fills none.
void show_pickup_slot(std::vector<platform::ObjectRef>& slots, int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  if (platform::GameObject* s = slots[static_cast<std::size_t>(slot)].get()) s->set_active(true);
}

// Shows the first `wanted` slots (empty ones too), so the player sees how many are left.
void show_wanted_slots(std::vector<platform::ObjectRef>& slots, int wanted) {
  for (int i = 0; i < wanted && i < static_cast<int>(slots.size()); ++i) {
    platform::GameObject* s = slots[static_cast<std::size_t>(i)].get();
    if (s != nullptr && !s->active_self()) s->set_active(true);
  }
}

}  // namespace

void CollectionPanel::start() {
  const std::string owner(owner_);
  inventory_img_adapters.clear();
  if (!inventory_panel) {
    platform::log::error(owner + ": the scene gives no inventory panel");
  } else {
    for (int i = 0; i < kSlotCount; ++i) {
      platform::GameObject* slot = inventory_panel->child(i);
      if (slot == nullptr) {
        platform::log::error(owner + ": the inventory panel has no slot " + std::to_string(i));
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

void CollectionPanel::on_trigger_enter(platform::Collider& other) {
  if (disable_script) return;
  platform::GameObject& item = other.game_object();
  const std::string tag = item.tag;
  if (tag == "coin") {
    collect(item);
    start_sequence(Write_Log(pickup_message(tag), kMessageSeconds));
    platform::log::info("Player earned coin");
  } else if (tag == "lamp") {
    platform::log::info("Player got a lamp");
    collect(item);
    start_sequence(Write_Log(pickup_message(tag), kMessageSeconds));
  } else if (tag == "jar") {
    platform::log::info("Player got a jar");
    collect(item);
    start_sequence(Write_Log(pickup_message(tag), kMessageSeconds));
  }
}

void CollectionPanel::collect(platform::GameObject& item) {
  // The lock goes on first, so the other volumes crossed in the same physics step are left
  // where they are.
  start_sequence(co_disablescript());
  if (audio_coin) audio_coin->play();
  // The panel has 8 slots: a pickup beyond them (a scene with more collectibles than the
  // mission placed) is still counted for the mission but fills no slot.
  const int n = ++collected();
  const int slot = n - 1;
  show_pickup_slot(inventory_img_adapters, slot);
  sprite_pos(index_of_inventory_type(item.name), slot);
  platform::engine().destroy(&item);
  start_sequence(show_inventory_panel());
}

platform::Sequence CollectionPanel::co_disablescript() {
  disable_script = true;
  co_await platform::wait_seconds(kPickupLockSeconds);
  disable_script = false;
}

platform::Sequence CollectionPanel::before_report() {
  co_return;
}

platform::Sequence CollectionPanel::show_inventory_panel() {
  const int wanted = state::GameManager::inventory_wanted_in_this_mission;
  show_wanted_slots(inventory_img_adapters, wanted);
  if (inventory_panel) inventory_panel->set_active(true);
  co_await platform::wait_seconds(kPanelSeconds);
  if (inventory_panel) inventory_panel->set_active(false);
  co_await before_report();
  auto* manager = Scene_obj ? Scene_obj->get_component<LevelManager>() : nullptr;
  if (manager == nullptr) {
    platform::log::error(std::string(owner_) +
                         ": no level manager on Scene_obj to report the pickup to");
    co_return;
  }
  manager->Check_if_inventory_is_completed(collected());
}

int CollectionPanel::index_of_inventory_type(std::string_view name) const {
  return item_type_of(name);
}

platform::Image* CollectionPanel::slot_image(int adapter_nu) const {
  const platform::CompRef<platform::Image>* images[kSlotCount] = {
      &images_1, &images_2, &images_3, &images_4, &images_5, &images_6, &images_7, &images_8};
  if (adapter_nu < 0 || adapter_nu >= kSlotCount) return nullptr;
  return images[adapter_nu]->get();
}

void CollectionPanel::sprite_pos(int inventory_sprite_type, int adapter_nu) {
  platform::Image* image = slot_image(adapter_nu);
  if (image == nullptr) return;
  // A type the picture list does not hold (an item whose name is not in the type table)
  // shows the empty picture, with an error line, rather than reading past the list or
  // keeping what the slot held before.
  if (inventory_sprite_type < 0 ||
      inventory_sprite_type >= static_cast<int>(inventory_Sprites.size())) {
    platform::log::error(std::string(owner_) + ": no picture for item type " +
                         std::to_string(inventory_sprite_type) + " in slot " +
                         std::to_string(adapter_nu));
    image->picture = Default_Sprite.empty() ? std::string("slot_empty") : Default_Sprite;
    return;
  }
  image->picture = inventory_Sprites[static_cast<std::size_t>(inventory_sprite_type)];
}

void CollectionPanel::reset_inventory_panel() {
  // The level manager starts its mission before this component's own start.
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

platform::Sequence CollectionPanel::Write_Log(std::string message, float seconds) {
  if (txt_Log && !txt_Log->active_self()) txt_Log->set_active(true);
  write_status(txt_Log.get(), message);
  co_await platform::wait_seconds(seconds);
  if (txt_Log) {
    if (auto* label = txt_Log->get_component<platform::Label>()) label->text.clear();
  }
}

}  // namespace mission
