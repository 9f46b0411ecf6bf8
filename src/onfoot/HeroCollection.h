// The hero's collection on the on-foot maps: the pickups, lock and panel every map shares
// (mission/CollectionPanel.h), reporting to the level manager on "StartPoint"; the status line
// says "Collected" in the player's language. Leans on the text routine of localization/.
#pragma once

#include <string>
#include <string_view>

#include "mission/CollectionPanel.h"

namespace onfoot {

class HeroCollection : public mission::CollectionPanel {
 public:
  HeroCollection() : CollectionPanel("playerinventory") {}

  // Shared by the class (and apart from the carpet's count): the level manager resets it at
  // every mission start.
  static inline int inventory_collected_in_current_mission = 0;

  std::string getCollectedtxt() const;
  void Update_UI(platform::GameObject* obj, std::string_view txt_to_set);

 protected:
  int& collected() override { return inventory_collected_in_current_mission; }
  std::string pickup_message(std::string_view) const override { return getCollectedtxt(); }
  void write_status(platform::GameObject* label, const std::string& text) override {
    Update_UI(label, text);
  }
};

}  // namespace onfoot
