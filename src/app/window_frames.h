// One window's frames, shared by the desktop front end and the browser's: SDL events turned
// into engine input (pointers and fingers to the UI layer, arrows/WASD to the axes, Escape
// to the back key, focus), the engine's frame, and the drawing.
#pragma once

#include <SDL2/SDL.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

#include "app/cues_view.h"
#include "feedback/feedback.h"
#include "harness/recorder.h"
#include "platform/animation/figure_library.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/input/gamepad.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_view.h"
#include "platform/render/window.h"

namespace app {

namespace render = platform::render;

// Keys held for the two axes; arrows and WASD (by position, so other layouts work too).
struct AxisKeys {
  bool left = false, right = false, up = false, down = false;
  bool any() const { return left || right || up || down; }
  float horizontal() const { return static_cast<float>(right) - static_cast<float>(left); }
  float vertical() const { return static_cast<float>(up) - static_cast<float>(down); }
  // True when the key is one of them.
  bool set(SDL_Scancode key, bool held) {
    switch (key) {
      case SDL_SCANCODE_LEFT:
      case SDL_SCANCODE_A:
        left = held;
        return true;
      case SDL_SCANCODE_RIGHT:
      case SDL_SCANCODE_D:
        right = held;
        return true;
      case SDL_SCANCODE_UP:
      case SDL_SCANCODE_W:
        up = held;
        return true;
      case SDL_SCANCODE_DOWN:
      case SDL_SCANCODE_S:
        down = held;
        return true;
      default:
        return false;
    }
  }
};

class FrontEnd {
 public:
  FrontEnd(platform::Engine& engine, render::Window& window, render::Renderer& renderer)
      : engine_(engine), window_(window), renderer_(renderer), pad_(engine, ui_.pointers()) {
    // The figures' files are read as they are first drawn.
    view_.set_figures(&figures_);
    // Pads plugged in before the start count too; SDL's mapping database (and
    // SDL_GAMECONTROLLERCONFIG) gives any pad it knows the same layout.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
      pad_.open_attached();
    } else {
      platform::log::warning(std::string("No game controllers: ") + SDL_GetError());
    }
    engine_.scene_loaded_hooks.push_back([this](platform::Scene&) { scene_changed_ = true; });
    ui_.on_text_entry = [this](bool on, render::Rect field) {
      if (!on) {
        SDL_StopTextInput();
        if (on_typing) on_typing(false, {});
        return;
      }
      // The IME's box goes under the field, in window coordinates.
      render::Rect px = renderer_.canvas().to_pixels(field);
      px.x += static_cast<float>(area_.x);
      px.y += static_cast<float>(area_.y);
      const render::Size d = window_.drawable_size();
      int ww = 0, wh = 0;
      SDL_GetWindowSize(window_.sdl_window(), &ww, &wh);
      const float kx = d.width > 0 ? static_cast<float>(ww) / d.width : 1.0f;
      const float ky = d.height > 0 ? static_cast<float>(wh) / d.height : 1.0f;
      SDL_Rect r{static_cast<int>(px.x * kx), static_cast<int>(px.y * ky),
                 static_cast<int>(px.w * kx), static_cast<int>(px.h * ky)};
      SDL_SetTextInputRect(&r);
      SDL_StartTextInput();
      if (on_typing) on_typing(true, {px.x * kx, px.y * ky, px.w * kx, px.h * ky});
    };
    // SDL starts text input with the video system; only a focused field wants it.
    SDL_StopTextInput();
  }

  // One frame: the events so far, the engine's frame of `dt` seconds, the drawing. With a
  // path, the finished frame is also written there as a PNG (false if that failed).
  void set_recorder(harness::Recorder* recorder) { recorder_ = recorder; }
  // Told when a field takes or gives up the keyboard, with the field's place in window
  // coordinates: a page has no keyboard of SDL's to open on a phone and shows its own.
  std::function<void(bool on, render::Rect field)> on_typing;
  // Text typed outside SDL's events (a page's own input element), as SDL's text events
  // would bring it.
  void type_text(std::string_view utf8) { ui_.text_input(utf8); }
  void type_backspace() { ui_.backspace(); }
  void end_typing() { ui_.end_editing(); }
  // The back key, as Escape or a phone's back button gives it.
  void press_back() { engine_.input().press_escape(); }

  // A key, a click or a touch since the window opened: the attract mode hands over.
  bool player_input_seen() const { return player_input_seen_; }

