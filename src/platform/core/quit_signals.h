// A run without a window ended from outside (SIGTERM, SIGINT from Ctrl-C, SIGHUP when its
// terminal goes) as a request, not a kill: the run sees it between frames, says what it was
// doing and exits cleanly. A second signal ends the process at once, as without this.
// In a window SDL turns these signals into its quit event instead. Leans on <csignal>.
#pragma once

namespace platform {

// Installs the handlers (once; later calls do nothing).
void catch_quit_signals();
// Whether one of those signals has come since catch_quit_signals().
bool quit_signal_received();

}  // namespace platform
