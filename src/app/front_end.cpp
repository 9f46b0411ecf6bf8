// The desktop's window loop: a game started with a window (app/game_start.h) is played until
// the player quits, at a steady rate (60 frames a second unless --fps says otherwise), or runs
// a play script, the attract mode's bot or a screenshot for scripted runs. The frames
// themselves (events, engine, drawing) are app/window_frames.h, shared with the browser.
// Leans on platform/render (Renderer, ViewScaler), SDL2, the harness and the engine.
#include "app/front_end.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

#include "app/game_start.h"
#include "harness/bot.h"
#include "harness/play_script.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/view_scale.h"
#include "platform/render/window.h"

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

bool display_available() {
  return render::display_available();
}

int run_window(Game& game, const harness::Options& options) {
  platform::Engine& engine = *game.engine;
  render::Renderer& renderer = *game.renderer;
  FrontEnd& front = *game.front;
  int rc = 0;
  const double fixed_dt = 1.0 / options.fps;
  // One frame of `dt`, drawn and written as the screenshot asked for.
  const auto take_screenshot = [&](double dt) {
    if (!front.frame(dt, &*options.screenshot)) {
      std::cerr << "tarvosh: cannot write the screenshot " << options.screenshot->string()
                << std::endl;
      rc = 1;
    } else {
      std::cout << "screenshot written to " << options.screenshot->string() << std::endl;
    }
  };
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
        take_screenshot(dt);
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
    take_screenshot(fixed_dt);
  } else {
    // The game runs at --fps frames a second (60 by default), whatever the display: the
    // carpet moves a fixed distance every frame, so a faster display would fly it faster.
    // Vsync paces a display of that rate; on any other the swap must not wait, and the
    // loop sleeps to each frame's deadline instead.
    const double period = 1.0 / options.fps;
    if (std::fabs(display_period(*game.window) - period) > 0.0005) SDL_GL_SetSwapInterval(0);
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
  if (game.recorder) {
    game.recorder->finish();
    std::cout << "recording written to " << options.record->string() << std::endl;
  }
  return rc;
}

}  // namespace app
