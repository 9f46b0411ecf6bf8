// The desktop front end: a window that draws the scene and feeds input to the engine.
#pragma once

#include <cstdint>

#include "harness/options.h"

namespace platform {
class Engine;
}

namespace app {

// Whether a window can be opened here (a display is reachable).
bool display_available();
// Loads the first scene of the list. When it is broken: one line on stderr (its first
// problem), nothing started, false (the caller exits with code 2).
bool load_first_scene(platform::Engine& engine);
// Plays in a window until the player quits; returns the exit code. A play script runs in
// the window with real frames first; with a screenshot asked for, the run ends with it.
// With --record, the game is written to that file as it is played, from `seed`.
int run_window(platform::Engine& engine, const harness::Options& options, std::uint64_t seed);

}  // namespace app
