// What the fuzz targets share: a quiet log, a throwaway preference store, and a stream
// that swallows what the play-script interpreter prints.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>

#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "state/GameManager.h"

namespace fuzz {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

inline std::ostream& null_stream() {
  static NullBuffer buffer;
  static std::ostream out(&buffer);
  return out;
}

// A fresh in-memory store and game-state record for one input; the log kept short so a
// long run does not grow it without end.
class FreshState {
 public:
  FreshState() : prefs_(std::make_unique<platform::Prefs>(":memory:")) {
    platform::log::set_echo(false);
    platform::log::clear();
    platform::install_prefs(prefs_.get());
    state::GameManager::reset();
  }
  ~FreshState() { platform::install_prefs(nullptr); }
  FreshState(const FreshState&) = delete;
  FreshState& operator=(const FreshState&) = delete;
  platform::Prefs& prefs() { return *prefs_; }

 private:
  std::unique_ptr<platform::Prefs> prefs_;
};

}  // namespace fuzz
