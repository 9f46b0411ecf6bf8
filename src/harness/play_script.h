// The play-script interpreter: drives a headless game from a text file, one command a
// line, and checks what the game shows. Its output words ("FAIL line N: ...", "script
// passed") are a contract that tests and outside tools rely on.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace harness {

class PlayScript {
 public:
  PlayScript(platform::Engine& engine, int fps, std::ostream& out);
  ~PlayScript();
  PlayScript(const PlayScript&) = delete;
  PlayScript& operator=(const PlayScript&) = delete;

  // Runs every line; 0 when the script passed, 1 at the first failure.
  int run_file(const std::filesystem::path& path);
  int run_lines(const std::vector<std::string>& lines);

  // How one frame of `dt` seconds is played: the engine's frame by default; the window puts
  // in its own (events, the frame, drawing) so that a script plays with real frames.
  void set_frame_runner(std::function<void(double dt)> runner) { runner_ = std::move(runner); }

  // Splits a line into words; quoted words take \n, \" and \\ escapes. False on a quote
  // that never closes.
  static bool split(const std::string& line, std::vector<std::string>& words);

 private:
  // Empty when the command held; otherwise what to print after "got".
  bool execute(const std::vector<std::string>& w, std::string& got);
  void frames(long n);
  void dump();
  bool probe_wait(std::string& got);

  platform::Engine& engine_;
  int fps_;
  std::ostream& out_;
  std::function<void(double)> runner_;
  bool held_answers_before_ = false;
};

}  // namespace harness
