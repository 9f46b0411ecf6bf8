// The carpet's collection: the pickups, lock and panel every map shares
// (mission/CollectionPanel.h), reporting to the carpet level manager; a pickup's report waits
// while the carpet lies crashed, and the status line gets a fixed English text.
#pragma once

#include <string>
#include <string_view>

#include "mission/CollectionPanel.h"

namespace carpet {

class CarpetCollection : public mission::CollectionPanel {
 public:
  CarpetCollection() : CollectionPanel("Carpetinventory") {}

  // Shared by the class (and apart from the on-foot count): the carpet level manager
  // resets it at every mission start.
  static inline int inventory_collected_in_current_mission = 0;

 protected:
  int& collected() override { return inventory_collected_in_current_mission; }
  std::string pickup_message(std::string_view tag) const override {
    return "Player Collected " + std::string(tag);
  }
  void write_status(platform::GameObject* label, const std::string& text) override;
  platform::Sequence before_report() override;
};

}  // namespace carpet
