// Pieces of scene JSON that the small test maps on foot and on the carpet share: the real
// item templates in the item table's order, the item pictures by number, and the collection
// panel's eight empty slots.
#pragma once

#include <string>

#include "mission/items.h"

namespace testing_support {

// ["Item_Coin_black_evil", ...]: the item templates, in the order of the item table.
inline std::string item_templates_json() {
  std::string out = "[";
  for (std::size_t i = 0; i < mission::kItemNames.size(); ++i) {
    if (i > 0) out += ",";
    out += "\"Item_" + std::string(mission::kItemNames[i]) + "\"";
  }
  return out + "]";
}

// ["item:0", ..., "item:24"]: the pictures the renderer paints for the items.
inline std::string item_pictures_json() {
  std::string out = "[";
  for (std::size_t i = 0; i < mission::kItemNames.size(); ++i) {
    out += (i > 0 ? ",\"item:" : "\"item:") + std::to_string(i) + "\"";
  }
  return out + "]";
}

// The objects slot1 .. slot8, each an empty image, for a collection panel's children.
inline std::string inventory_slots_json() {
  std::string slots;
  for (int i = 0; i < 8; ++i) {
    if (i > 0) slots += ",";
    slots += R"({"name": "slot)" + std::to_string(i + 1) +
             R"(", "components": [{"type": "Image", "picture": "slot_empty"}]})";
  }
  return slots;
}

}  // namespace testing_support
