// The handlers only set a flag (all a signal handler may safely do) and give the signal its
// default action back, so a second one is not caught.
#include "platform/core/quit_signals.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace platform {
namespace {

volatile std::sig_atomic_t g_received = 0;

extern "C" void on_quit_signal(int) {
  g_received = 1;
}

}  // namespace

void catch_quit_signals() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
    // One ignored by whoever started us (nohup, a background job) stays ignored.
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = &on_quit_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(sig, &action, nullptr);
  }
}

bool quit_signal_received() {
  return g_received != 0;
}

}  // namespace platform
