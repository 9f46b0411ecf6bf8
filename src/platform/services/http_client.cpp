// The HTTP GET client: a table of requests shared under one lock by the game thread and the
// worker, and the worker's loop over libcurl's multi interface. The worker sleeps on a
// condition variable while it has nothing to do and in curl_multi_poll while transfers run;
// curl_multi_wakeup pulls it out of the poll for a new request, a cancel or shutdown, so
// none of those waits for a slow network.
#include "platform/services/http_client.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

bool is_fetchable_url(std::string_view url) {
  auto starts = [&](std::string_view scheme) {
    if (url.size() <= scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != scheme[i]) return false;
    }
    return url[scheme.size()] != '/';
  };
  if (!starts("http://") && !starts("https://")) return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

}  // namespace platform

// The browser build fetches through the browser instead (http_client_web.cpp).
#ifndef __EMSCRIPTEN__
#include <curl/curl.h>

#include "platform/services/http_answers.h"

namespace platform {
namespace {

// Shared by the whole process, so two clients cannot hand out the same ticket. Counting starts at
// 1, which leaves 0 as the value of a Transfer that has no ticket yet.
std::atomic<HttpTicket> g_next_ticket{1};

long timeout_ms(double seconds) {
  // A time-out that is no number or not above zero would mean "no limit" to libcurl.
  if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 3.0;
  // The cap also keeps the product below small enough for a long: at most 600000 ms.
  seconds = std::min(seconds, 600.0);
  // A tiny positive value such as 0.0004 s rounds to 0 ms, which libcurl would again read as no
  // limit, so it is raised to 1 ms.
  return std::max(1L, std::lround(seconds * 1000.0));
}

// Loopback never goes through a proxy; what the environment lists stays excluded too.
std::string no_proxy_list() {
  // CURLOPT_NOPROXY takes the place of the environment's own list in libcurl, so the variables
  // have to be merged in by hand.
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"}) {
    if (const char* v = std::getenv(name); v != nullptr && *v != '\0') {
      list += ',';
      list += v;
    }
  }
  return list;
}

// One running download, owned by the worker thread. libcurl keeps raw pointers to this object and
// its error buffer, so it lives on the heap and must not move or die before end() has run.
struct Transfer {
  HttpTicket ticket = 0;
  CURL* easy = nullptr;
  std::string body;
  std::size_t max_body = 0;
  bool enough = false;  // stopped on purpose: the body was read as far as asked
  char error[CURL_ERROR_SIZE] = {};
};

// Appends at most what still fits. With max_body 10, 8 bytes held and a chunk of 5, room is 2: the
// body becomes 10 bytes long and 0 is returned instead of 5. A limit of 0 stops at the first
// non-empty chunk with an empty body.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  const std::size_t room = t->max_body - std::min(t->max_body, t->body.size());
  t->body.append(data, std::min(room, bytes));
  if (t->body.size() >= t->max_body && bytes > 0) {
    // Nothing more is needed: a short write makes libcurl end the transfer here.
    t->enough = true;
    return 0;
  }
  return bytes;
}

// Must run before end(), because it still reads the easy handle, and it empties the body. Any HTTP
// status counts as answered, a 404 included; only a transfer that failed gets an error text.
HttpAnswer answer_of(Transfer& t, CURLcode code) {
  HttpAnswer a;
  // The write error that on_body provokes itself is a success; without the flag, a body cut at its
  // limit would be reported as a failure.
  if (code == CURLE_OK || (t.enough && code == CURLE_WRITE_ERROR)) {
    a.answered = true;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &a.status);
    a.body = std::move(t.body);
  } else {
    a.error = t.error[0] != '\0' ? std::string(t.error) : std::string(curl_easy_strerror(code));
  }
  return a;
}

}  // namespace

