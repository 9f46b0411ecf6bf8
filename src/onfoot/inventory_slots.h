// The slot rules both collection panels share (on foot and on the carpet): a pickup lights
// its own slot, and opening the panel shows every slot the mission wants. Leans on the
// engine's object references only.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/core/object.h"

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

}  // namespace onfoot
