// Widget behaviour: taps, toggles, sliders, text entry, and their registration so scene
// files can set them up.
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/core/readout.h"
#include "platform/core/registry.h"

namespace platform {

void RectTransform::canvas_rect(float& ox, float& oy, float& ow, float& oh) const {
  float px = 0, py = 0;
  for (GameObject* p = game_object().parent(); p != nullptr; p = p->parent()) {
    if (auto* r = p->get_component<RectTransform>()) {
      float a, b, c, d;
      r->canvas_rect(a, b, c, d);
      px = a;
      py = b;
      break;
    }
  }
  ox = px + x;
  oy = py + y;
  ow = width;
  oh = height;
}

namespace {
std::function<void(const WidgetChange&)>& widget_listener() {
  static std::function<void(const WidgetChange&)> l;
  return l;
}
void tell(WidgetChange::Kind kind, Component* widget) {
  if (widget_listener()) widget_listener()(WidgetChange{kind, widget});
}
}  // namespace

void set_widget_listener(std::function<void(const WidgetChange&)> listener) {
  widget_listener() = std::move(listener);
}

bool Button::bound_to(std::string_view handler) const {
  return std::any_of(on_click.begin(), on_click.end(),
                     [&](const HandlerBinding& b) { return b.handler == handler; });
}

bool Button::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  tell(WidgetChange::Kind::Click, this);
  // Copy: a handler may load a scene or change this button's bindings.
  auto calls = on_click;
  auto extra = listeners;
  for (auto& b : calls) {
    if (b.target.alive() && b.call) b.call();
  }
  for (auto& l : extra) l();
  return true;
}

void Toggle::set_is_on(bool value) {
  if (value == is_on) return;
  is_on = value;
  tell(WidgetChange::Kind::Toggle, this);
  auto handlers = on_value_changed;
  for (auto& h : handlers) h(*this);
  auto calls = bound;
  for (auto& b : calls) {
    if (b.target.alive() && b.call) b.call();
  }
}

void Slider::set_value(float v) {
  v = std::clamp(v, min_value, max_value);
  if (whole_numbers) v = std::round(v);
  if (v == value) return;
  value = v;
  tell(WidgetChange::Kind::Slide, this);
  auto handlers = on_value_changed;
  for (auto& h : handlers) h(value);
  auto calls = bound;
  for (auto& b : calls) {
    if (b.target.alive() && b.call) b.call();
  }
}

void InputField::set_text(const std::string& t) {
  // The limit counts characters: cutting bytes could split a UTF-8 sequence in two.
  std::size_t end = 0;
  for (int chars = 0; end < t.size() && chars < std::max(max_length, 0); ++chars) {
    ++end;
    while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) ++end;
  }
  auto* l = game_object().get_component<Label>();
  if (l == nullptr || l->text == t.substr(0, end)) return;
  l->text = t.substr(0, end);
  tell(WidgetChange::Kind::Text, this);
}

std::string InputField::text() const {
  auto* l = game_object().get_component<Label>();
  return l != nullptr ? l->text : std::string();
}

// Colours in scene files are [r, g, b] or [r, g, b, a].
template <>
struct FieldTraits<Color> {
  static void set(Color& c, const nlohmann::json& j, LoadContext&) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) bad_value("[r, g, b] or [r, g, b, a]", j);
    c.r = read_float<float>(j[0]);
    c.g = read_float<float>(j[1]);
    c.b = read_float<float>(j[2]);
    c.a = j.size() > 3 ? read_float<float>(j[3]) : 1.0f;
  }
};

TARVOSH_COMPONENT(RectTransform, "RectTransform") {
  r.field("x", &RectTransform::x)
      .field("y", &RectTransform::y)
      .field("width", &RectTransform::width)
      .field("height", &RectTransform::height);
}
TARVOSH_COMPONENT(Label, "Label") {
  r.field("text", &Label::text)
      .field("font_size", &Label::font_size)
      .field("color", &Label::color)
      .field("align", &Label::align);
}
TARVOSH_COMPONENT(Image, "Image") {
  r.field("picture", &Image::picture).names(AssetKind::Picture).field("color", &Image::color);
}
TARVOSH_COMPONENT(Panel, "Panel") {
  r.field("color", &Panel::color);
}
TARVOSH_COMPONENT(Button, "Button") {
  r.field("interactable", &Button::interactable)
      .event("on_click", &Button::on_click, HandlerKind::Plain);
}
TARVOSH_COMPONENT(Toggle, "Toggle") {
  r.field("is_on", &Toggle::is_on).event("on_value_changed", &Toggle::bound, HandlerKind::Toggle);
}
TARVOSH_COMPONENT(Slider, "Slider") {
  r.field("value", &Slider::value)
      .field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .event("on_value_changed", &Slider::bound, HandlerKind::Slider);
}
TARVOSH_COMPONENT(InputField, "InputField") {
  r.field("placeholder", &InputField::placeholder).field("max_length", &InputField::max_length);
}

namespace {

// What a scene dump shows of the widgets.
const ReadoutRegistration ui_readout([](const Component& c, nlohmann::json& out) {
  if (auto* l = dynamic_cast<const Label*>(&c)) out["text"] = l->text;
  if (auto* b = dynamic_cast<const Button*>(&c)) out["interactable"] = b->interactable;
  if (auto* t = dynamic_cast<const Toggle*>(&c)) out["is_on"] = t->is_on;
  if (auto* s = dynamic_cast<const Slider*>(&c)) out["value"] = s->value;
  if (auto* i = dynamic_cast<const Image*>(&c)) out["picture"] = i->picture;
});

}  // namespace

}  // namespace platform
