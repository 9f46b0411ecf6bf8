// Widget behaviour: taps, toggles, sliders, text entry, and their registration so scene
// files can set them up.
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "platform/core/readout.h"
#include "platform/core/registry.h"

namespace platform {

// Finds the nearest ancestor that has a RectTransform, skipping objects without one, and adds this
// element's own offset to that ancestor's absolute corner. With a parent at (100, 50), a child at
// x 20, y 10 lands at (120, 60). With no such ancestor, the offsets count from the canvas corner.
void RectTransform::canvas_rect(float& ox, float& oy, float& ow, float& oh) const {
  float px = 0, py = 0;
  for (GameObject* p = game_object().parent(); p != nullptr; p = p->parent()) {
    if (auto* r = p->get_component<RectTransform>()) {
      float a, b, c, d;
      r->canvas_rect(a, b, c, d);
      px = a;
      py = b;
      // The recursive call has already added up everything above this ancestor, so climbing
      // further would count those offsets twice.
      break;
    }
  }
  ox = px + x;
  oy = py + y;
  ow = width;
  oh = height;
}

namespace {
// A function-local static is built on first use, so the listener exists however early another
// file's static code asks for it.
std::function<void(const WidgetChange&)>& widget_listener() {
  static std::function<void(const WidgetChange&)> l;
  return l;
}
void tell(WidgetChange::Kind kind, Component* widget) {
  // An empty std::function throws when called, so having no listener is checked first.
  if (widget_listener()) widget_listener()(WidgetChange{kind, widget});
}
}  // namespace

// Replaces the previous listener; passing an empty function turns the reports off.
void set_widget_listener(std::function<void(const WidgetChange&)> listener) {
  widget_listener() = std::move(listener);
}

namespace {

// Serves lookups in both directions and the word list in the scene error. An anchor without a row
// here would be named "center" and could not be parsed.
constexpr std::pair<Anchor, std::string_view> kAnchorNames[] = {
    {Anchor::Center, "center"},
    {Anchor::TopLeft, "top_left"},
    {Anchor::Top, "top"},
    {Anchor::TopRight, "top_right"},
    {Anchor::Left, "left"},
    {Anchor::Right, "right"},
    {Anchor::BottomLeft, "bottom_left"},
    {Anchor::Bottom, "bottom"},
    {Anchor::BottomRight, "bottom_right"},
    {Anchor::StretchTop, "stretch_top"},
    {Anchor::StretchBottom, "stretch_bottom"},
    {Anchor::StretchLeft, "stretch_left"},
    {Anchor::StretchRight, "stretch_right"},
    {Anchor::Stretch, "stretch"},
    {Anchor::Cover, "cover"},
};

// How an anchor treats one axis: held to the start, the middle or the end of the parent,
// or stretched between both.
enum class Hold { Start, Middle, End, Both };

// Center, Top and Bottom fall to the default. The one-sided stretches differ by axis: StretchLeft
// is Start here but Both in vertical().
Hold horizontal(Anchor a) {
  switch (a) {
    case Anchor::TopLeft:
    case Anchor::Left:
    case Anchor::BottomLeft:
    case Anchor::StretchLeft:
      return Hold::Start;
    case Anchor::TopRight:
    case Anchor::Right:
    case Anchor::BottomRight:
    case Anchor::StretchRight:
      return Hold::End;
    case Anchor::StretchTop:
    case Anchor::StretchBottom:
    case Anchor::Stretch:
    case Anchor::Cover:
      return Hold::Both;
    default:
      return Hold::Middle;
  }
}

Hold vertical(Anchor a) {
  switch (a) {
    case Anchor::TopLeft:
    case Anchor::Top:
    case Anchor::TopRight:
    case Anchor::StretchTop:
      return Hold::Start;
    case Anchor::BottomLeft:
    case Anchor::Bottom:
    case Anchor::BottomRight:
    case Anchor::StretchBottom:
      return Hold::End;
    case Anchor::StretchLeft:
    case Anchor::StretchRight:
    case Anchor::Stretch:
    case Anchor::Cover:
      return Hold::Both;
    default:
      return Hold::Middle;
  }
}

// One axis: position and length inside a parent that is `extra` units longer than the
// layout was made for.
void place_axis(Hold hold, float start, float length, float parent_start, float extra,
                float& out_start, float& out_length) {
  // For a parent 1600 wide designed at 1280, extra is 320: Start stays put, Middle moves by 160,
  // End moves by 320 and Both grows by 320.
  out_start = parent_start + start;
  out_length = length;
  switch (hold) {
    case Hold::Start:
      break;
    case Hold::Middle:
      out_start += extra * 0.5f;
      break;
    case Hold::End:
      out_start += extra;
      break;
    case Hold::Both:
      // A parent smaller than its design makes extra negative; the length then stops at zero
      // instead of turning negative.
      out_length = std::max(0.0f, length + extra);
      break;
  }
}

}  // namespace

std::string_view anchor_name(Anchor a) {
  for (const auto& [anchor, name] : kAnchorNames) {
    if (anchor == a) return name;
  }
  return "center";
}

// The match is exact, including case. On failure `out` keeps its old value.
bool parse_anchor(std::string_view name, Anchor& out) {
  for (const auto& [anchor, word] : kAnchorNames) {
    if (word == name) {
      out = anchor;
      return true;
    }
  }
  return false;
}

UiRect RectTransform::place(UiRect parent, float design_w, float design_h, UiRect window) const {
  // Cover ignores the element's own x, y, width and height as well as the parent.
  if (anchor == Anchor::Cover) return window;
  UiRect r;
  place_axis(horizontal(anchor), x, width, parent.x, parent.w - design_w, r.x, r.w);
  place_axis(vertical(anchor), y, height, parent.y, parent.h - design_h, r.y, r.h);
  return r;
}

UiScreen ui_screen(int width, int height, float top, float bottom) {
  UiScreen s;
  const float w = static_cast<float>(std::max(width, 1));
  const float h = static_cast<float>(std::max(height, 1));
  // Keeping the width, height and room at 1 or more keeps the scale above zero, so the divisions
  // below are sound even for a minimised window or strips taller than it.
  const float room = std::max(h - top - bottom, 1.0f);
  s.scale = std::min(w / 1280.0f, room / 720.0f);
  s.pixel_height = std::max(height, 1);
  // The 1280x720 layout is centred in the room below (or above) the strips; canvas
  // coordinates are measured from its corner.
  const float ox = (w - 1280.0f * s.scale) * 0.5f;
  const float oy = top + (room - 720.0f * s.scale) * 0.5f;
  // The layout's corner is the origin, so space outside it has negative coordinates. A 2400x1080
  // window without strips has scale 1.5 and ox 240, giving a window x of -160 and a width of 1600
  // units.
  s.window = {-ox / s.scale, -oy / s.scale, w / s.scale, h / s.scale};
  s.safe = {s.window.x, s.window.y + top / s.scale, s.window.w, room / s.scale};
  return s;
}

float min_readable_text(const UiScreen& screen) {
  const float pixels = 14.0f * static_cast<float>(screen.pixel_height) / 1080.0f;
  // Dividing by the scale turns pixels into canvas units. A 720x1280 window has scale 0.5625, so
  // about 16.6 pixels become 29.5 units; at 1920x1080 the result is 9.3 and the floor of 12
  // applies.
  return std::max(12.0f, pixels / std::max(screen.scale, 1e-3f));
}

bool Button::bound_to(std::string_view handler) const {
  return std::any_of(on_click.begin(), on_click.end(),
                     [&](const HandlerBinding& b) { return b.handler == handler; });
}

// Returns whether the tap was accepted, which is true even when no handler is bound.
bool Button::click() {
  if (!interactable || !is_active_and_enabled()) return false;
  tell(WidgetChange::Kind::Click, this);
  // Copy: a handler may load a scene or change this button's bindings.
  auto calls = on_click;
  auto extra = listeners;
  for (auto& b : calls) {
    // Checked at each turn, because an earlier handler may have destroyed a later one's target.
    if (b.target.alive() && b.call) b.call();
  }
  for (auto& l : extra) l();
  return true;
}

void Toggle::set_is_on(bool value) {
  // Setting the current state again is silent, so a handler that repeats the value does not start
  // another round.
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
  // std::clamp requires min_value to be no greater than max_value.
  v = std::clamp(v, min_value, max_value);
  if (whole_numbers) v = std::round(v);
  // Compared after clamping and rounding, so movement within one step is silent: with whole
  // numbers and a value of 4, a drag to 3.6 rounds to 4 and tells nobody.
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
  // Each turn takes one lead byte and then its continuation bytes (10xxxxxx). With max_length 2,
  // "aéb" is cut after three bytes, as "aé". A negative limit counts as zero, and a combining mark
  // counts as a character of its own.
  for (int chars = 0; end < t.size() && chars < std::max(max_length, 0); ++chars) {
    ++end;
    while (end < t.size() && (static_cast<unsigned char>(t[end]) & 0xC0) == 0x80) ++end;
  }
  auto* l = game_object().get_component<Label>();
  // Compares the shortened text, so typing past the limit changes and reports nothing.
  if (l == nullptr || l->text == t.substr(0, end)) return;
  l->text = t.substr(0, end);
  tell(WidgetChange::Kind::Text, this);
}

std::string InputField::text() const {
  auto* l = game_object().get_component<Label>();
  return l != nullptr ? l->text : std::string();
}

// Colours in scene files are [r, g, b] or [r, g, b, a].
// Anchors are written by name: "top_left", "stretch", "cover", ...
template <>
struct FieldTraits<Anchor> {
  static void set(Anchor& a, const nlohmann::json& j, LoadContext&) {
    // The type is tested first because get<std::string>() throws the JSON library's own error on a
    // non-string, which would hide the list of valid words.
    if (!j.is_string() || !parse_anchor(j.get<std::string>(), a)) {
      std::string words;
      for (const auto& [anchor, name] : kAnchorNames) {
        words += (words.empty() ? "" : ", ") + std::string(name);
      }
      throw std::invalid_argument(j.dump() + " is not one of " + words);
    }
  }
};

template <>
struct FieldTraits<Color> {
  static void set(Color& c, const nlohmann::json& j, LoadContext&) {
    if (!j.is_array() || j.size() < 3 || j.size() > 4) bad_value("[r, g, b] or [r, g, b, a]", j);
    c.r = read_float<float>(j[0]);
    c.g = read_float<float>(j[1]);
    c.b = read_float<float>(j[2]);
    // Alpha is written even when omitted, so a three-number colour is opaque whatever the member
    // held before.
    c.a = j.size() > 3 ? read_float<float>(j[3]) : 1.0f;
  }
};

TARVOSH_COMPONENT(RectTransform, "RectTransform") {
  r.field("x", &RectTransform::x)
      .field("y", &RectTransform::y)
      .field("width", &RectTransform::width)
      .field("height", &RectTransform::height)
      .field("anchor", &RectTransform::anchor);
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
  r.field("color", &Panel::color)
      .field("takes_touches", &Panel::takes_touches)
      .field("cancel_button", &Panel::cancel_button)
      .field("focus_on_cancel", &Panel::focus_on_cancel);
}

// One enabled pass-through panel on the object or anywhere above it decides the answer; a nearer
// panel that takes touches does not override it. Disabled panels are ignored.
bool may_take_touches(const GameObject& o) {
  for (const GameObject* p = &o; p != nullptr; p = p->parent()) {
    const auto* panel = p->get_component<Panel>();
    if (panel != nullptr && panel->enabled && !panel->takes_touches) return false;
  }
  return true;
}
TARVOSH_COMPONENT(Button, "Button") {
  r.field("interactable", &Button::interactable)
      .field("tap_sound", &Button::tap_sound)
      .event("on_click", &Button::on_click, HandlerKind::Plain);
}
TARVOSH_COMPONENT(Toggle, "Toggle") {
  // The scene's "on_value_changed" fills `bound`; the member named on_value_changed holds the
  // functions added by code.
  r.field("is_on", &Toggle::is_on).event("on_value_changed", &Toggle::bound, HandlerKind::Toggle);
}
TARVOSH_COMPONENT(Slider, "Slider") {
  // Registered as the plain member, not through set_value, so a scene's value is not clamped or
  // rounded by that method and should already fit its range.
  r.field("value", &Slider::value)
      .field("min_value", &Slider::min_value)
      .field("max_value", &Slider::max_value)
      .field("whole_numbers", &Slider::whole_numbers)
      .event("on_value_changed", &Slider::bound, HandlerKind::Slider);
}
// The text itself is not a field here: a scene gives starting text through the Label on the same
// object.
TARVOSH_COMPONENT(InputField, "InputField") {
  r.field("placeholder", &InputField::placeholder).field("max_length", &InputField::max_length);
}

namespace {

// What a scene dump shows of the widgets.
const ReadoutRegistration ui_readout([](const Component& c, nlohmann::json& out) {
  // An InputField needs no line of its own, since its text is shown by its object's Label.
  if (auto* l = dynamic_cast<const Label*>(&c)) out["text"] = l->text;
  if (auto* b = dynamic_cast<const Button*>(&c)) out["interactable"] = b->interactable;
  if (auto* t = dynamic_cast<const Toggle*>(&c)) out["is_on"] = t->is_on;
  if (auto* s = dynamic_cast<const Slider*>(&c)) out["value"] = s->value;
  if (auto* i = dynamic_cast<const Image*>(&c)) out["picture"] = i->picture;
});

}  // namespace

}  // namespace platform
