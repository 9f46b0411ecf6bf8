// HTTP GET off the game thread: requests run on one worker thread (libcurl's multi
// interface, several at once), each bounded by its own time-out and reading no more of the
// body than it asks for; the game thread collects each answer by its ticket when it polls.
// Only http:// and https:// addresses are fetched, and redirects are never followed.
// Leans on libcurl.
//
//   HttpTicket t = http_client().get({.url = url, .timeout_seconds = 3, .max_body_bytes = 80});
//   ... every frame: if (auto answer = http_client().take(t)) use(*answer);
//   ... when the caller goes away first: http_client().cancel(t);
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct HttpGet {
  std::string url;
  double timeout_seconds = 3.0;     // the whole request, name lookup and connecting included
  std::size_t max_body_bytes = 80;  // the body is read no further than this
};

struct HttpAnswer {
  bool answered = false;  // a response came (any status) and its body was read as far as asked
  long status = 0;        // the HTTP status when answered
  std::string body;       // at most max_body_bytes of the body
  std::string error;      // why there is no answer: refused address, time-out, connection ...
};

// Names one request; never reused within a process, 0 names none. A ticket that was taken
// or cancelled simply finds nothing any more, so a stale one can do no harm.
using HttpTicket = std::uint64_t;

// Whether the client fetches this address at all: http:// or https:// (any letter case)
// with a host, no spaces or control characters.
bool is_fetchable_url(std::string_view url);

class HttpClient {
 public:
  HttpClient();
  // Stops every transfer in flight at once (no waiting for time-outs) and joins the worker.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Queues a request and returns at once. An address the client does not fetch is answered
  // at once with answered = false and a reason, without touching the network.
  HttpTicket get(HttpGet request);
  // The answer, once it has arrived (and been delivered, see below); it is handed over once.
  std::optional<HttpAnswer> take(HttpTicket ticket);
  // Forgets a request: a transfer in flight is stopped and its answer dropped.
  void cancel(HttpTicket ticket);
  // Requests neither answered nor cancelled yet.
  std::size_t in_flight() const;

  // Scripted runs: answers wait until deliver_answered() hands them over, so the script, not
  // the network's timing, decides in which frame a result lands. Off by default; switching
  // it on holds back the answers not taken yet as well.
  void set_manual_delivery(bool on);
  bool manual_delivery() const;
  // Makes every answer that has arrived available to take(); how many it released.
  std::size_t deliver_answered();
  // Answers that have arrived and wait for deliver_answered().
  std::size_t held() const;
  // Blocks the caller until nothing is in flight or `seconds` of real time have passed;
  // true when nothing is in flight. For scripts and tests, never for the game thread's frames.
  bool wait_until_answered(double seconds);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The process-wide client the game uses; its worker starts with the first request and is
// stopped when the process exits (by exit() or by returning from main), before the TLS
// library cleans up, so a quit with a request in flight never crashes. Every other client
// still alive then is stopped too.
HttpClient& http_client();

}  // namespace platform
