// The desktop front end: opens the window, turns SDL events into engine input (pointers and
// fingers to the UI layer, arrows/WASD to the axes, Escape to the back key, focus, game
// controllers through platform/render/gamepad.h), plays
// frames at a steady rate (60 a second unless --fps says otherwise), and takes screenshots
// for scripted runs.
// Leans on platform/render (Window, Renderer, SceneView, UiView), SDL2 and the engine.
#include "app/front_end.h"

#include "app/feedback.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>

#include "harness/bot.h"
#include "harness/play_script.h"
#include "harness/recorder.h"
#include "platform/audio/audio_sdl.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/gamepad.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_view.h"
#include "platform/render/window.h"
#include "platform/services/ads_sdk.h"

namespace app {
namespace {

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
      : engine_(engine), window_(window), renderer_(renderer), pad_(engine, ui_) {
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
    };
    // SDL starts text input with the video system; only a focused field wants it.
    SDL_StopTextInput();
  }

  // One frame: the events so far, the engine's frame of `dt` seconds, the drawing. With a
  // path, the finished frame is also written there as a PNG (false if that failed).
  void set_recorder(harness::Recorder* recorder) { recorder_ = recorder; }
  // A key, a click or a touch since the window opened: the attract mode hands over.
  bool player_input_seen() const { return player_input_seen_; }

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
      view_.draw(renderer_, *scene, size.width, size.height, static_cast<float>(dt));
      feedback_.draw(renderer_, *scene,
                     platform::ui_screen(size.width, size.height, renderer_.canvas_inset_top(),
                                         renderer_.canvas_inset_bottom()),
                     static_cast<float>(dt));
      ui_.draw(renderer_, *scene, size.width, size.height, engine_.real_time());
    } else {
      renderer_.begin_frame(size.width, size.height, {});
    }
    if (shot != nullptr) ok = renderer_.read_pixels_png(*shot);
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
  render::SceneView view_;
  render::UiView ui_;
  render::Gamepad pad_;
  render::FrameArea area_;  // where the game's frame sits in the window
  Feedback feedback_;
  AxisKeys keys_;
  std::map<SDL_FingerID, int> fingers_;
  int next_finger_ = 1;  // pointer 0 is the mouse
  bool scene_changed_ = true;
  harness::Recorder* recorder_ = nullptr;  // --record: told around every frame
  bool player_input_seen_ = false;
};

// Seconds per frame of the display the window is on (60 Hz when it does not say).
double display_period(render::Window& window) {
  SDL_DisplayMode mode;
  if (SDL_GetWindowDisplayMode(window.sdl_window(), &mode) == 0 && mode.refresh_rate > 0) {
    return 1.0 / mode.refresh_rate;
  }
  return 1.0 / 60;
}

}  // namespace

bool load_first_scene(platform::Engine& engine) {
  const std::string& first = platform::scene_list().front();
  // Quiet while it loads: a broken first scene is one line, not a screenful of log.
  platform::log::set_echo(false);
  const std::size_t before = platform::log::lines().size();
  const bool ok = engine.load_scene_now(first);
  platform::log::set_echo(true);
  if (ok) return true;
  std::size_t problems = 0;
  std::string first_problem;
  const auto& lines = platform::log::lines();
  for (std::size_t i = before; i < lines.size(); ++i) {
    if (lines[i].level != platform::log::Level::Error) continue;
    if (problems++ == 0) first_problem = lines[i].text;
  }
  // The last error line is the engine's own summary, not a problem of the file.
  if (problems > 1) --problems;
  std::cerr << "tarvosh: the first scene '" << first << "' is broken: " << first_problem;
  if (problems > 1) std::cerr << " (and " << problems - 1 << " more; see tarvosh --check)";
  std::cerr << std::endl;
  return false;
}

bool display_available() {
  return render::display_available();
}

