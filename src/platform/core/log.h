// The game's log: info, warning and error lines on stderr, optionally copied to a file,
// and kept in memory so that tests and play scripts can ask what was written.
// Lines may come from any thread (the preference store writes on a thread of its own), so
// the log holds a lock while it writes and hands out copies.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform::log {

enum class Level { Info, Warning, Error };

struct Line {
  Level level;
  std::string text;
};

void info(std::string_view text);
void warning(std::string_view text);
void error(std::string_view text);
void write(Level level, std::string_view text);

// Lines written so far in this process (oldest first), as a copy.
std::vector<Line> lines();
bool contains(std::string_view fragment);
void clear();

// Also append every line to this file (empty path: stop copying).
void copy_to_file(const std::filesystem::path& path);
// Whether lines go to stderr (tests turn this off to keep their output readable).
void set_echo(bool on);

}  // namespace platform::log
