// User-interface data: rectangles on a 1280x720 reference canvas and the widgets the game
// uses — labels, images, buttons with an interactable flag, toggles, sliders, text entry
// fields and panels. The window draws them (app/); headless runs and tests only read them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace platform {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
};

// A rectangle relative to the parent's rectangle (or the canvas), top-left origin, in
// reference-canvas pixels.
class RectTransform : public Component {
 public:
  float x = 0, y = 0, width = 100, height = 40;
  // Absolute rectangle on the reference canvas.
  void canvas_rect(float& ox, float& oy, float& ow, float& oh) const;
};

enum class TextAlign { Left, Center, Right };

class Label : public Component {
 public:
  std::string text;
  int font_size = 28;
  Color color{1, 1, 1, 1};
  TextAlign align = TextAlign::Center;
};

// A picture: a named built-in picture ("item:3", "slot_empty", "diamond", "icon:punch",
// "icon:jump", "icon:pause", "icon:play", "icon:speed") or a flat colour.
class Image : public Component {
 public:
  std::string picture;
  Color color{1, 1, 1, 1};
};

class Panel : public Component {
 public:
  Color color{0.05f, 0.05f, 0.1f, 0.85f};
};

class Button : public Component {
 public:
  bool interactable = true;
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
