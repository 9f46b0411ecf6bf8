// User-interface data: rectangles on a 1280x720 reference canvas and the widgets the game
// uses — labels, images, buttons with an interactable flag, toggles, sliders, text entry
// fields and panels. The window draws them (app/); headless runs and tests only read them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace platform {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// A rectangle in canvas units, top-left origin.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool operator==(const UiRect&) const = default;
};

// Where a rectangle holds on when its parent is larger than the 1280x720 layout it was
// placed in (a wider phone, a taller tablet): the element keeps its distance to that edge,
// corner or the centre, as phone UI toolkits anchor theirs. The stretching anchors keep
// the distances to both edges of an axis, so the rectangle grows with its parent;
// `cover` is the whole window whatever the parent (dims, covers, loading screens).
enum class Anchor {
  Center,
  TopLeft,
  Top,
  TopRight,
  Left,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
  StretchTop,     // full width, held to the top
  StretchBottom,  // full width, held to the bottom
  StretchLeft,    // full height, held to the left
  StretchRight,   // full height, held to the right
  Stretch,        // both ways
  Cover,
};
// The scene file's word for each ("center", "top_left", ..., "stretch", "cover").
std::string_view anchor_name(Anchor a);
bool parse_anchor(std::string_view name, Anchor& out);

// A rectangle relative to the parent's rectangle (or the canvas), top-left origin, in
// reference-canvas pixels, anchored to its parent (see Anchor).
class RectTransform : public Component {
 public:
  float x = 0, y = 0, width = 100, height = 40;
  Anchor anchor = Anchor::Center;
  // Absolute rectangle on the 1280x720 reference canvas, anchors left out.
  void canvas_rect(float& ox, float& oy, float& ow, float& oh) const;
  // Where it lands inside a parent laid out at `parent`, whose own rectangle was
  // designed `design_w` x `design_h` units; `window` is what `cover` fills.
  UiRect place(UiRect parent, float design_w, float design_h, UiRect window) const;
};

// The screen in canvas units: the whole window, and the safe area inside it that the
// UI lays out in (the window less a banner's strip). The 1280x720 layout sits centred in
// the safe area; one canvas unit is `scale` window pixels.
struct UiScreen {
  UiRect window{0, 0, 1280, 720};
  UiRect safe{0, 0, 1280, 720};
  float scale = 1;
  int pixel_height = 720;  // the window's height in pixels
};
// For a window of that many pixels with strips kept free above and below (a banner):
// one uniform scale, min(width / 1280, (height - strips) / 720), so the UI grows with the
// shorter side and the whole 1280x720 layout always fits.
UiScreen ui_screen(int width, int height, float top = 0, float bottom = 0);
// The smallest text size in canvas units that still reads: 14 pixels on a screen 1080
// pixels tall, and never below 12 units.
float min_readable_text(const UiScreen& screen);

enum class TextAlign { Left, Center, Right };

class Label : public Component {
 public:
  std::string text;
  int font_size = 28;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
};

// A picture: one the game paints, by the name its picture source knows
// (platform/render/pictures.h; the game's names are listed in src/feedback/pictures.h), or a
// flat colour.
class Image : public Component {
 public:
  std::string picture;
  Color color{1, 1, 1, 1};
};

class Panel : public Component {
 public:
  Color color{0.05f, 0.05f, 0.1f, 0.85f};
  // False for a panel that is only shown (a short message): it and everything in it let
  // touches through to what lies under them.
  bool takes_touches = true;
  // The button that closes the panel without doing anything (its close, back or "no"
  // button), or none. A game controller's B presses it; with `focus_on_cancel`, a pad
  // starts on it when the panel opens, as a confirmation should (on staying, not leaving).
  ObjectRef cancel_button;
  bool focus_on_cancel = false;
};
// Whether a touch may stop at `o`: not inside a panel that lets touches through.
bool may_take_touches(const GameObject& o);

class Button : public Component {
 public:
  bool interactable = true;
  // Played when a finger or the mouse taps it in the window ("" for none: the punch and
  // jump buttons make the game's own sounds).
  std::string tap_sound = "click";
  std::vector<HandlerBinding> on_click;
  // Code-registered listeners run after the bound handlers.
  std::vector<std::function<void()>> listeners;

  bool bound_to(std::string_view handler) const;
  // A tap: runs the handlers if the button is active and interactable.
  bool click();
};

class Toggle : public Component {
 public:
  bool is_on = true;
  std::vector<std::function<void(Toggle&)>> on_value_changed;
  std::vector<HandlerBinding> bound;  // handlers named in the scene, called with this toggle

  // Sets the state; handlers run when it changes.
  void set_is_on(bool value);
  void flip() { set_is_on(!is_on); }
};

class Slider : public Component {
 public:
  float value = 0, min_value = 0, max_value = 1;
  // Values are rounded to whole numbers (a slider of steps, such as the carpet's speed).
  bool whole_numbers = false;
  std::vector<std::function<void(float)>> on_value_changed;
  std::vector<HandlerBinding> bound;
  void set_value(float v);
};

// A text entry field. What is typed goes into the Label of the same object, which is
// what the game reads.
class InputField : public Component {
 public:
  std::string placeholder;
  int max_length = 32;  // in characters
  void set_text(const std::string& text);
  std::string text() const;
};

// Hears every widget change as it happens (a tap, a toggle, a slider moved, text set):
// the recorder writes the player's taps and edits from it. One listener at a time; none by
// default. Told before the widget's handlers run, since they may destroy it.
struct WidgetChange {
  enum class Kind { Click, Toggle, Slide, Text };
  Kind kind;
  Component* widget;
};
void set_widget_listener(std::function<void(const WidgetChange&)> listener);

}  // namespace platform
