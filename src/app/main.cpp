// `tarvosh`: parses the command line, sets up the engine, the preference store and the
// settings, then plays in a window, headless for N frames, or headless from a play script.

// Where SDL starts the program itself (its Android activity), this header renames main to
// SDL_main; on the desktop it changes nothing.
#include <SDL_main.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/front_end.h"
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
#include "platform/core/settings.h"
#include "platform/services/prefs.h"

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
  platform::settings().load(opt.settings);

  platform::Prefs prefs(opt.prefs);
  if (prefs.mode() == platform::Prefs::Mode::InUse) {
    // Two copies on one file would each save over what the other earned.
    std::fprintf(stderr, "tarvosh: the preference file %s is in use by another copy of the game\n",
                 opt.prefs.string().c_str());
    return 2;
  }
  platform::install_prefs(&prefs);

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

  int rc = 0;
  {
    platform::Engine engine;
    if (headless) {
      std::unique_ptr<harness::Recorder> recorder;
      bool started = true;
      if (opt.record) {
        recorder = std::make_unique<harness::Recorder>(engine, *opt.record, seed);
        if (!recorder->ok()) {
          std::fprintf(stderr, "tarvosh: cannot write %s\n", opt.record->string().c_str());
          return 1;
        }
        recorder->start("MainMenu");
        started = engine.scene() != nullptr;  // a broken first scene leaves none
      } else {
        started = app::load_first_scene(engine);
      }
      if (!started) {
        rc = 2;
      } else if (opt.autoplay) {
        // A soak run stopped from outside ends its mission as interrupted and prints its
        // summary instead of dying without one.
        platform::catch_quit_signals();
        harness::Bot bot(engine, opt.fps, std::cout);
        if (recorder) {
          bot.set_frame_runner([&](double dt) {
            recorder->before_frame(dt);
            engine.frame(dt);
            recorder->after_frame();
          });
        }
        rc = bot.run(opt.missions_from, opt.missions_to);
        if (recorder) recorder->finish();
      } else if (opt.script) {
        harness::PlayScript script(engine, opt.fps, std::cout);
        if (recorder) {
          script.set_frame_runner([&](double dt) {
            recorder->before_frame(dt);
            engine.frame(dt);
            recorder->after_frame();
          });
        }
        rc = script.run_file(*opt.script);
        if (recorder) recorder->finish();
      } else {
        long frames = opt.frames.value_or(600);
        const double dt = 1.0 / opt.fps;
        for (long i = 0; i < frames && !engine.quit_requested(); ++i) {
          if (recorder) recorder->before_frame(dt);
          engine.frame(dt);
          if (recorder) recorder->after_frame();
        }
        if (recorder) recorder->finish();
        std::cout << "played " << engine.frame_count() << " frames headless; scene "
                  << (engine.scene() ? engine.scene()->name() : "(none)") << std::endl;
      }
      if (opt.audio_out && rc != 2 && !write_audio(engine, *opt.audio_out)) rc = 1;
    } else {
      rc = app::run_window(engine, opt, seed);
    }
  }
  platform::install_prefs(nullptr);
  return rc;
}
