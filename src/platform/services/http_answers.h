// The book an HTTP client keeps of its requests until the game takes their answers: which are
// still out, which have been answered, and whether an answer is handed over as it comes or held
// back until a play script lets it through (manual delivery, so a scripted run plays the same
// however fast the network is). The desktop client keeps it under its lock, the browser's on
// the game thread; each may keep something of its own per request (`Extra`).
#pragma once

#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/services/http_client.h"

namespace platform {

struct NoHttpExtra {};

template <class Extra = NoHttpExtra>
class HttpAnswerBook {
 public:
  struct Entry {
    bool answered = false;
    bool delivered = false;  // the game may take the answer
    HttpAnswer answer;
    Extra extra{};
  };

  Entry& open(HttpTicket ticket) { return entries_[ticket]; }
  Entry* find(HttpTicket ticket) {
    auto it = entries_.find(ticket);
    return it == entries_.end() ? nullptr : &it->second;
  }
  void erase(HttpTicket ticket) { entries_.erase(ticket); }

  void answer(Entry& entry, HttpAnswer answer) {
    entry.answered = true;
    entry.delivered = !manual_;
    entry.answer = std::move(answer);
  }
  // An answer without a response: the request was refused before it went out.
  void refuse(Entry& entry, std::string error) {
    HttpAnswer answer;
    answer.error = std::move(error);
    this->answer(entry, std::move(answer));
  }

  // The answer, once it has come and may be handed over; the request is then forgotten.
  std::optional<HttpAnswer> take(HttpTicket ticket) {
    auto it = entries_.find(ticket);
    if (it == entries_.end() || !it->second.answered || !it->second.delivered) {
      return std::nullopt;
    }
    HttpAnswer answer = std::move(it->second.answer);
    entries_.erase(it);
    return answer;
  }

  std::size_t in_flight() const {
    return count([](const Entry& e) { return !e.answered; });
  }
  std::size_t held() const {
    return count([](const Entry& e) { return e.answered && !e.delivered; });
  }
  // Lets every answer held back through; how many there were.
  std::size_t deliver_answered() {
    std::size_t n = 0;
    for (auto& [ticket, entry] : entries_) {
      if (entry.answered && !entry.delivered) {
        entry.delivered = true;
        ++n;
      }
    }
    return n;
  }
  // Holding back starts with the answers nobody has taken yet: when one arrived must not
  // matter. Switching it off lets the held ones through.
  void set_manual(bool on) {
    manual_ = on;
    if (on) {
      for (auto& [ticket, entry] : entries_) entry.delivered = false;
    } else {
      deliver_answered();
    }
  }
  bool manual() const { return manual_; }

  template <class F>
  void for_each(F&& f) {
    for (auto& [ticket, entry] : entries_) f(ticket, entry);
  }

 private:
  template <class P>
  std::size_t count(P p) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [&](const auto& e) { return p(e.second); }));
  }

  std::map<HttpTicket, Entry> entries_;
  bool manual_ = false;
};

}  // namespace platform
