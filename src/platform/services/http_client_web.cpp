// The HTTP GET client of the browser build: each request is one emscripten_fetch (the
// browser's own request), answered on the game thread between frames, so there is no worker
// and no lock. The rules are the desktop client's: only http:// and https:// addresses, the
// same time-out (the browser's own limit, name lookup and connecting included), at most the
// body asked for, answers held back for scripts. What a browser decides alone differs: it
// follows redirects itself, and another site answers only if it allows this page (CORS).
#ifdef __EMSCRIPTEN__
#include "platform/services/http_client.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "platform/services/http_answers.h"

namespace platform {
namespace {

HttpTicket g_next_ticket = 1;

unsigned long timeout_ms(double seconds) {
  // A time-out that is no number or not above zero would mean "no limit" to the browser.
  if (!(seconds > 0) || !std::isfinite(seconds)) seconds = 3.0;
  seconds = std::min(seconds, 600.0);
  return static_cast<unsigned long>(std::max(1L, std::lround(seconds * 1000.0)));
}

}  // namespace

struct HttpClient::Impl {
  struct Fetching {
    std::size_t max_body = 0;
    emscripten_fetch_t* fetch = nullptr;  // while in flight
  };
  HttpAnswerBook<Fetching> book;

  void finish(HttpTicket ticket, HttpAnswer answer) {
    auto* entry = book.find(ticket);
    if (entry == nullptr) return;  // cancelled meanwhile: nobody wants it
    entry->extra.fetch = nullptr;
    book.answer(*entry, std::move(answer));
  }

  // The fetch's user data: which client and ticket (a destroyed client leaves none).
  struct Tag {
    Impl* impl;
    HttpTicket ticket;
    double started_ms;
    double timeout_ms;
  };
  static std::map<emscripten_fetch_t*, Tag>& tags() {
    static std::map<emscripten_fetch_t*, Tag> t;
    return t;
  }

  static void done(emscripten_fetch_t* fetch, bool succeeded, const char* why) {
    auto it = tags().find(fetch);
    if (it != tags().end()) {
      Impl* impl = it->second.impl;
      const HttpTicket ticket = it->second.ticket;
      tags().erase(it);
      if (auto* entry = impl->book.find(ticket)) {
        HttpAnswer a;
        // A status of 0 is no answer at all: refused, unreachable, or blocked by the browser.
        if (succeeded || fetch->status != 0) {
          a.answered = true;
          a.status = fetch->status;
          const std::size_t n = std::min<std::size_t>(entry->extra.max_body,
                                                      static_cast<std::size_t>(fetch->numBytes));
          if (fetch->data != nullptr) a.body.assign(fetch->data, n);
        } else {
          a.error = why;
        }
        impl->finish(ticket, std::move(a));
      }
    }
    emscripten_fetch_close(fetch);
  }
  static void on_success(emscripten_fetch_t* f) { done(f, true, ""); }
  // The browser says "error" for a time-out too; the time taken tells them apart.
  static void on_error(emscripten_fetch_t* f) {
    auto it = tags().find(f);
    const bool late = it != tags().end() &&
                      emscripten_get_now() - it->second.started_ms >= it->second.timeout_ms * 0.95;
    done(f, false,
         late ? "the request timed out"
              : "the request failed (refused, unreachable, or blocked by the browser)");
  }
};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
  impl_->book.for_each([](HttpTicket, auto& entry) {
    if (entry.extra.fetch != nullptr) {
      Impl::tags().erase(entry.extra.fetch);
      emscripten_fetch_close(entry.extra.fetch);  // stops the transfer
    }
  });
}

HttpTicket HttpClient::get(HttpGet request) {
  const HttpTicket ticket = g_next_ticket++;
  auto& entry = impl_->book.open(ticket);
  if (!is_fetchable_url(request.url)) {
    impl_->book.refuse(entry, "only http:// and https:// addresses are fetched");
    return ticket;
  }
  entry.extra.max_body = request.max_body_bytes;
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
  attr.timeoutMSecs = timeout_ms(request.timeout_seconds);
  attr.onsuccess = &Impl::on_success;
  attr.onerror = &Impl::on_error;
  emscripten_fetch_t* fetch = emscripten_fetch(&attr, request.url.c_str());
  if (fetch == nullptr) {
    impl_->book.refuse(entry, "the request could not be set up");
    return ticket;
  }
  // The callbacks come from the browser's event loop, never from inside emscripten_fetch.
  entry.extra.fetch = fetch;
  Impl::tags()[fetch] = {impl_.get(), ticket, emscripten_get_now(),
                         static_cast<double>(attr.timeoutMSecs)};
  return ticket;
}

std::optional<HttpAnswer> HttpClient::take(HttpTicket ticket) {
  return impl_->book.take(ticket);
}

void HttpClient::cancel(HttpTicket ticket) {
  auto* entry = impl_->book.find(ticket);
  if (entry == nullptr) return;
  if (entry->extra.fetch != nullptr) {
    Impl::tags().erase(entry->extra.fetch);
    emscripten_fetch_close(entry->extra.fetch);
  }
  impl_->book.erase(ticket);
}

std::size_t HttpClient::in_flight() const {
  return impl_->book.in_flight();
}

void HttpClient::set_manual_delivery(bool on) {
  impl_->book.set_manual(on);
}

bool HttpClient::manual_delivery() const {
  return impl_->book.manual();
}

std::size_t HttpClient::deliver_answered() {
  return impl_->book.deliver_answered();
}

std::size_t HttpClient::held() const {
  return impl_->book.held();
}

// A page cannot block while the browser fetches: this only says whether all have come.
bool HttpClient::wait_until_answered(double /*seconds*/) {
  return in_flight() == 0;
}

HttpClient& http_client() {
  static HttpClient client;
  return client;
}

}  // namespace platform
#endif  // __EMSCRIPTEN__
