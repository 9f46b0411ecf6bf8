// The hero's collection: its status line in the player's language, and its scene fields.
#include "onfoot/HeroCollection.h"

#include "localization/Localization.h"
#include "platform/core/registry.h"

namespace onfoot {

// Fetches the hero's status word from the text table of the saved language and writes a line to a
// label in that same language; the class's pickup_message and write_status overrides route to
// these two methods.
std::string HeroCollection::getCollectedtxt() const {
  const auto& table = localization::Select_Text_Table(localization::saved_code());
  return localization::entry(table, localization::TextKey::Collected);
}

void HeroCollection::Update_UI(platform::GameObject* obj, std::string_view txt_to_set) {
  // The saved code is read anew on each call, so nothing here has to be refreshed when it changes.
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
