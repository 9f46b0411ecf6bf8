// The player bot: plays missions headless from the main menu with a player's inputs only
// (taps by handler, the stick, the speed slider) and sees only what the screen shows (active
// items and figures, their positions, labels, the level buttons). It never reads the random
// seed or the game's internal lists.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>

namespace platform {
class Engine;
}

namespace harness {

struct BotResult {
  int won = 0, lost = 0, stalled = 0;
  double game_seconds = 0;
};

class Bot {
 public:
  Bot(platform::Engine& engine, int fps, std::ostream& out);
  // Plays missions first..last in a row, one line each and a summary; 0 when none stalled.
  int run(int first, int last);
  const BotResult& result() const { return result_; }
  // How a frame is played: the engine's frame by default; the window puts in its own (events,
  // the frame, drawing) for the attract mode. The runner may call stop().
  void set_frame_runner(std::function<void(double dt)> runner) { runner_ = std::move(runner); }
  // Ends the run after this frame (a key or a tap in the attract mode).
  void stop() { stopped_ = true; }

 private:
  enum class Outcome { Won, Lost, Stalled };
  Outcome play_mission(int mission, std::string& map, double& seconds);
  bool start_mission(int mission);
  bool step_panels();
  void step_on_foot();
  void step_carpet();
  bool press(const std::string& handler);
  void frame();

  platform::Engine& engine_;
  int fps_;
  std::ostream& out_;
  BotResult result_;
  bool done() const;
  std::function<void(double)> runner_;
  bool stopped_ = false;
  double punch_cooldown_ = 0;
  int panel_frames_ = 0;
  int near_frames_ = 0;  // frames spent on an item that stays
  double back_off_ = 0;  // seconds left of stepping out
  int lingers_ = 0;
  std::map<std::uint64_t, double>
      skipped_;  // items left alone until that game time  // frames the game has stood still asking
};

}  // namespace harness
