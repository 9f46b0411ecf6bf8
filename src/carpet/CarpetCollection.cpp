// The carpet's collection: the wait for the continue panel, the status line, its scene
// fields and what a scene dump shows of it.
#include "carpet/CarpetCollection.h"

#include "carpet/CarpetBehaviour.h"
#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace carpet {

void CarpetCollection::write_status(platform::GameObject* label_obj, const std::string& text) {
  // The same English words in every language, set as they are.
  auto* label = label_obj ? label_obj->get_component<platform::Label>() : nullptr;
  if (label != nullptr) label->text = text;
}

platform::Sequence CarpetCollection::before_report() {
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