  // Where a UI object was drawn, in window coordinates (CSS pixels in a browser); none when
  // it is not on screen. `object` null: the close button of the advert on screen.
  std::optional<render::Rect> window_rect(const platform::GameObject* object) const {
    const render::Size d = window_.drawable_size();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.sdl_window(), &ww, &wh);
    const float kx = d.width > 0 ? static_cast<float>(ww) / d.width : 1.0f;
    const float ky = d.height > 0 ? static_cast<float>(wh) / d.height : 1.0f;
    // Canvas units to the frame's pixels, then to the window's (the frame may be
    // letterboxed in it).
    auto to_window = [&](render::Rect canvas) {
      const render::Rect px = renderer_.canvas().to_pixels(canvas);
      return render::Rect{(px.x + static_cast<float>(area_.x)) * kx,
                          (px.y + static_cast<float>(area_.y)) * ky, px.w * kx, px.h * ky};
    };
    if (object == nullptr) {
      return to_window(
          render::ad_close_rect(renderer_.canvas().visible(area_.width, area_.height)));
    }
    platform::Scene* scene = engine_.scene();
    if (scene == nullptr) return std::nullopt;
    for (const auto& p : ui_.placed(*scene)) {
      if (p.obj == object) return to_window(p.rect);
    }
    return std::nullopt;
  }

  bool frame(double dt, const std::filesystem::path* shot = nullptr) {
    pump_events();
    pad_.update(dt);
    if (recorder_ != nullptr) recorder_->before_frame(dt);
    engine_.frame(dt);
    if (recorder_ != nullptr) recorder_->after_frame();
    if (scene_changed_) {
      scene_changed_ = false;
      ui_.cancel_pointers();
      ui_.end_editing();
      view_.snap_camera();
      feedback_.reset();
      cues_.reset();
    }
    bool ok = true;
    platform::Scene* scene = engine_.scene();
    // A window taller than wide shows the landscape game letterboxed; from here on the
    // frame is that area of the window.
    const render::Size window = window_.drawable_size();
    area_ = render::FrameArea::fit(window.width, window.height);
    renderer_.set_window_area(window.width, window.height, area_);
    const render::Size size{area_.width, area_.height};
    render::UiView::place_banner(renderer_, size.height);
    if (scene != nullptr) {
      view_.set_tints(feedback_.tints(*scene));
      view_.set_poses(cues_.poses(*scene));
      view_.draw(renderer_, *scene, size.width, size.height, static_cast<float>(dt));
      const platform::UiScreen screen = platform::ui_screen(
          size.width, size.height, renderer_.canvas_inset_top(), renderer_.canvas_inset_bottom());
      feedback_.draw(renderer_, *scene, screen, static_cast<float>(dt));
      cues_.draw_world(renderer_, *scene, screen, static_cast<float>(dt));
      ui_.draw(renderer_, *scene, size.width, size.height, engine_.real_time());
      cues_.draw_over(renderer_, *scene, screen, ui_.placed(*scene), pad_.in_use());
    } else {
      renderer_.begin_frame(size.width, size.height, {});
    }
#ifdef __EMSCRIPTEN__
    if (shot != nullptr) ok = false;  // the browser build writes no pictures
#else
    if (shot != nullptr) ok = renderer_.read_pixels_png(*shot);
#endif
    renderer_.end_frame();
    return ok;
  }

 private:
  platform::Vec2 to_canvas(float window_x, float window_y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.sdl_window(), &ww, &wh);
    const render::Size d = window_.drawable_size();
    const float px = ww > 0 ? window_x * static_cast<float>(d.width) / ww : window_x;
    const float py = wh > 0 ? window_y * static_cast<float>(d.height) / wh : window_y;
    // The mapping of the frame on screen (a banner may have moved the canvas down), in the
    // frame's area of the window (letterboxed in a portrait window).
    return renderer_.canvas().to_canvas(
        {px - static_cast<float>(area_.x), py - static_cast<float>(area_.y)});
  }
  platform::Vec2 finger_to_canvas(const SDL_TouchFingerEvent& f) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.sdl_window(), &ww, &wh);
    return to_canvas(f.x * static_cast<float>(ww), f.y * static_cast<float>(wh));
  }
  int finger_pointer(SDL_FingerID id) {
    const auto it = fingers_.find(id);
    if (it != fingers_.end()) return it->second;
    return fingers_[id] = next_finger_++;
  }

  void apply_axis_keys() {
    platform::Input& in = engine_.input();
    in.set_axis_key(keys_.any());
    // A held joystick wins; otherwise the keys are the stick.
    if (!in.touched()) in.set_axes(keys_.horizontal(), keys_.vertical());
  }

  void lose_focus() {
    ui_.cancel_pointers();
    if (keys_.any()) {
      keys_ = {};
      apply_axis_keys();
    }
    engine_.post_focus(false);
  }

  void key_down(const SDL_KeyboardEvent& k) {
    platform::Scene* scene = engine_.scene();
    const SDL_Keycode sym = k.keysym.sym;
    if (ui_.editing()) {
      // Typing: text arrives as text events; these keys edit or close the keyboard.
      if (sym == SDLK_BACKSPACE) ui_.backspace();
      if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_ESCAPE) ui_.end_editing();
      return;
    }
    if (keys_.set(k.keysym.scancode, true)) {
      apply_axis_keys();
      return;
    }
    if (k.repeat) return;
    if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
      engine_.input().press_escape();
    } else if (sym == SDLK_F11 || (sym == SDLK_RETURN && (k.keysym.mod & KMOD_ALT))) {
      window_.set_fullscreen(!window_.fullscreen());
    } else if (sym == SDLK_SPACE && scene != nullptr) {
      ui_.tap_handler(*scene, "jump");
    } else if ((sym == SDLK_f || sym == SDLK_j) && scene != nullptr) {
      ui_.tap_handler(*scene, "hand_attack");
    }
  }

  void pump_events() {
    platform::Scene* scene = engine_.scene();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN) {
        player_input_seen_ = true;
        pad_.set_in_use(false);  // the keys, the mouse or a finger have the screen now
      }
      if (pad_.handle(e)) {
        if (e.type == SDL_CONTROLLERBUTTONDOWN) player_input_seen_ = true;
        continue;
      }
      switch (e.type) {
        case SDL_QUIT:
          engine_.quit();
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) lose_focus();
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine_.post_focus(true);
          if (e.window.event == SDL_WINDOWEVENT_LEAVE) ui_.hover(std::nullopt);
          break;
        case SDL_APP_DIDENTERBACKGROUND:
          lose_focus();
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          engine_.post_focus(true);
          break;
        case SDL_KEYDOWN:
          key_down(e.key);
          break;
        case SDL_KEYUP:
          if (keys_.set(e.key.keysym.scancode, false)) apply_axis_keys();
          break;
        case SDL_TEXTINPUT:
          ui_.text_input(e.text.text);
          break;
        // Touches come as finger events; SDL's mouse copies of them are left out so a
        // finger is not counted twice.
        case SDL_MOUSEBUTTONDOWN:
          if (scene && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            ui_.pointer_down(
                *scene, 0,
                to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          break;
        case SDL_MOUSEBUTTONUP:
          if (scene && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            ui_.pointer_up(
                *scene, 0,
                to_canvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          break;
        case SDL_MOUSEMOTION:
          if (scene && e.motion.which != SDL_TOUCH_MOUSEID)
            ui_.pointer_move(
                *scene, 0,
                to_canvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
          break;
        case SDL_FINGERDOWN:
          if (scene)
            ui_.pointer_down(*scene, finger_pointer(e.tfinger.fingerId),
                             finger_to_canvas(e.tfinger));
          break;
        case SDL_FINGERMOTION:
          if (scene)
            ui_.pointer_move(*scene, finger_pointer(e.tfinger.fingerId),
                             finger_to_canvas(e.tfinger));
          break;
        case SDL_FINGERUP:
          if (scene)
            ui_.pointer_up(*scene, finger_pointer(e.tfinger.fingerId), finger_to_canvas(e.tfinger));
          fingers_.erase(e.tfinger.fingerId);
          break;
        default:
          break;
      }
    }
  }

  platform::Engine& engine_;
  render::Window& window_;
  render::Renderer& renderer_;
  platform::FigureLibrary figures_;
  render::SceneView view_;
  render::UiView ui_;
  platform::Gamepad pad_;
  render::FrameArea area_;  // where the game's frame sits in the window
  Feedback feedback_;
  CuesView cues_;
  AxisKeys keys_;
  std::map<SDL_FingerID, int> fingers_;
  int next_finger_ = 1;  // pointer 0 is the mouse
  bool scene_changed_ = true;
  harness::Recorder* recorder_ = nullptr;  // --record: told around every frame
  bool player_input_seen_ = false;
};

}  // namespace app
