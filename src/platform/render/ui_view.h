// The window's UI layer: draws the scene's widgets on the 1280x720 canvas (panels, pictures,
// fitted labels, buttons pressed and disabled, toggles, sliders, text entry with a caret, the
// joystick) and the local ad network's adverts over them; turns pointer and key events into
// taps, drags and typed text (no renderer needed, so tests drive it headless).
// Leans on platform/ui.h, joystick.h, ads_sdk.h and Renderer.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace platform {
class Scene;
class Button;
}  // namespace platform

namespace platform::render {

class PictureBook;

// The close button of a full-screen advert; `visible` is the canvas area that covers the
// window.
Rect ad_close_rect(Rect visible);
// Height in window pixels of a smart banner across a window this tall: a phone held
// sideways gives it 32 of its 360 density-independent points.
float banner_pixels(int window_height);

class UiView {
 public:
  UiView();
  ~UiView();
  UiView(const UiView&) = delete;
  UiView& operator=(const UiView&) = delete;

  // ---- pointers (the mouse is pointer 0, each finger its own), canvas units ------------
  // Down picks the top-most widget under the point; a panel over others takes the touch
  // and gives it to nobody, unless it lets touches through (Panel::takes_touches). A button taps
  // when the pointer comes up still over it.
  void pointer_down(Scene& scene, int pointer, Vec2 at);
  void pointer_move(Scene& scene, int pointer, Vec2 at);
  void pointer_up(Scene& scene, int pointer, Vec2 at);
  // Lets go of everything without tapping (the window lost the focus, the scene changed).
  void cancel_pointers();
  // Where the mouse rests, for the hover look (none: off the window).
  void hover(std::optional<Vec2> at) { hover_ = at; }

  // ---- text entry ----------------------------------------------------------------------
  bool editing() const;
  void text_input(std::string_view utf8);  // appended to the focused field
  void backspace();                        // removes the last character (not byte)
  void end_editing();
  // Told when a field takes or gives up the keyboard (the window starts SDL text input
  // and puts the IME's box at `field`).
  std::function<void(bool on, Rect field)> on_text_entry;

  // ---- keys standing for on-screen buttons -----------------------------------------------
  // Taps the first active, interactable button bound to `handler` (as a finger would) and
  // shows it pressed for a moment. False when there is none.
  bool tap_handler(Scene& scene, std::string_view handler);
  // Taps this button (or flips this toggle) as a finger would, with its sound and the
  // pressed look; false when it takes no tap now (inactive, not interactable, an advert up).
  bool tap(GameObject& widget);

  // ---- a game controller's focus -----------------------------------------------------
  // The widget a gamepad would press, drawn with a highlight round it (none: no highlight).
  void set_pad_focus(const GameObject* widget);
  const GameObject* pad_focus() const { return pad_focus_.get(); }

  // ---- drawing ---------------------------------------------------------------------------
  // Keeps a strip of the window free for the banner while one shows, so the canvas (and
  // the game's top bar with it) sits below it instead of under it. Call before the 3D pass
  // starts the frame.
  static void place_banner(Renderer& renderer, int height);
  // Queues the UI pass of the scene and the adverts; width and height are the frame's.
  void draw(Renderer& renderer, Scene& scene, int width, int height, double real_time);

  // Whether `name` is a picture an Image may show: one the game's picture source knows
  // (pictures.h; what the install check asks).
  static bool known_picture(const std::string& name);

  // ---- layout ----------------------------------------------------------------------------
  // The screen the UI is laid out on; draw() sets it from the frame, tests and headless
  // callers set it themselves (platform::ui_screen).
  void set_screen(const platform::UiScreen& screen) { screen_ = screen; }
  const platform::UiScreen& screen() const { return screen_; }
  // Every active UI object where it is drawn, in drawing order (later ones on top).
  struct Placed {
    GameObject* obj = nullptr;
    Rect rect;
    float scale = 1, alpha = 1;
  };
  std::vector<Placed> placed(Scene& scene) const;

 private:
  struct Node;
  struct Press;
  std::vector<Node> layout(Scene& scene) const;
  const Node* hit(const std::vector<Node>& nodes, Vec2 at) const;
  bool pressed_look(const GameObject* button) const;
  void focus(GameObject* field, Rect at);
  void draw_node(Renderer& r, const Node& n, double time);
  void draw_label(Renderer& r, const Node& n, Rect box, float alpha, bool placeholder);
  void draw_ads(Renderer& r, Rect visible, double time);
  float fitted_size(Renderer& r, const std::string& text, float size, Rect box, bool wrap);
  TextureId picture(Renderer& r, const std::string& name);

  std::map<int, Press> presses_;
  ObjectHandle field_;  // the text entry field that has the keyboard
  bool keyboard_ = false;
  double field_since_ = 0;
  std::optional<Vec2> hover_;
  std::map<std::uint64_t, double> flash_until_;  // buttons tapped from the keyboard
  ObjectHandle pad_focus_;
  double now_ = 0;
  Rect visible_{0, 0, kCanvasWidth, kCanvasHeight};
  platform::UiScreen screen_;
  std::unique_ptr<PictureBook> pictures_;
  std::unordered_map<std::string, float> fit_cache_;
};

}  // namespace platform::render
