// The readout list, and the readouts of the UI widgets and the shaping component.
#include "platform/readout.h"

#include <vector>

#include "platform/rtl_text.h"
#include "platform/ui.h"

namespace platform {
namespace {

// Built on the first call, so a readout added during static initialisation finds a constructed
// list whatever order the source files initialise in.
std::vector<Readout>& readouts() {
  static std::vector<Readout> list;
  return list;
}

// Each cast is tested on its own; a component matching none leaves out untouched.
const ReadoutRegistration ui_readout([](const Component& c, nlohmann::json& out) {
  if (auto* l = dynamic_cast<const Label*>(&c)) out["text"] = l->text;
  if (auto* r = dynamic_cast<const RtlText*>(&c)) out["shaping_input"] = r->input();
  if (auto* b = dynamic_cast<const Button*>(&c)) out["interactable"] = b->interactable;
  if (auto* t = dynamic_cast<const Toggle*>(&c)) out["is_on"] = t->is_on;
  if (auto* s = dynamic_cast<const Slider*>(&c)) out["value"] = s->value;
});

}  // namespace

void add_readout(Readout readout) {
  readouts().push_back(std::move(readout));
}

// Components share one out, so a repeated key keeps the last value: with two Labels, the second's
// text remains.
void read_out(const GameObject& object, nlohmann::json& out) {
  for (const auto& c : object.components()) {
    for (const auto& i : readouts()) i(*c, out);
  }
}

}  // namespace platform
