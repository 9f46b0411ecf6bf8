// The browser's front end (the WebAssembly build): the same game as the desktop window, with
// the frame loop handed to the browser (emscripten_set_main_loop) instead of a loop that
// blocks, the assets preloaded at /assets and the preference store at /save, a folder backed
// by IndexedDB that the page mounts and reads back before main runs (src/app/web_page.html).
// Started as the desktop is (app/game_start.h: settings, store, engine, canvas, sound, the
// first scene); leans on app/window_frames.h for the frames, Emscripten's html5 API for the
// page's size.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_start.h"
#include "app/window_frames.h"
#include "harness/play_script.h"
#include "localization/Localization.h"
#include "menus/PauseMenuBehaviour.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/readout.h"
#include "platform/core/scene.h"
#include "platform/render/view_scale.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/prefs.h"
#include "state/saved_keys.h"

namespace {

namespace render = platform::render;

constexpr const char* kPrefsPath = "/save/prefs.sqlite3";
// The game plays 60 frames a second whatever the display: the carpet moves a fixed distance
// every frame, so a 120 Hz phone must not fly it twice as fast.
constexpr double kFramePeriod = 1.0 / 60;
// The scene every map is loaded from.
constexpr const char* kLoadingScene = "LoadingScene";

struct WebGame {
  // Null until the start has run; kept when it stopped (the page may still ask the store
  // which language to speak).
  std::unique_ptr<app::Game> parts;
  platform::Engine* engine = nullptr;
  app::FrontEnd* front = nullptr;
  // The 3D view's resolution, chosen from when the frames come: WebGL cannot wait for its
  // drawing to finish, but a frame the browser brings late shows it was still busy.
  render::ViewScaler scaler{kFramePeriod};
  double last = 0;     // seconds, the last game frame
  double started = 0;  // seconds, main's start
  bool first_frame_told = false;
  // The page is hidden (another tab, the phone's home screen) or held upright: the game
  // holds still, frames and sound stopped, until it is shown and turned again.
  bool hidden = false;
  bool upright = false;
  bool quit_told = false;
  // The maps' data (the page's second package) is in the file system.
  bool rest_arrived = false;
  bool rest_waiting = false;
};

WebGame* g_game = nullptr;

void tell_page(const char* what, double value) {
  EM_ASM(
      {
        if (Module.tarvoshEvent) Module.tarvoshEvent(UTF8ToString($0), $1);
      },
      what, value);
}

// The page's size in CSS pixels: the window fills it.
void page_size(int& width, int& height) {
  double w = 0, h = 0;
  if (emscripten_get_element_css_size("#canvas", &w, &h) != EMSCRIPTEN_RESULT_SUCCESS || w < 1 ||
      h < 1) {
    w = 412;
    h = 915;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
}

void one_frame(void* arg) {
  auto& game = *static_cast<WebGame*>(arg);
  const double now = emscripten_get_now() / 1000.0;
  // The browser calls at the display's rate; a game frame is due every 1/60 s (a little
  // early counts, so a 60 Hz display gets every one of its frames).
  if (now - game.last < kFramePeriod * 0.9) return;
  // A map cannot start before its theme and figures are here: its loading screen stays, as
  // drawn by its first frame, until the page's second package has come.
  if (!game.rest_arrived && game.engine->scene() != nullptr &&
      game.engine->scene()->name() == kLoadingScene) {
    if (game.rest_waiting) {
      game.last = now;
      return;
    }
    game.rest_waiting = true;
    tell_page("waiting-rest", 0);
  }
  const double interval = now - game.last;
  const double dt = std::clamp(interval, 0.0, 0.1);
  game.last = now;
  game.front->frame(dt);
  game.scaler.frame_came(interval, emscripten_get_now() / 1000.0 - now);
  game.parts->renderer->set_view_scale(game.scaler.scale());
  if (!game.first_frame_told) {
    game.first_frame_told = true;
    tell_page("first-frame", now - game.started);
  }
  // Exit in a page: a script cannot close its tab, so the page says it is safe to, and
  // the game stops here (its saves are all committed by now).
  if (game.engine->quit_requested() && !game.quit_told) {
    game.quit_told = true;
    emscripten_pause_main_loop();
    tell_page("quit", 0);
  }
}

// A mission running when the page goes away comes back to its pause menu, as if the back
// key had been pressed: the player returns to a stopped game, not to one that ran on.
void pause_mission(WebGame& game) {
  platform::Scene* scene = game.engine->scene();
  if (scene == nullptr) return;
  bool running = false;
  scene->for_each([&](platform::GameObject& o) {
    const auto* menu = o.get_component<menus::PauseMenuBehaviour>();
    if (menu != nullptr && o.active_in_hierarchy() && !menu->is_paused &&
        game.engine->time_scale() != 0.0f) {
      running = true;
    }
  });
  if (running) game.front->press_back();
}

// Hidden or upright: the frame loop stops (the browser's timer too) and the game hears it
// lost the focus; the page suspends the sound. Both over: it goes on where it stood.
void hold(WebGame& game, bool hidden, bool upright) {
  const bool was = game.hidden || game.upright;
  game.hidden = hidden;
  game.upright = upright;
  const bool now = hidden || upright;
  if (now == was || game.quit_told) return;
  if (now) {
    pause_mission(game);
    game.engine->post_focus(false);
    emscripten_pause_main_loop();
  } else {
    game.engine->post_focus(true);
    game.last = emscripten_get_now() / 1000.0 - kFramePeriod;
    emscripten_resume_main_loop();
  }
}

}  // namespace

// Read by the page's tests and the browser's console, as play scripts' `dump` reads the
// game: what an object shows (its position, where it is drawn on the page, what the readouts
// know of it), the diamonds saved and the advert on screen. "" names the scene alone.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarvosh_look(const char* path) {
  static std::string out;
  nlohmann::json j;
  if (g_game == nullptr || g_game->front == nullptr || g_game->engine->scene() == nullptr) {
    j["scene"] = nullptr;
  } else {
    platform::Scene& scene = *g_game->engine->scene();
    j["scene"] = scene.name();
    j["frame"] = g_game->engine->frame_count();
    j["time"] = g_game->engine->time();
    j["time_scale"] = g_game->engine->time_scale();
    j["focused"] = g_game->engine->has_focus();
    j["view_scale"] = g_game->parts->renderer->view_scale();
    if (path != nullptr && *path != '\0') {
      platform::GameObject* o = scene.find(path);
      if (o == nullptr) o = scene.find_path(path);
      if (o == nullptr) {
        j["found"] = false;
      } else {
        j["found"] = true;
        const platform::Vec3 p = o->position();
        j["position"] = {p.x, p.y, p.z};
        const platform::Vec3 f = o->forward();
        j["forward"] = {f.x, f.y, f.z};
        j["active"] = o->active_in_hierarchy();
        if (auto r = g_game->front->window_rect(o)) j["rect"] = {r->x, r->y, r->w, r->h};
        nlohmann::json props = nlohmann::json::object();
        platform::read_out(*o, props);
        j["props"] = props;
      }
    }
    j["diamonds"] = platform::prefs().get_int(state::keys::kDiamondCount, 0);
    const auto ad = platform::ad_network::overlay();
    if (ad.showing != platform::ad_network::Showing::Nothing) {
      const auto r = g_game->front->window_rect(nullptr);
      j["advert"] = {{"video", ad.showing == platform::ad_network::Showing::RewardedVideo},
                     {"close_offered", ad.close_offered},
                     {"watched", ad.watched},
                     {"close", {r->x, r->y, r->w, r->h}}};
    }
  }
  out = j.dump();
  return out.c_str();
}

