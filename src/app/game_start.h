// The one start-up of both front ends, the desktop's (main.cpp) and the browser's
// (web_main.cpp): the asset folder, the settings, the preference store, the engine, then for a
// window the window, its drawing, its sound and its front end, and last the first scene (or a
// recording that starts from it). The parts are made in that order and in one place, so the
// two programs cannot drift apart; what differs between them comes in as StartOptions, and
// their loops (the desktop's blocking one, headless runs, the browser's frame callback) stay
// their own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/window_frames.h"
#include "harness/recorder.h"
#include "platform/core/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/services/prefs.h"

namespace app {

// A window to play in.
struct WindowStart {
  render::WindowDef def;  // its title is the product's, whatever it says here
  // The game's icon on the window: a desktop's title bar and task list show it; a page has
  // its own icons.
  bool icon = true;
  // The 3D view's share of the window's resolution, fixed from the start.
  std::optional<float> view_scale;
};

struct StartOptions {
  std::filesystem::path asset_dir;    // empty: the folder already in use
  std::filesystem::path navmesh_dir;  // the baked navigation meshes; empty: the default
  std::filesystem::path settings;
  std::filesystem::path prefs;
  std::optional<WindowStart> window;  // none: headless (no window, no sound device)
  // Writes the game as a play script to this file as it is played, from `seed`.
  std::optional<std::filesystem::path> record;
  std::uint64_t seed = 0;
  // A broken first scene in one line (Game::problem) and the first scene's own log kept off
  // the terminal while it loads; false: its log goes out as it loads, as everywhere else.
  bool first_scene_in_one_line = true;
};

// Where a start stopped.
enum class StartFailure {
  None,
  PrefsInUse,        // another copy of the game holds the preference file
  NoWindow,          // the window (or canvas) could not be opened
  NoDrawing,         // the graphics driver cannot run the shaders
  CannotRecord,      // the recording's file cannot be written
  FirstSceneBroken,  // the first scene did not load
};

// What a run lives on, made by start_game in the order of its fields and taken down the
// other way round: the sound device closed first, the preference store last (and no longer
// the game's before it goes). A start that stopped keeps the parts it made.
struct Game {
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game();

  std::unique_ptr<platform::Prefs> prefs;
  std::unique_ptr<platform::Engine> engine;
  std::unique_ptr<render::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  bool sound_open = false;
  std::unique_ptr<FrontEnd> front;
  std::unique_ptr<harness::Recorder> recorder;

  StartFailure failure = StartFailure::None;
  // A broken first scene loaded in one line: its name and first problem, and how many more
  // problems the load had.
  std::string problem;
  std::size_t more_problems = 0;

  bool started() const { return failure == StartFailure::None; }
  // What the program exits with when the start stopped: 2 for a store in use or a broken
  // first scene (the install or the data), 1 for the machine (window, drawing, a file to
  // write); 0 when it started.
  int exit_code() const;
};

// Never null; Game::failure says whether the start went through.
std::unique_ptr<Game> start_game(const StartOptions& options);

}  // namespace app
