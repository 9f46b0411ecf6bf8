// `tarvosh`: parses the command line, sets up the engine, the preference store and the
// settings, then plays in a window, headless for N frames, or headless from a play script.

// Where SDL starts the program itself (its Android activity), this header renames main to
// SDL_main; on the desktop it changes nothing.
#include <SDL_main.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/front_end.h"
#include "harness/options.h"
#include "harness/play_script.h"
#include "platform/core/assets.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/settings.h"
#include "platform/services/prefs.h"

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

  platform::set_asset_dir(opt.asset_dir);
  if (opt.log_file) platform::log::copy_to_file(*opt.log_file);
  if (opt.seed) platform::random().seed(*opt.seed);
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
      engine.load_scene_now("MainMenu");
      if (opt.script) {
        harness::PlayScript script(engine, opt.fps, std::cout);
        rc = script.run_file(*opt.script);
      } else {
        long frames = opt.frames.value_or(600);
        const double dt = 1.0 / opt.fps;
        for (long i = 0; i < frames && !engine.quit_requested(); ++i) engine.frame(dt);
        std::cout << "played " << engine.frame_count() << " frames headless; scene "
                  << (engine.scene() ? engine.scene()->name() : "(none)") << std::endl;
      }
    } else {
      rc = app::run_window(engine, opt);
    }
  }
  platform::install_prefs(nullptr);
  return rc;
}