// Plays a play script (its lines in one text) on the running game, headless inside one call,
// and returns what the interpreter printed: the same words and checks as `tarvosh --script`.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarvosh_script(const char* text, int drawn) {
  static std::string out;
  if (g_game == nullptr || g_game->front == nullptr) return "the game has not started\n";
  std::ostringstream printed;
  std::vector<std::string> lines;
  std::istringstream in(text != nullptr ? text : "");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  harness::PlayScript script(*g_game->engine, 60, printed);
  if (drawn) script.set_frame_runner([](double dt) { g_game->front->frame(dt); });
  const int rc = script.run_lines(lines);
  printed << "exit " << rc << "\n";
  out = printed.str();
  return out.c_str();
}

// What the page tells the game: "hidden" / "shown" (the page's visibility), "upright" /
// "level" (the window taller than wide, or not), "back" (the browser's back gesture, the
// game's back key). Anything else is ignored.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvosh_page(const char* what) {
  if (g_game == nullptr || g_game->front == nullptr || what == nullptr) return;
  const std::string w = what;
  WebGame& game = *g_game;
  if (w == "hidden" || w == "shown") hold(game, w == "hidden", game.upright);
  if (w == "upright" || w == "level") hold(game, game.hidden, w == "upright");
  if (w == "back") game.front->press_back();
}

