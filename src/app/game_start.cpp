// The one start-up of both front ends (see game_start.h).
// Leans on platform/core (settings, assets, log, engine), platform/services/prefs, the
// window and renderer of platform/render, the SDL sound device and the harness's recorder.
#include "app/game_start.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "feedback/pictures.h"
#include "platform/audio/audio_sdl.h"
#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/navigation/baked_navmesh.h"
#include "platform/services/ads_sdk.h"
#include "state/product.h"

namespace app {
namespace {

// Loads the first scene of the list quietly: a broken one is its first problem in one line,
// not a screenful of log.
bool load_first_scene_in_one_line(Game& game) {
  const std::string& first = platform::scene_list().front();
  platform::log::set_echo(false);
  const std::size_t before = platform::log::lines().size();
  const bool ok = game.engine->load_scene_now(first);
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
  game.problem = "the first scene '" + first + "' is broken: " + first_problem;
  game.more_problems = problems > 1 ? problems - 1 : 0;
  return false;
}

bool open_window(Game& game, const WindowStart& start) {
#if defined(__GLIBC__)
  // Mesa's software renderer allocates and frees large buffers every frame. With glibc's
  // defaults each of them is a fresh mmap and the freed heap is trimmed straight back, so
  // every frame pays for page faults; keeping that memory cut the main thread from 24 ms to
  // 8 ms a frame under Xvfb. The cost is memory the process holds on to, which a game does.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);  // glibc's largest allowed value on 64-bit
#endif
  render::WindowDef def = start.def;
  def.title = std::string(state::kProductTitle);
  game.window = render::Window::open(def);
  if (!game.window) {
    game.failure = StartFailure::NoWindow;
    return false;
  }
  if (start.icon) game.window->set_icon(feedback::paint_app_icon(64));
  game.renderer = std::make_unique<render::Renderer>(*game.window);
  if (!game.renderer->ok()) {
    game.failure = StartFailure::NoDrawing;
    return false;
  }
  platform::open_sdl_audio();
  game.sound_open = true;
  // A window is a device with adverts to show: the local ad network fills requests.
  platform::ad_network::set_fill(true);
  if (start.view_scale) game.renderer->set_view_scale(*start.view_scale);
  game.front = std::make_unique<FrontEnd>(*game.engine, *game.window, *game.renderer);
  return true;
}

}  // namespace

Game::~Game() {
  if (sound_open) platform::close_sdl_audio();
  recorder.reset();
  front.reset();
  renderer.reset();
  window.reset();
  engine.reset();
  if (prefs != nullptr && failure != StartFailure::PrefsInUse) platform::install_prefs(nullptr);
  prefs.reset();
}

int Game::exit_code() const {
  switch (failure) {
    case StartFailure::None:
      return 0;
    case StartFailure::PrefsInUse:
    case StartFailure::FirstSceneBroken:
      return 2;
    case StartFailure::NoWindow:
    case StartFailure::NoDrawing:
    case StartFailure::CannotRecord:
      return 1;
  }
  return 1;
}

std::unique_ptr<Game> start_game(const StartOptions& options) {
  auto game = std::make_unique<Game>();
  if (!options.asset_dir.empty()) platform::set_asset_dir(options.asset_dir);
  if (!options.navmesh_dir.empty()) platform::set_navmesh_dir(options.navmesh_dir);
  platform::settings().load(options.settings);

  game->prefs = std::make_unique<platform::Prefs>(options.prefs);
  if (game->prefs->mode() == platform::Prefs::Mode::InUse) {
    // Two copies on one file would each save over what the other earned.
    game->failure = StartFailure::PrefsInUse;
    return game;
  }
  platform::install_prefs(game->prefs.get());
  game->engine = std::make_unique<platform::Engine>();
  if (options.window && !open_window(*game, *options.window)) return game;

  if (options.record) {
    game->recorder =
        std::make_unique<harness::Recorder>(*game->engine, *options.record, options.seed);
    if (!game->recorder->ok()) {
      game->failure = StartFailure::CannotRecord;
      return game;
    }
    game->recorder->start(platform::scene_list().front());
    if (game->front) game->front->set_recorder(game->recorder.get());
    if (game->engine->scene() == nullptr) {  // a broken first scene leaves none
      game->failure = StartFailure::FirstSceneBroken;
      return game;
    }
  } else if (options.first_scene_in_one_line
                 ? !load_first_scene_in_one_line(*game)
                 : !game->engine->load_scene_now(platform::scene_list().front())) {
    game->failure = StartFailure::FirstSceneBroken;
    return game;
  }
  // A window starts with the focus; a headless run never has one to lose.
  if (game->window) game->engine->post_focus(true);
  return game;
}

}  // namespace app
