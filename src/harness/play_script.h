// The play-script interpreter: drives a headless game from a text file, one command a
// line, and checks what the game shows. Its output words ("FAIL line N: ...", "script
// passed") are a contract that tests and outside tools rely on.
#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Engine;
class Prefs;
}  // namespace platform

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
  // The window reads game controllers itself: the virtual pad of `pad` and `pad-stick` is
  // left to it (headless, the script drives the game with the pad on its own).
  void set_window_reads_pads(bool yes) { window_reads_pads_ = yes; }

  // At most this many frames for one `frames`, `wait` or `wait-near` command (negative: no
  // limit). The
  // fuzz target sets it so that one input cannot ask for hours of play.
  void set_frame_limit(long limit) { frame_limit_ = limit; }

  // Splits a line into words; quoted words take \n, \" and \\ escapes. False on a quote
  // that never closes.
  static bool split(const std::string& line, std::vector<std::string>& words);

  // Every command, one a line: the words it takes and what it does (`tarvosh
  // --script-words`; the README's table of commands is checked against it).
  static std::string usage();

 private:
  // The table of commands (play_script.cpp): a member, so that its handlers reach the engine.
  struct Commands;
  // A virtual game controller for `pad` and `pad-stick`, attached on first use.
  struct Pad;

  // True when the command held; otherwise `got` says what to print after "got".
  bool execute(const std::vector<std::string>& w, std::string& got);
  void frame(double dt);
  void frames(long n);
  void dump();
  bool probe_wait(std::string& got);
  bool need_pad(std::string& got);

  platform::Engine& engine_;
  int fps_;
  std::ostream& out_;
  std::function<void(double)> runner_;
  long frame_limit_ = -1;
  bool held_answers_before_ = false;
  // `fresh prefs`: a throwaway store for the rest of the script, and the one it replaced.
  std::unique_ptr<platform::Prefs> fresh_prefs_;
  platform::Prefs* prefs_before_ = nullptr;
  std::unique_ptr<Pad> pad_;
  bool window_reads_pads_ = false;
};

}  // namespace harness