// The page's own text box, for a phone's on-screen keyboard: what it typed, a backspace,
// the keyboard closed.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvosh_type(const char* utf8) {
  if (g_game != nullptr && g_game->front != nullptr && utf8 != nullptr) {
    g_game->front->type_text(utf8);
  }
}
extern "C" EMSCRIPTEN_KEEPALIVE void tarvosh_type_key(int key) {
  if (g_game == nullptr || g_game->front == nullptr) return;
  if (key == 8) g_game->front->type_backspace();
  if (key == 13) g_game->front->end_typing();
}

// The page's second package (the maps' themes, the missions' figures) is in the file system.
extern "C" EMSCRIPTEN_KEEPALIVE void tarvosh_rest_arrived() {
  if (g_game != nullptr) g_game->rest_arrived = true;
}

// The player's language code ("ENG" until one is chosen): the page's own lines follow it.
// "" before the store is open (the page keeps what it knew from the last visit).
extern "C" EMSCRIPTEN_KEEPALIVE const char* tarvosh_language() {
  static std::string code;
  code = g_game != nullptr && g_game->parts != nullptr && g_game->parts->prefs != nullptr
             ? localization::saved_code()
             : "";
  return code.c_str();
}

// Why the start stopped, for the console.
static const char* why_not_started(app::StartFailure failure) {
  switch (failure) {
    case app::StartFailure::None:
      break;
    case app::StartFailure::PrefsInUse:
      return "the preference store is in use by another copy of the game";
    case app::StartFailure::NoWindow:
      return "cannot open a WebGL 2 canvas (the log says why)";
    case app::StartFailure::NoDrawing:
      return "this browser cannot run our OpenGL ES 3.0 shaders";
    case app::StartFailure::CannotRecord:
      return "cannot write the recording";
    case app::StartFailure::FirstSceneBroken:
      return "the first scene is broken";
  }
  return "it did not start";
}

// main's failures: the page says so instead of "Loading" (the console has the log).
static int failed(int code, const char* why) {
  std::fprintf(stderr, "tarvosh: %s\n", why);
  tell_page("failed", code);
  return code;
}

int main() {
  auto* game = new WebGame;  // lives as long as the page: the browser owns the loop
  g_game = game;
  game->started = emscripten_get_now() / 1000.0;
  app::StartOptions start;
  start.asset_dir = "/assets";
  start.navmesh_dir = "/assets/navmesh";
  start.settings = "/assets/settings.json";
  start.prefs = kPrefsPath;
  start.window = app::WindowStart{};
  page_size(start.window->def.width, start.window->def.height);
  start.window->icon = false;
  // The page's console keeps the first scene's log as it loads.
  start.first_scene_in_one_line = false;
  game->parts = app::start_game(start);
  game->engine = game->parts->engine.get();
  game->front = game->parts->front.get();
  if (!game->parts->started()) {
    return failed(game->parts->exit_code(), why_not_started(game->parts->failure));
  }
  // A field taking the keyboard: the page focuses its own text box over it, which opens a
  // phone's on-screen keyboard (a canvas cannot).
  game->front->on_typing = [](bool on, render::Rect r) {
    EM_ASM(
        {
          if (Module.tarvoshTyping) Module.tarvoshTyping($0, $1, $2, $3, $4);
        },
        on ? 1 : 0, r.x, r.y, r.w, r.h);
  };
  game->last = emscripten_get_now() / 1000.0 - kFramePeriod;
  // main returns; the runtime stays and the browser calls one_frame at every display frame.
  emscripten_set_main_loop_arg(one_frame, game, 0, 0);
  return 0;
}
