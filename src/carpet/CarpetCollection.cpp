// The carpet's collection: pickups by trigger, the pickup lock, the 8 slots and their
// pictures, the panel's timed showing with the completion check, and the status line.
#include "carpet/CarpetCollection.h"

#include "carpet/CarpetBehaviour.h"

#include "carpet/CarpetLevelManager.h"
#include "onfoot/HeroCollection.h"
#include "onfoot/inventory_slots.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui.h"
#include "state/GameManager.h"

namespace carpet {
namespace {

constexpr float kMessageSeconds = 15.0f;
constexpr double kPickupLockSeconds = 7.0;
constexpr double kPanelSeconds = 5.0;

}  // namespace

void CarpetCollection::start() {
  inventory_img_adapters.clear();
  if (!inventory_panel) {
    platform::log::error("Carpetinventory: the scene gives no inventory panel");
  } else {
    for (int i = 0; i < kSlotCount; ++i) {
      platform::GameObject* slot = inventory_panel->child(i);
      if (slot == nullptr) {
        platform::log::error("Carpetinventory: the inventory panel has no slot " +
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

void CarpetCollection::on_trigger_enter(platform::Collider& other) {
  if (disable_script) return;
  platform::GameObject& item = other.game_object();
  const std::string& tag = item.tag;
  if (tag == "coin") {
    collect(item);
    start_sequence(Write_Log("Player Collected coin", kMessageSeconds));
    platform::log::info("Player earned coin");
  } else if (tag == "lamp") {
    platform::log::info("Player got a lamp");
    collect(item);
    start_sequence(Write_Log("Player Collected lamp", kMessageSeconds));
  } else if (tag == "jar") {
    platform::log::info("Player got a jar");
    collect(item);
    start_sequence(Write_Log("Player Collected jar", kMessageSeconds));
  }
}

void CarpetCollection::collect(platform::GameObject& item) {
  // The lock goes on first, so the other volumes the carpet crosses in the same physics
  // step are left where they are.
  start_sequence(co_disablescript());
  if (audio_coin) audio_coin->play();
  // The panel has 8 slots: a pickup beyond them (a scene with more collectibles than the
  // mission placed) is still counted for the mission but fills no slot.
  const int n = ++inventory_collected_in_current_mission;
  const int slot = n - 1;
  onfoot::show_pickup_slot(inventory_img_adapters, slot);
  sprite_pos(index_of_inventory_type(item.name), slot);
  platform::engine().destroy(&item);
  start_sequence(show_inventory_panel());
}

platform::Sequence CarpetCollection::co_disablescript() {
  disable_script = true;
  co_await platform::wait_seconds(kPickupLockSeconds);
  disable_script = false;
}

platform::Sequence CarpetCollection::show_inventory_panel() {
  const int wanted = state::GameManager::inventory_wanted_in_this_mission;
  onfoot::show_wanted_slots(inventory_img_adapters, wanted);
  if (inventory_panel) inventory_panel->set_active(true);
  co_await platform::wait_seconds(kPanelSeconds);
  if (inventory_panel) inventory_panel->set_active(false);
  // A crash in the frame the panel closes came first (a frame's physics run before its timed
  // steps): the mission's end waits until the continue panel is answered. After a paid
  // respawn the items still count and the mission ends then; a retry has emptied the count.
  if (const auto* flight = game_object().get_component<CarpetBehaviour>();
      flight != nullptr && flight->crashed()) {
    co_await platform::wait_until([this] {
      const auto* f = game_object().get_component<CarpetBehaviour>();
      return f == nullptr || !f->crashed();
    });
  }
  auto* manager = Scene_obj ? Scene_obj->get_component<CarpetLevelManager>() : nullptr;
  if (manager == nullptr) {
    platform::log::error("Carpetinventory: no level manager on Scene_obj to report the pickup to");
    co_return;
  }
  manager->Check_if_inventory_is_completed(inventory_collected_in_current_mission);
}

int CarpetCollection::index_of_inventory_type(std::string_view name) const {
  // The same 25 names in the same order as the level managers' item name table.
  const auto& names = onfoot::HeroCollection::inventory_type_names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return kUnknownType;
}

platform::Image* CarpetCollection::slot_image(int adapter_nu) const {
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

void CarpetCollection::sprite_pos(int inventory_sprite_type, int adapter_nu) {
  platform::Image* image = slot_image(adapter_nu);
  if (image == nullptr) return;
  onfoot::show_item_picture(*image, inventory_Sprites, inventory_sprite_type, Default_Sprite,
                            "Carpetinventory", adapter_nu);
}

void CarpetCollection::reset_inventory_panel() {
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

platform::Sequence CarpetCollection::Write_Log(std::string message, float seconds) {
  if (txt_Log && !txt_Log->active_self()) txt_Log->set_active(true);
  // The same English words in every language, set as they are.
  auto* label = txt_Log ? txt_Log->get_component<platform::Label>() : nullptr;
  if (label != nullptr) label->text = message;
  co_await platform::wait_seconds(seconds);
  if (txt_Log) {
    if (auto* l = txt_Log->get_component<platform::Label>()) l->text.clear();
  }
}

TARVOSH_COMPONENT(CarpetCollection, "Carpetinventory") {
  r.field("inventory_panel", &CarpetCollection::inventory_panel)
      .field("inventory_Sprites", &CarpetCollection::inventory_Sprites)
      .field("Default_Sprite", &CarpetCollection::Default_Sprite)
      .field("txt_Log", &CarpetCollection::txt_Log)
      .field("Scene_obj", &CarpetCollection::Scene_obj)
      .field("Sound_obj", &CarpetCollection::Sound_obj)
      .field("disable_script", &CarpetCollection::disable_script);
}

namespace {

const platform::ReadoutRegistration collection_readout([](const platform::Component& c,
                                                          nlohmann::json& out) {
  if (const auto* inv = dynamic_cast<const CarpetCollection*>(&c)) {
    out["disable_script"] = inv->disable_script;
    out["inventory_collected_in_current_mission"] =
        CarpetCollection::inventory_collected_in_current_mission;
  }
});

}  // namespace

}  // namespace carpet
