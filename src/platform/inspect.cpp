// The inspector list, and the inspectors of the UI widgets and the shaping component.
#include "platform/inspect.h"

#include <vector>

#include "platform/rtl_text.h"
#include "platform/ui.h"

namespace platform {
namespace {

// Keeps one shared list of callbacks and runs each of them over each component of an object, all
// writing into the same JSON value; the list is a function-local static, so it exists by the first
// registration, whichever source file's static initialisers run first.
std::vector<Inspector>& inspectors() {
  static std::vector<Inspector> list;
  return list;
}

const InspectorRegistration ui_inspector([](const Component& c, nlohmann::json& out) {
  // Each cast is tested on its own, and a component of another type adds no key.
  if (auto* l = dynamic_cast<const Label*>(&c)) out["text"] = l->text;
  if (auto* r = dynamic_cast<const RtlText*>(&c)) out["shaping_input"] = r->input();
  if (auto* b = dynamic_cast<const Button*>(&c)) out["interactable"] = b->interactable;
  if (auto* t = dynamic_cast<const Toggle*>(&c)) out["is_on"] = t->is_on;
  if (auto* s = dynamic_cast<const Slider*>(&c)) out["value"] = s->value;
});

}  // namespace

void add_inspector(Inspector inspector) {
  inspectors().push_back(std::move(inspector));
}

void inspect(const GameObject& object, nlohmann::json& out) {
  for (const auto& c : object.components()) {
    for (const auto& i : inspectors()) i(*c, out);
  }
}

}  // namespace platform
