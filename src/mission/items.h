// The game's 25 collectible items, written once: their names in the order of every scene's
// item template list and picture list (a placed item is named after its type, so a picked-up
// item's name gives its type back), and how many items a mission asks for.
#pragma once

#include <array>
#include <string_view>

namespace mission {

inline constexpr std::array<std::string_view, 25> kItemNames = {
    "Coin_black_evil", "Coin_blue",      "Coin_green",     "Coin_pink",        "Coin_red",
    "Coin_yellow",     "jar_big_black",  "jar_big_blue",   "jar_big_green",    "jar_big_pink",
    "jar_big_red",     "jar_big_yellow", "jar_cup_black",  "jar_cup_blue",     "jar_cup_green",
    "jar_cup_pink",    "jar_cup_red",    "jar_cup_yellow", "jar_small_black",  "jar_small_blue",
    "jar_small_green", "jar_small_pink", "jar_small_red",  "jar_small_yellow", "lamp"};

// What item_type_of gives for a name that is not in the table.
inline constexpr int kUnknownItem = 999;

// The type (index into kItemNames) of an item named `name`; names are case-sensitive.
constexpr int item_type_of(std::string_view name) {
  for (std::size_t i = 0; i < kItemNames.size(); ++i) {
    if (kItemNames[i] == name) return static_cast<int>(i);
  }
  return kUnknownItem;
}

// How many items mission `mission` asks for, drawn from the game's random generator: 1 to 3
// for missions 1-10, 1 to 5 for 11-20, 1 to 8 from 21 on. A mission below 1 asks for none
// (with an error line).
int items_for_mission(int mission);

}  // namespace mission
