// Who gets a press: the mouse (pointer 0) and each finger routed to the widget under it on
// the 1280x720 canvas, held until it comes up (a button taps when it comes up still over
// it, a slider and the joystick follow the drag); the text field that has the keyboard and
// the text typed into it; keys and pads tapping on-screen buttons as a finger would; and
// the button a game controller has in focus.
//
// It decides and remembers; it draws nothing. Where the widgets are comes from the one who
// lays them out and draws them (WidgetLayout: the UI view in platform/render/), which in
// turn asks the router what to show pressed, hovered, typed into or in focus.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/ui/ui.h"

namespace platform {

class Scene;
class Button;

// A widget where the screen shows it (after a panel's pop or shrink), in canvas units.
struct PlacedWidget {
  GameObject* obj = nullptr;
  UiRect rect;
  Button* owner = nullptr;  // the button this object belongs to (itself or an ancestor)
};

// Where things are on the screen, as they are drawn.
class WidgetLayout {
 public:
  virtual ~WidgetLayout() = default;
  // Every active UI object of the scene, in drawing order (later ones on top).
  virtual std::vector<PlacedWidget> widgets(Scene& scene) const = 0;
  // The close button of a full-screen advert, where it is drawn.
  virtual UiRect advert_close() const = 0;
};

class PointerRouter {
 public:
  explicit PointerRouter(const WidgetLayout& layout) : layout_(layout) {}
  PointerRouter(const PointerRouter&) = delete;
  PointerRouter& operator=(const PointerRouter&) = delete;

  const WidgetLayout& layout() const { return layout_; }

  // ---- pointers (the mouse is pointer 0, each finger its own), canvas units ------------
  // Down picks the top-most widget under the point; a panel over others takes the touch
  // and gives it to nobody, unless it lets touches through (Panel::takes_touches). A full-
  // screen advert takes every touch; only its close button does anything.
  void pointer_down(Scene& scene, int pointer, Vec2 at);
  void pointer_move(Scene& scene, int pointer, Vec2 at);
  void pointer_up(Scene& scene, int pointer, Vec2 at);
  // Lets go of everything without tapping (the window lost the focus, the scene changed).
  void cancel_pointers();
  // Where the mouse rests, for the hover look (none: off the window).
  void hover(std::optional<Vec2> at) { hover_ = at; }
  std::optional<Vec2> hovered() const { return hover_; }

  // ---- text entry ----------------------------------------------------------------------
  bool editing() const;
  void text_input(std::string_view utf8);  // appended to the focused field
  void backspace();                        // removes the last character (not byte)
  void end_editing();
  // Told when a field takes or gives up the keyboard, with where the field is laid out.
  std::function<void(bool on, UiRect field)> on_text_entry;
  // The field that has the keyboard (or none), and since when its caret shows steadily.
  const GameObject* field() const { return field_.get(); }
  double field_since() const { return field_since_; }

  // ---- keys standing for on-screen buttons -----------------------------------------------
  // Taps the first active, interactable button bound to `handler` (as a finger would) and
  // shows it pressed for a moment. False when there is none.
  bool tap_handler(Scene& scene, std::string_view handler);
  // Taps this button (or flips this toggle) as a finger would, with its sound and the
  // pressed look; false when it takes no tap now (inactive, not interactable, an advert up).
  bool tap(GameObject& widget);

  // ---- a game controller's focus -----------------------------------------------------
  void set_pad_focus(const GameObject* widget);
  const GameObject* pad_focus() const { return pad_focus_.get(); }

  // ---- what the drawing shows ----------------------------------------------------------
  // The clock the pressed look of a tapped button and the caret run on (the frame's).
  void set_time(double now);
  // A finger holds this button down over it, or a key tapped it a moment ago.
  bool pressed(const GameObject* button) const;
  // A finger holds the advert's close button down over it.
  bool advert_close_held() const;

 private:
  struct Press {
    enum class Kind { Nothing, Button, Toggle, Slider, Field, Joystick, AdClose };
    Kind kind = Kind::Nothing;
    ObjectHandle target;
    UiRect rect;
    bool inside = true;
  };
  const PlacedWidget* hit(const std::vector<PlacedWidget>& widgets, Vec2 at) const;
  void focus(GameObject* field, UiRect at);
  void tap_button(Button& button);  // with the pressed look for a moment and its sound

  const WidgetLayout& layout_;
  std::map<int, Press> presses_;
  std::optional<Vec2> hover_;
  ObjectHandle field_;  // the text entry field that has the keyboard
  bool keyboard_ = false;
  double field_since_ = 0;
  std::map<std::uint64_t, double> flash_until_;  // buttons tapped from a key or a pad
  ObjectHandle pad_focus_;
  double now_ = 0;
};

}  // namespace platform
