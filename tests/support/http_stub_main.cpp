// `tarvosh_http_stub`: the local test server as a program, for play scripts that need one.
// Prints "port N" (the server) and "refused M" (a port that refuses connections), then
// serves until it is told to stop (SIGTERM, SIGINT) or the process that started it is gone,
// so a runner killed half-way leaves nothing listening.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <iostream>

#include "support/local_http_server.h"

namespace {
volatile std::sig_atomic_t g_stop = 0;
void on_signal(int) {
  g_stop = 1;
}
}  // namespace

int main() {
  std::signal(SIGTERM, on_signal);
  std::signal(SIGINT, on_signal);
  const pid_t parent = ::getppid();
  test_support::LocalHttpServer server;
  test_support::RefusedPort refused;
  std::cout << "port " << server.port() << "\nrefused " << refused.port() << std::endl;
  while (g_stop == 0 && ::getppid() == parent) ::poll(nullptr, 0, 200);
  return 0;
}
