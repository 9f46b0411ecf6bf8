// The window's UI layer: draws the scene's widgets on the 1280x720 canvas (panels, pictures,
// fitted labels, buttons pressed and disabled, toggles, sliders, text entry with a caret, the
// joystick) and the local ad network's adverts over them. Its layout tells the pointer
// routing (platform/input/) where things are, and what that decides shows here: pressed
// buttons, the hovered one, the caret, the pad's focus (no renderer needed for the routing,
// so tests drive it headless).
// Leans on platform/ui.h, joystick.h, pointer_router.h, ads_sdk.h and Renderer.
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
#include "platform/input/pointer_router.h"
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

class UiView : private WidgetLayout {
 public:
  UiView();
  ~UiView() override;
  UiView(const UiView&) = delete;
  UiView& operator=(const UiView&) = delete;

  // Who gets a press, the keyboard's field and the pad's focus: decided by the pointer
  // routing (platform/input/pointer_router.h) over this view's layout. The calls below
  // hand straight to it, for the window and the play scripts that hold a UiView.
  PointerRouter& pointers() { return pointers_; }
  const PointerRouter& pointers() const { return pointers_; }

  // ---- pointers (the mouse is pointer 0, each finger its own), canvas units ------------
  void pointer_down(Scene& scene, int pointer, Vec2 at) {
    pointers_.pointer_down(scene, pointer, at);
  }
  void pointer_move(Scene& scene, int pointer, Vec2 at) {
    pointers_.pointer_move(scene, pointer, at);
  }
  void pointer_up(Scene& scene, int pointer, Vec2 at) { pointers_.pointer_up(scene, pointer, at); }
  void cancel_pointers() { pointers_.cancel_pointers(); }
  void hover(std::optional<Vec2> at) { pointers_.hover(at); }

  // ---- text entry ----------------------------------------------------------------------
  bool editing() const { return pointers_.editing(); }
  void text_input(std::string_view utf8) { pointers_.text_input(utf8); }
  void backspace() { pointers_.backspace(); }
  void end_editing() { pointers_.end_editing(); }
  // Told when a field takes or gives up the keyboard (the window starts SDL text input
  // and puts the IME's box at `field`).
  std::function<void(bool on, Rect field)> on_text_entry;

  // ---- keys standing for on-screen buttons -----------------------------------------------
  bool tap_handler(Scene& scene, std::string_view handler) {
    return pointers_.tap_handler(scene, handler);
  }
  bool tap(GameObject& widget) { return pointers_.tap(widget); }

  // ---- a game controller's focus: drawn with a highlight round it ----------------------
  void set_pad_focus(const GameObject* widget) { pointers_.set_pad_focus(widget); }
  const GameObject* pad_focus() const { return pointers_.pad_focus(); }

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
  // What the pointer routing reads of the layout.
  std::vector<PlacedWidget> widgets(Scene& scene) const override;
  UiRect advert_close() const override;
  std::vector<Node> layout(Scene& scene) const;
  void draw_node(Renderer& r, const Node& n, double time);
  void draw_label(Renderer& r, const Node& n, Rect box, float alpha, bool placeholder);
  void draw_ads(Renderer& r, Rect visible, double time);
  float fitted_size(Renderer& r, const std::string& text, float size, Rect box, bool wrap);
  TextureId picture(Renderer& r, const std::string& name);

  PointerRouter pointers_;
  Rect visible_{0, 0, kCanvasWidth, kCanvasHeight};
  platform::UiScreen screen_;
  std::unique_ptr<PictureBook> pictures_;
  std::unordered_map<std::string, float> fit_cache_;
};

}  // namespace platform::render