int run_window(platform::Engine& engine, const harness::Options& options, std::uint64_t seed) {
  // Mesa's software renderer allocates and frees large buffers every frame. With glibc's
  // defaults each of them is a fresh mmap and the freed heap is trimmed straight back, so
  // every frame pays for page faults; keeping that memory cut the main thread from 24 ms to
  // 8 ms a frame under Xvfb. The cost is memory the process holds on to, which a game does.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest allowed value on 64-bit

  const bool scripted = options.screenshot.has_value() || options.script.has_value();
  render::WindowDef def;
  def.width = options.width;
  def.height = options.height;
  def.fullscreen = options.fullscreen;
  def.vsync = !scripted;  // scripted runs go as fast as they can; each frame is fixed time
  std::unique_ptr<render::Window> window = render::Window::open(def);
  if (!window) {
    std::cerr << "tarvosh: cannot open a window (the log says why); try --headless" << std::endl;
    return 1;
  }
  int rc = 0;
  {
    render::Renderer renderer(*window);
    if (!renderer.ok()) {
      std::cerr << "tarvosh: the graphics driver cannot run our OpenGL ES 3.0 shaders (the log "
                   "says why); try --headless"
                << std::endl;
      return 1;
    }
    platform::open_sdl_audio();
    // A window is a device with adverts to show: the local ad network fills requests.
    platform::ad_network::set_fill(true);
    FrontEnd front(engine, *window, renderer);
    std::unique_ptr<harness::Recorder> recorder;
    if (options.record) {
      recorder = std::make_unique<harness::Recorder>(engine, *options.record, seed);
      if (!recorder->ok()) {
        std::cerr << "tarvosh: cannot write " << options.record->string() << std::endl;
        return 1;
      }
      recorder->start("MainMenu");
      front.set_recorder(recorder.get());
      if (engine.scene() == nullptr) return 2;  // a broken first scene leaves none
    } else if (!load_first_scene(engine)) {
      return 2;
    }
    engine.post_focus(true);

    const double fixed_dt = 1.0 / options.fps;
    // The script lives as long as the window: what it plugged in (a virtual game
    // controller) stays for the screenshot after it.
    std::unique_ptr<harness::PlayScript> script;
    if (options.script) {
      script = std::make_unique<harness::PlayScript>(engine, options.fps, std::cout);
      script->set_frame_runner([&](double dt) { front.frame(dt); });
      script->set_window_reads_pads(true);
      rc = script->run_file(*options.script);
    }
    bool shot_taken = false;
    if (options.autoplay) {
      // The attract mode: the bot plays until a key or a tap, then the player has the game.
      // A screenshot asked for is of the bot's game `--after` seconds in.
      harness::Bot bot(engine, options.fps, std::cout);
      const long shot_frame = std::max(1L, std::lround(options.screenshot_after * options.fps));
      long played = 0;
      bot.set_frame_runner([&](double dt) {
        ++played;
        if (options.screenshot && played == shot_frame) {
          if (!front.frame(dt, &*options.screenshot)) {
            std::cerr << "tarvosh: cannot write the screenshot " << options.screenshot->string()
                      << std::endl;
            rc = 1;
          } else {
            std::cout << "screenshot written to " << options.screenshot->string() << std::endl;
          }
          shot_taken = true;
          bot.stop();
          return;
        }
        front.frame(dt);
        if (front.player_input_seen()) bot.stop();
      });
      bot.run(options.missions_from, options.missions_to);
      engine.input().release_stick();
    }
    if (shot_taken) {
      // done: the picture was of the attract mode
    } else if (options.screenshot) {
      // The picture is of the frame `--after` seconds on (after the script, if any).
      const long frames = std::max(1L, std::lround(options.screenshot_after * options.fps));
      for (long i = 1; i < frames && !engine.quit_requested(); ++i) front.frame(fixed_dt);
      if (!front.frame(fixed_dt, &*options.screenshot)) {
        std::cerr << "tarvosh: cannot write the screenshot " << options.screenshot->string()
                  << std::endl;
        rc = 1;
      } else {
        std::cout << "screenshot written to " << options.screenshot->string() << std::endl;
      }
    } else {
      // The game runs at --fps frames a second (60 by default), whatever the display: the
      // carpet moves a fixed distance every frame, so a faster display would fly it faster.
      // Vsync paces a display of that rate; on any other the swap must not wait, and the
      // loop sleeps to each frame's deadline instead.
      const double period = 1.0 / options.fps;
      if (std::fabs(display_period(*window) - period) > 0.0005) SDL_GL_SetSwapInterval(0);
      const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
      auto now = [ticks] { return static_cast<double>(SDL_GetPerformanceCounter()) / ticks; };
      double last = now();
      double deadline = last + period;
      while (!engine.quit_requested()) {
        const double start = now();
        // Real time since the last frame; a stall (a dragged window) does not leap the game.
        const double dt = std::clamp(start - last, 0.0, 0.1);
        last = start;
        front.frame(dt);
        const double left = deadline - now();
        if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000));
        while (now() < deadline) SDL_Delay(0);
        // A frame that ran long starts the count again rather than rushing to catch up.
        deadline = std::max(deadline + period, now());
      }
    }
    if (recorder) {
      recorder->finish();
      std::cout << "recording written to " << options.record->string() << std::endl;
    }
    platform::close_sdl_audio();
  }
  return rc;
}

}  // namespace app
