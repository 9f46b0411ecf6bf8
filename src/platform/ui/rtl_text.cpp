// Writing shaped text into a label when its input changes.
#include "platform/ui/rtl_text.h"

#include "platform/core/readout.h"
#include "platform/core/registry.h"
#include "platform/ui/ui.h"

namespace platform {

void RtlText::set_input(std::string text) {
  input_ = std::move(text);
  dirty_ = true;
  refresh();
}

void RtlText::refresh() {
  if (!dirty_ || !enabled) return;
  // An input given by the scene may come before the label is attached: keep it for later.
  auto* label = game_object().get_component<Label>();
  if (label == nullptr) return;
  dirty_ = false;
  label->text = shape_rtl(input_, ShapeOptions{show_vowel_marks, hindu_digits});
}

TARVOSH_COMPONENT(RtlText, "RtlText") {
  r.field("show_vowel_marks", &RtlText::show_vowel_marks)
      .field("hindu_digits", &RtlText::hindu_digits)
      .property("input", &RtlText::set_input);
}

namespace {

const ReadoutRegistration rtl_readout([](const Component& c, nlohmann::json& out) {
  if (auto* r = dynamic_cast<const RtlText*>(&c)) out["shaping_input"] = r->input();
});

}  // namespace

}  // namespace platform
