// The desktop front end: whether there is a display, and the window's loop.
#pragma once

#include "harness/options.h"

namespace app {

struct Game;

// Whether a window can be opened here (a display is reachable).
bool display_available();
// Plays a game started with a window (app/game_start.h) until the player quits; returns the
// exit code. A play script runs in the window with real frames first; with a screenshot asked
// for, the run ends with it. A recording the start began is finished at the end.
int run_window(Game& game, const harness::Options& options);

}  // namespace app
