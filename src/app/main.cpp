// `tarvosh`: parses the command line, checks the install, chooses a window or headless, starts
// the game as the browser does (app/game_start.h), then plays in the window
// (app/front_end.h), or headless: the bot, a play script or N frames.

// Where SDL starts the program itself (its Android activity), this header renames main to
// SDL_main; on the desktop it changes nothing.
#include <SDL_main.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "app/game_start.h"
#include "harness/bot.h"
#include "harness/check.h"
#include "harness/options.h"
#include "harness/play_script.h"
#include "harness/recorder.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_mix.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/install_check.h"
#include "platform/core/log.h"
#include "platform/core/quit_signals.h"
#include "platform/core/random.h"

namespace {

// --audio-out: the headless run's sounds, rendered as the window's mixer would have played
// them. Twenty minutes at most (a whole bot run would be gigabytes).
bool write_audio(const platform::Engine& engine, const std::filesystem::path& file) {
  const platform::RecordingAudio* rec = platform::recording_audio();
  const double seconds = engine.real_time();
  if (rec == nullptr || seconds > 20 * 60) {
    std::fprintf(stderr,
                 "tarvosh: --audio-out writes at most 20 minutes of sound (this run: %.0f s)\n",
                 seconds);
    return false;
  }
  const std::vector<float> mix = platform::mix::mixdown(rec->recorded_events(), {}, seconds);
  if (!platform::mix::write_wav(file, mix, 44100, 2)) {
    std::fprintf(stderr, "tarvosh: cannot write %s\n", file.string().c_str());
    return false;
  }
  std::printf("sound written to %s (%.1f s)\n", file.string().c_str(), seconds);
  return true;
}

// Why the start stopped, in one line on stderr (a broken first scene that a recording
// loaded has said so in the log already).
void say_why_not(const app::Game& game, const harness::Options& opt) {
  switch (game.failure) {
    case app::StartFailure::None:
      break;
    case app::StartFailure::PrefsInUse:
      std::fprintf(stderr,
                   "tarvosh: the preference file %s is in use by another copy of the game\n",
                   opt.prefs.string().c_str());
      break;
    case app::StartFailure::NoWindow:
      std::cerr << "tarvosh: cannot open a window (the log says why); try --headless" << std::endl;
      break;
    case app::StartFailure::NoDrawing:
      std::cerr << "tarvosh: the graphics driver cannot run our OpenGL ES 3.0 shaders (the log "
                   "says why); try --headless"
                << std::endl;
      break;
    case app::StartFailure::CannotRecord:
      std::cerr << "tarvosh: cannot write " << opt.record->string() << std::endl;
      break;
    case app::StartFailure::FirstSceneBroken:
      if (game.problem.empty()) break;
      std::cerr << "tarvosh: " << game.problem;
      if (game.more_problems > 0) {
        std::cerr << " (and " << game.more_problems << " more; see tarvosh --check)";
      }
      std::cerr << std::endl;
      break;
  }
}

// A run without a window: the bot, a play script or N frames with no input, each through
// the recorder when one writes the game.
int play_headless(app::Game& game, const harness::Options& opt) {
  platform::Engine& engine = *game.engine;
  harness::Recorder* recorder = game.recorder.get();
  const auto recorded_frame = [&](double dt) {
    recorder->before_frame(dt);
    engine.frame(dt);
    recorder->after_frame();
  };
  int rc = 0;
  if (opt.autoplay) {
    // A soak run stopped from outside ends its mission as interrupted and prints its
    // summary instead of dying without one.
    platform::catch_quit_signals();
    harness::Bot bot(engine, opt.fps, std::cout);
    if (recorder) bot.set_frame_runner(recorded_frame);
    rc = bot.run(opt.missions_from, opt.missions_to);
  } else if (opt.script) {
    harness::PlayScript script(engine, opt.fps, std::cout);
    if (recorder) script.set_frame_runner(recorded_frame);
    rc = script.run_file(*opt.script);
  } else {
    long frames = opt.frames.value_or(600);
    const double dt = 1.0 / opt.fps;
    for (long i = 0; i < frames && !engine.quit_requested(); ++i) {
      if (recorder) {
        recorded_frame(dt);
      } else {
        engine.frame(dt);
      }
    }
  }
  if (recorder) recorder->finish();
  if (!opt.autoplay && !opt.script) {
    std::cout << "played " << engine.frame_count() << " frames headless; scene "
              << (engine.scene() ? engine.scene()->name() : "(none)") << std::endl;
  }
  if (opt.audio_out && rc != 2 && !write_audio(engine, *opt.audio_out)) rc = 1;
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  harness::ParseResult parsed = harness::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "tarvosh: %s\n", parsed.error.c_str());
    return 2;
  }
  const harness::Options& opt = parsed.options;
  if (opt.help) {
    std::cout << harness::usage();
    return 0;
  }
  if (opt.version) {
    std::cout << "tarvosh " << TARVOSH_VERSION << "\n";
    return 0;
  }
  if (opt.script_words) {
    std::cout << harness::PlayScript::usage();
    return 0;
  }

  platform::set_asset_dir(opt.asset_dir);
  if (opt.check) return harness::run_check(std::cout);

  if (opt.log_file) platform::log::copy_to_file(*opt.log_file);
  // A file that a scene or template names and that is missing or not JSON would stop a
  // mission half way; found here, before the preference file is even opened.
  {
    platform::InstallFiles files = platform::check_install_files(platform::scene_list());
    if (!files.problems.empty()) {
      for (const auto& p : files.problems) std::fprintf(stderr, "tarvosh: %s\n", p.c_str());
      std::fprintf(stderr,
                   "tarvosh: the install is broken (%zu %s); nothing was started. "
                   "tarvosh --check lists every problem\n",
                   files.problems.size(), files.problems.size() == 1 ? "problem" : "problems");
      return 2;
    }
  }
  // A recording names its seed, so one is chosen here when none was given.
  const std::uint64_t seed = opt.seed ? *opt.seed : (opt.record ? harness::clock_seed() : 0);
  if (opt.seed || opt.record) platform::random().seed(seed);

  bool headless = opt.headless;
  if (!headless && !app::display_available()) {
    if (opt.screenshot) {
      std::fprintf(stderr, "tarvosh: no display found; --screenshot needs one (try xvfb-run)\n");
      return 1;
    }
    std::cout << (opt.script ? "tarvosh: no display found; playing the script headless instead"
                             : "tarvosh: no display found; playing 600 frames headless instead")
              << std::endl;
    headless = true;
  }

  app::StartOptions start;
  start.asset_dir = opt.asset_dir;
  start.settings = opt.settings;
  start.prefs = opt.prefs;
  start.record = opt.record;
  start.seed = seed;
  if (!headless) {
    start.window = app::WindowStart{};
    platform::render::WindowDef& def = start.window->def;
    def.width = opt.width;
    def.height = opt.height;
    def.fullscreen = opt.fullscreen;
    // Scripted runs go as fast as they can; each frame is fixed time.
    def.vsync = !opt.screenshot && !opt.script;
    if (opt.view_scale_pct) start.window->view_scale = *opt.view_scale_pct / 100.0f;
  }
  const std::unique_ptr<app::Game> game = app::start_game(start);
  if (!game->started()) {
    say_why_not(*game, opt);
    return game->exit_code();
  }
  if (!headless) return app::run_window(*game, opt);
  return play_headless(*game, opt);
}
