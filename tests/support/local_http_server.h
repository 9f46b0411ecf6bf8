// A tiny HTTP/1.1 server on 127.0.0.1 for the connectivity tests, on a port of its own
// (the system picks a free one), served from its own thread. The pages it knows:
//
//   /page          200, an HTML page starting with kMarker
//   /plain         200, a text without the marker
//   /late          200, the marker only after the first 80 characters
//   /big           200, kMarker and then a megabyte of filler
//   /status/N      status N (100..599) with the marker page as body; 3xx adds Location: /page
//   /hang          reads the request and never answers (until the server stops)
//   anything else  404
//
// RefusedPort is a port on 127.0.0.1 held bound but never listening: connecting to it is
// refused at once. Also run as the `tarvosh_http_stub` program for the play scripts.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace test_support {

inline constexpr std::string_view kMarker = "<!doctype html>";

class LocalHttpServer {
 public:
  LocalHttpServer();  // throws std::runtime_error when no socket can be had
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  std::string url(std::string_view path) const;
  // How many requests asked for this path so far.
  int requests(std::string_view path) const;

 private:
  void serve();

  int listen_fd_ = -1;
  int wake_pipe_[2] = {-1, -1};
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::map<std::string, int, std::less<>> counts_;
};

class RefusedPort {
 public:
  RefusedPort();
  ~RefusedPort();
  RefusedPort(const RefusedPort&) = delete;
  RefusedPort& operator=(const RefusedPort&) = delete;
  int port() const { return port_; }
  std::string url(std::string_view path) const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

}  // namespace test_support
