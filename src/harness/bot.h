// The player bot: plays missions from the main menu with a player's inputs only (taps by
// handler, the stick, the speed slider, the level code field) and sees only what the screen
// shows (drawn items and figures, their positions, labels, buttons). It never reads the
// random seed or the game's state and internal lists (see bot_senses.h).
#pragma once

#include <functional>
#include <initializer_list>
#include <iosfwd>
#include <string>

#include "harness/bot_pilots.h"
#include "harness/bot_senses.h"

namespace platform {
class Engine;
}

namespace harness {

struct BotResult {
  // A mission interrupted (the run ended from outside, the window closed, the player took
  // over) is neither won, lost nor stalled.
  int won = 0, lost = 0, stalled = 0, interrupted = 0;
  double game_seconds = 0;
};

class Bot {
 public:
  Bot(platform::Engine& engine, int fps, std::ostream& out);
  // Plays missions first..last in a row, one line each and a summary; 0 when none stalled
  // and every one could be started. A run ended early (stop(), the engine's quit, a quit
  // signal caught by platform::catch_quit_signals) calls the mission it was in interrupted
  // and starts no other; that alone does not make the code 1.
  int run(int first, int last);
  const BotResult& result() const { return result_; }
  // How a frame is played: the engine's frame by default; the window puts in its own (events,
  // the frame, drawing) for the attract mode. The runner may call stop().
  void set_frame_runner(std::function<void(double dt)> runner) { runner_ = std::move(runner); }
  // Ends the run after this frame (a key or a tap in the attract mode).
  void stop() { stopped_ = true; }
  // Answers what asks now, one tap a call: an advert (closed once it may be), a diamond
  // gate or the carpet's continue panel (pay, else a video, else a life, else end the
  // game). True while something asks; the map's pilot waits meanwhile.
  bool answer_panels();

 private:
  enum class Outcome { Won, Lost, Stalled, Interrupted };
  // What the top bar and the collection panel last showed in the map.
  struct Seen {
    int lives = 0, diamonds = 0, items = 0;
    std::string map = "?";
  };
  Outcome play_mission(int mission, double& seconds);
  bool to_main_menu();
  bool start_mission(int mission);
  // Taps the first of these handlers that shows; the trace says which.
  bool tap_any(std::initializer_list<const char*> handlers);
  void look_at_top_bar();
  void frame();
  bool done() const;

  platform::Engine& engine_;
  Senses senses_;
  int fps_;
  std::ostream& out_;
  BotResult result_;
  Seen seen_;
  OnFootPilot on_foot_;
  CarpetPilot carpet_;
  std::function<void(double)> runner_;
  bool stopped_ = false;
  int asking_frames_ = 0;  // frames the game has stood still under a panel
  int videos_asked_ = 0;   // videos asked for on the panel showing now
};

}  // namespace harness