struct HttpClient::Impl {
  mutable std::mutex mutex;
  std::condition_variable work;      // the idle worker waits here
  std::condition_variable answered;  // wait_until_answered waits here
  HttpAnswerBook<> book;
  std::vector<std::pair<HttpTicket, HttpGet>> queued;
  std::vector<HttpTicket> stopped;  // cancelled while the worker may be running them
  bool stopping = false;
  CURLM* multi = nullptr;
  std::thread worker;
  const std::string no_proxy = no_proxy_list();

  // Every client alive in the process, for the exit handler below.
  static std::mutex& live_mutex() {
    static std::mutex m;
    return m;
  }
  static std::vector<Impl*>& live() {
    static std::vector<Impl*> clients;
    return clients;
  }

  // The TLS library tears itself down in an exit handler of its own, registered when
  // curl_global_init first runs. A worker still inside it then (setting up an https
  // connection, say) would crash the exit, so this handler, registered right after and so
  // run before it, stops every worker first.
  static void stop_all_at_exit() {
    std::lock_guard lock(live_mutex());
    for (Impl* impl : live()) impl->stop_worker();
  }

  // With the lock held.
  void start_worker() {
    if (worker.joinable()) return;
    static std::once_flag curl_ready;
    std::call_once(curl_ready, [] {
      curl_global_init(CURL_GLOBAL_DEFAULT);
      std::atexit(&Impl::stop_all_at_exit);
    });
    multi = curl_multi_init();
    worker = std::thread([this] { run(); });
  }

  // Ends every transfer in flight (no waiting for time-outs) and joins the worker; requests
  // after it are answered at once. Safe to call more than once.
  void stop_worker() {
    {
      std::lock_guard lock(mutex);
      stopping = true;
    }
    wake();
    if (worker.joinable()) worker.join();
    if (multi != nullptr) {
      curl_multi_cleanup(multi);
      multi = nullptr;
    }
  }

  // Both signals are sent because the caller does not know where the worker is. A wakeup sent just
  // before the poll is kept by libcurl and ends that poll at once.
  void wake() {
    work.notify_one();
    if (multi != nullptr) curl_multi_wakeup(multi);
  }

  void finish(HttpTicket ticket, HttpAnswer answer) {
    std::lock_guard lock(mutex);
    auto* entry = book.find(ticket);
    if (entry == nullptr) return;  // cancelled meanwhile: nobody wants it
    book.answer(*entry, std::move(answer));
    answered.notify_all();
  }

  // Sets up one request and adds it to the multi handle; null means that nothing was left behind.
  // libcurl copies the string options, so the request need not outlive this call.
  std::unique_ptr<Transfer> begin(HttpTicket ticket, const HttpGet& request) {
    auto t = std::make_unique<Transfer>();
    t->ticket = ticket;
    t->max_body = request.max_body_bytes;
    t->easy = curl_easy_init();
    if (t->easy == nullptr) return nullptr;
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed: the caller gets the 3xx status as the answer.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    const long ms = timeout_ms(request.timeout_seconds);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    curl_easy_setopt(e, CURLOPT_NOPROXY, no_proxy.c_str());
    curl_easy_setopt(e, CURLOPT_USERAGENT, "TarvoshGame/" TARVOSH_VERSION);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &on_body);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    // Lets run() get from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
    if (curl_multi_add_handle(multi, e) != CURLM_OK) {
      curl_easy_cleanup(e);
      return nullptr;
    }
    return t;
  }

  void end(Transfer& t) {
    // The handle has to leave the multi handle before it is cleaned up; removing it also aborts a
    // transfer still in progress.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  void run() {
    std::map<HttpTicket, std::unique_ptr<Transfer>> transfers;
    std::unique_lock lock(mutex);
    for (;;) {
      // With transfers running the worker must not sleep here, since they only advance through
      // curl_multi_perform.
      if (transfers.empty()) {
        work.wait(lock, [&] { return stopping || !queued.empty() || !stopped.empty(); });
      }
      if (stopping) break;
      // The lists are taken over under the lock and worked through without it, so the game thread
      // does not wait for network calls.
      auto starting = std::move(queued);
      queued.clear();
      auto cancelled = std::move(stopped);
      stopped.clear();
      lock.unlock();

      for (HttpTicket ticket : cancelled) {
        // A miss is normal: the transfer may have ended between the cancel and this round.
        if (auto it = transfers.find(ticket); it != transfers.end()) {
          end(*it->second);
          transfers.erase(it);
        }
      }
      for (auto& [ticket, request] : starting) {
        if (auto t = begin(ticket, request)) {
          transfers.emplace(ticket, std::move(t));
        } else {
          HttpAnswer failed;
          failed.error = "the request could not be set up";
          finish(ticket, std::move(failed));
        }
      }

      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        Transfer* t = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
        HttpAnswer answer = answer_of(*t, msg->data.result);
        // Copied first, because erasing the transfer destroys what t points to.
        const HttpTicket ticket = t->ticket;
        end(*t);
        transfers.erase(ticket);
        finish(ticket, std::move(answer));
      }
      // Sleeps until there is network activity, a wakeup or one second has passed. With no
      // transfers left it is skipped and the loop goes back to the condition variable.
      if (!transfers.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
      lock.lock();
    }
    lock.unlock();
    // Shutdown drops unfinished transfers without an answer, while the multi handle still exists.
    for (auto& [ticket, t] : transfers) end(*t);
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
  std::lock_guard lock(Impl::live_mutex());
  Impl::live().push_back(impl_.get());
}

