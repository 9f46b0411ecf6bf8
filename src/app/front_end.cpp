// The desktop front end: opens the window, turns SDL events into engine input (pointers and
// fingers to the UI layer, arrows/WASD to the axes, Escape to the back key, focus, game
// controllers through platform/input/gamepad.h), plays
// frames at a steady rate (60 a second unless --fps says otherwise), and takes screenshots
// for scripted runs.
// Leans on platform/render (Window, Renderer, SceneView, UiView), SDL2 and the engine.
#include "app/front_end.h"

#include "app/window_frames.h"
#include "feedback/feedback.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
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
#include "platform/input/gamepad.h"
#include "platform/render/icons.h"
#include "platform/render/renderer.h"
#include "platform/render/scene_view.h"
#include "platform/render/ui_view.h"
#include "platform/render/view_scale.h"
#include "platform/render/window.h"
#include "platform/services/ads_sdk.h"
#include "state/product.h"

namespace app {
namespace {

namespace render = platform::render;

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
  def.title = std::string(state::kProductTitle);
  def.width = options.width;
  def.height = options.height;
  def.fullscreen = options.fullscreen;
  def.vsync = !scripted;  // scripted runs go as fast as they can; each frame is fixed time
  std::unique_ptr<render::Window> window = render::Window::open(def);
  if (!window) {
    std::cerr << "tarvosh: cannot open a window (the log says why); try --headless" << std::endl;
    return 1;
  }
  window->set_icon(render::paint_app_icon(64));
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
    if (options.view_scale_pct) renderer.set_view_scale(*options.view_scale_pct / 100.0f);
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
      // Unless the command line fixed it, the 3D view's resolution follows how long the
      // frames take (game, drawing and the GPU finishing it; not the wait for the display).
      render::ViewScaler scaler(period);
      const bool adaptive = !options.view_scale_pct;
      renderer.set_wait_for_drawing(adaptive);
      const auto steady_now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
      };
      while (!engine.quit_requested()) {
        const double start = now();
        const double work_began = steady_now();
        // Real time since the last frame; a stall (a dragged window) does not leap the game.
        const double dt = std::clamp(start - last, 0.0, 0.1);
        last = start;
        front.frame(dt);
        if (adaptive) {
          scaler.frame_took(renderer.frame_drawn_at() - work_began);
          renderer.set_view_scale(scaler.scale());
        }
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
