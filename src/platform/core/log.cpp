// The in-memory log with its stderr echo and optional file copy.
#include "platform/core/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace platform::log {
namespace {

// Keeps log lines in one process-wide State and sends each new one to stderr and to a file when
// those are switched on. The level helpers all go through write, which folds a line equal to the
// last one into a counter. The mutex guards the whole State and is not recursive, so code holding
// it must not call back into the public functions.
struct State {
  std::mutex mutex;
  std::vector<Line> lines;
  std::ofstream file;
  bool echo = true;
  // A line written again and again (a per-frame warning) is kept and printed once, with
  // the number of repeats printed when another line comes.
  long repeats = 0;
};

// Expects the caller to hold the mutex. The note goes to the outputs only and is not added to
// lines.
void flush_repeats(State& s) {
  if (s.repeats == 0) return;
  std::string note = "(last line repeated " + std::to_string(s.repeats) + " more times)";
  if (s.echo) std::fprintf(stderr, "%s\n", note.c_str());
  if (s.file.is_open()) s.file << note << '\n';
  s.repeats = 0;
}

// Built on first use, so logging already works during static initialisation.
State& state() {
  static State s;
  return s;
}

const char* prefix(Level level) {
  switch (level) {
    case Level::Info:
      return "info";
    case Level::Warning:
      return "warning";
    case Level::Error:
      return "error";
  }
  return "info";
}

}  // namespace

void write(Level level, std::string_view text) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.mutex);
  // Level and text must both match. Five equal warnings print one line and leave repeats at 4,
  // reported before the next different line.
  if (!s.lines.empty() && s.lines.back().level == level && s.lines.back().text == text) {
    ++s.repeats;
    return;
  }
  flush_repeats(s);
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    // The precision bounds the read, since a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file.is_open()) {
    s.file << '[' << prefix(level) << "] " << text << '\n';
    s.file.flush();
  }
}

void info(std::string_view text) {
  write(Level::Info, text);
}
void warning(std::string_view text) {
  write(Level::Warning, text);
}
void error(std::string_view text) {
  write(Level::Error, text);
}

std::vector<Line> lines() {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.mutex);
  return s.lines;
}

bool contains(std::string_view fragment) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.mutex);
  for (const Line& l : s.lines) {
    if (l.text.find(fragment) != std::string::npos) return true;
  }
  return false;
}

void clear() {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.mutex);
  s.lines.clear();
  s.repeats = 0;
}

void copy_to_file(const std::filesystem::path& path) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.mutex);
  // An open stream refuses a second open, so the old file is closed first.
  if (s.file.is_open()) s.file.close();
  if (!path.empty()) s.file.open(path, std::ios::app);
}

void set_echo(bool on) {
  State& s = state();
  const std::lock_guard<std::mutex> hold(s.mutex);
  s.echo = on;
}

}  // namespace platform::log