HttpClient::~HttpClient() {
  {
    std::lock_guard lock(Impl::live_mutex());
    std::erase(Impl::live(), impl_.get());
  }
  impl_->stop_worker();
}

HttpTicket HttpClient::get(HttpGet request) {
  const HttpTicket ticket = g_next_ticket.fetch_add(1);
  std::lock_guard lock(impl_->mutex);
  auto& entry = impl_->book.open(ticket);
  if (!is_fetchable_url(request.url) || impl_->stopping) {
    impl_->book.refuse(entry, impl_->stopping ? "the program is ending; nothing more is fetched"
                                              : "only http:// and https:// addresses are fetched");
    impl_->answered.notify_all();
    return ticket;
  }
  impl_->start_worker();
  impl_->queued.emplace_back(ticket, std::move(request));
  impl_->wake();
  return ticket;
}

std::optional<HttpAnswer> HttpClient::take(HttpTicket ticket) {
  std::lock_guard lock(impl_->mutex);
  return impl_->book.take(ticket);
}

void HttpClient::cancel(HttpTicket ticket) {
  std::lock_guard lock(impl_->mutex);
  const auto* entry = impl_->book.find(ticket);
  if (entry == nullptr) return;
  const bool was_running = !entry->answered;
  impl_->book.erase(ticket);
  const auto queued_before = impl_->queued.size();
  std::erase_if(impl_->queued, [ticket](const auto& q) { return q.first == ticket; });
  if (was_running && impl_->queued.size() == queued_before) {
    impl_->stopped.push_back(ticket);
    impl_->wake();
  }
  impl_->answered.notify_all();
}

std::size_t HttpClient::in_flight() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->book.in_flight();
}

void HttpClient::set_manual_delivery(bool on) {
  std::lock_guard lock(impl_->mutex);
  impl_->book.set_manual(on);
}

bool HttpClient::manual_delivery() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->book.manual();
}

std::size_t HttpClient::deliver_answered() {
  std::lock_guard lock(impl_->mutex);
  return impl_->book.deliver_answered();
}

std::size_t HttpClient::held() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->book.held();
}

bool HttpClient::wait_until_answered(double seconds) {
  std::unique_lock lock(impl_->mutex);
  auto none_in_flight = [&] { return impl_->book.in_flight() == 0; };
  const auto limit = std::chrono::duration<double>(std::max(0.0, seconds));
  return impl_->answered.wait_for(lock, limit, none_in_flight);
}

HttpClient& http_client() {
  static HttpClient client;
  return client;
}

}  // namespace platform
#endif  // __EMSCRIPTEN__
