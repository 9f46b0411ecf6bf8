// The local test server: one thread polling the listening socket, the open connections and
// a pipe that says "stop". Each connection is answered once and closed, except /hang, which
// is kept open and silent until the client gives up or the server stops.
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace test_support {
namespace {

// Serves canned HTTP replies over loopback sockets from one background thread. The constructor
// binds and listens before it starts that thread, so a client can connect as soon as the object
// exists. The destructor writes a byte to the pipe, joins the thread and then closes the
// descriptors. The connection list belongs to the serving thread alone, while the request counts
// are shared with callers under the mutex.
int bound_loopback_socket(int& port) {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("test server: no socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port; getsockname below reads back which one it chose.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    throw std::runtime_error("test server: cannot bind 127.0.0.1");
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a write to a closed
// connection into an error return instead of a SIGPIPE, which would end the whole process.
void send_all(int fd, const std::string& data) {
  std::size_t sent = 0;
  while (sent < data.size()) {
    ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;  // the client went away, which is what a short read does
    sent += static_cast<std::size_t>(n);
  }
}

// `extra` is spliced in between header lines, so it must be empty or end in \r\n.
std::string response(int status, const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 " + std::to_string(status) + " Test\r\nContent-Type: text/html\r\n" + extra +
         "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string marker_page() {
  return std::string(kMarker) + "<html><head><title>Tarvosh probe page</title></head></html>\n";
}

// Copying a Connection copies only the descriptor number, so serve() has to close each one exactly
// once: when it drops the connection, or after its loop.
struct Connection {
  int fd;
  std::string request;
  bool hanging = false;
};

}  // namespace

LocalHttpServer::LocalHttpServer() {
  listen_fd_ = bound_loopback_socket(port_);
  if (::listen(listen_fd_, 64) != 0 || ::pipe2(wake_pipe_, O_CLOEXEC) != 0) {
    ::close(listen_fd_);
    throw std::runtime_error("test server: cannot listen");
  }
  // Started last, because serve() uses the listening socket and the pipe straight away.
  thread_ = std::thread([this] { serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  char c = 'x';
  (void)!::write(wake_pipe_[1], &c, 1);
  // The descriptors may be closed only after the join, since the thread polls them until it sees
  // the stop byte.
  thread_.join();
  ::close(listen_fd_);
  ::close(wake_pipe_[0]);
  ::close(wake_pipe_[1]);
}

std::string LocalHttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Matches the request target exactly, any query string included. serve() counts a request before
// replying, so a client holding its answer finds it counted here.
int LocalHttpServer::requests(std::string_view path) const {
  std::lock_guard lock(mutex_);
  auto it = counts_.find(path);
  return it == counts_.end() ? 0 : it->second;
}

// The poll set is rebuilt on every pass: slot 0 is the pipe, slot 1 the listener, and connection i
// sits in slot i + 2.
void LocalHttpServer::serve() {
  std::vector<Connection> connections;
  for (;;) {
    std::vector<pollfd> fds;
    fds.push_back({wake_pipe_[0], POLLIN, 0});
    fds.push_back({listen_fd_, POLLIN, 0});
    for (const auto& c : connections) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0) continue;
    if (fds[0].revents != 0) break;
    std::vector<Connection> open;
    for (std::size_t i = 0; i < connections.size(); ++i) {
      Connection& c = connections[i];
      const short ev = fds[i + 2].revents;
      bool keep = true;
      // Hang-ups and errors also go through recv, whose result of 0 or less closes the connection.
      if (ev & (POLLIN | POLLHUP | POLLERR)) {
        char buf[2048];
        ssize_t n = ::recv(c.fd, buf, sizeof buf, 0);
        if (n <= 0) {
          keep = false;  // the client closed (a probe that gave up on /hang) or failed
        } else if (!c.hanging) {
          c.request.append(buf, static_cast<std::size_t>(n));
          // A request may arrive in pieces, so nothing is answered until the blank line that ends
          // the headers.
          if (c.request.find("\r\n\r\n") != std::string::npos) {
            // "GET /path HTTP/1.1"
            const auto sp1 = c.request.find(' ');
            const auto sp2 = c.request.find(' ', sp1 + 1);
            // For "GET /page HTTP/1.1" the spaces are at 3 and 9, giving substr(4, 5), "/page".
            std::string path = sp1 == std::string::npos || sp2 == std::string::npos
                                   ? "/"
                                   : c.request.substr(sp1 + 1, sp2 - sp1 - 1);
            {
              std::lock_guard lock(mutex_);
              ++counts_[path];
            }
            if (path == "/hang") {
              c.hanging = true;
            } else {
              std::string reply;
              if (path == "/page") {
                reply = response(200, marker_page());
              } else if (path == "/plain") {
                reply = response(200, "Reachable, but not the page the probe looks for.\n");
              } else if (path == "/late") {
                reply = response(200, std::string(100, ' ') + marker_page());
              } else if (path == "/big") {
                reply = response(200, marker_page() + std::string(1 << 20, 'x'));
              } else if (path.rfind("/status/", 0) == 0) {
                // Skips the 8 characters of "/status/". Text that is not a number gives 0 and so
                // becomes 400, as does 700.
                int status = std::atoi(path.c_str() + 8);
                if (status < 100 || status > 599) status = 400;
                const bool moved = status >= 300 && status < 400;
                reply = response(status, marker_page(), moved ? "Location: /page\r\n" : "");
              } else {
                reply = response(404, "not here\n");
              }
              send_all(c.fd, reply);
              keep = false;
            }
          }
        }
      }
      if (keep) {
        open.push_back(c);
      } else {
        ::close(c.fd);
      }
    }
    // Accepted after the loop because a new connection has no slot in this pass's poll set; it is
    // first polled on the next pass.
    if (fds[1].revents & POLLIN) {
      int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) open.push_back({fd, {}, false});
    }
    connections.swap(open);
  }
  for (const auto& c : connections) ::close(c.fd);
}

RefusedPort::RefusedPort() {
  // Bound (so no one else takes the port) but never listening: a connect gets a reset.
  fd_ = bound_loopback_socket(port_);
}

RefusedPort::~RefusedPort() {
  ::close(fd_);
}

std::string RefusedPort::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

}  // namespace test_support
