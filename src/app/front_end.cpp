// The desktop front end. Until the window lands, it reports that no window can be opened,
// so the program plays headless and says so.
#include "app/front_end.h"

#include "platform/engine.h"

namespace app {

bool display_available() { return false; }

int run_window(platform::Engine& engine, const Options& options) {
  engine.load_scene_now("MainMenu");
  const double dt = 1.0 / options.fps;
  for (int i = 0; i < 600 && !engine.quit_requested(); ++i) engine.frame(dt);
  return 0;
}

}  // namespace app
