// The slot rules both collection panels share (on foot and on the carpet): a pickup lights
// its own slot and shows its item's picture, and opening the panel shows every slot the
// mission wants. Leans on the engine's objects, log and UI images.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace onfoot {

// Shows the slot a pickup fills; a pickup beyond the panel's slots fills none.
inline void show_pickup_slot(std::vector<platform::ObjectRef>& slots, int slot) {
  if (slot < 0 || slot >= static_cast<int>(slots.size())) return;
  if (platform::GameObject* s = slots[static_cast<std::size_t>(slot)].get()) s->set_active(true);
}

// Shows the first `wanted` slots (empty ones too), so the player sees how many are left.
inline void show_wanted_slots(std::vector<platform::ObjectRef>& slots, int wanted) {
  for (int i = 0; i < wanted && i < static_cast<int>(slots.size()); ++i) {
    platform::GameObject* s = slots[static_cast<std::size_t>(i)].get();
    if (s != nullptr && !s->active_self()) s->set_active(true);
  }
}

// Puts an item type's picture in a slot image. A type the picture list does not hold (an
// item whose name is not in the type table) shows the empty picture, with an error line,
// rather than reading past the list or keeping what the slot held before.
inline void show_item_picture(platform::Image& image, const std::vector<std::string>& pictures,
                              int type, const std::string& empty_picture, std::string_view owner,
                              int slot) {
  if (type < 0 || type >= static_cast<int>(pictures.size())) {
    platform::log::error(std::string(owner) + ": no picture for item type " + std::to_string(type) +
                         " in slot " + std::to_string(slot));
    image.picture = empty_picture.empty() ? std::string("slot_empty") : empty_picture;
    return;
  }
  image.picture = pictures[static_cast<std::size_t>(type)];
}

}  // namespace onfoot
