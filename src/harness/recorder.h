// The recorder: writes a game as it is played as a play script that replays it headless to
// the same end. It sits at the engine's input boundary: the front end calls it around every
// frame, and it writes what the engine received since the last one (taps by handler, widget
// edits, the stick and axis keys, the back key, focus, adverts closed and advert fill
// switched) and the frame's time, with runs of equal frames folded into one `frames N at DT`
// line. The file starts with what the replay must start from (the seed, the saved keys,
// advert fill) and ends in a checkpoint: the scene, the game-state fields, the saved keys and
// the hero's position as `expect` lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace harness {

class Recorder {
 public:
  // Opens `path` for writing; start() then loads the first scene.
  Recorder(platform::Engine& engine, const std::filesystem::path& path, std::uint64_t seed);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  bool ok() const { return static_cast<bool>(out_); }
  // Writes the start (the seed, the saved keys as they are now, advert fill) and loads the
  // first scene.
  void start(const std::string& first_scene);
  // Around each engine frame: inputs since the last frame, then the frame's time.
  void before_frame(double dt);
  void after_frame();
  // Writes what is left and the checkpoint; the file is complete after this.
  void finish();

 private:
  struct InputState {
    float h = 0, v = 0;
    bool touched = false, axis_key = false, focused = true;
    bool operator==(const InputState&) const = default;
  };
  void line(const std::string& text);
  void flush_frames();
  void write_input_changes();
  InputState current() const;

  platform::Engine& engine_;
  std::ofstream out_;
  std::uint64_t seed_;
  bool in_frame_ = false;
  bool finished_ = false;
  InputState last_;
  std::vector<std::string> pending_;  // widget changes since the last frame
  double run_dt_ = -1;
  long run_count_ = 0;
};

// A seed from the clock, for a recording made without --seed.
std::uint64_t clock_seed();

// The lines a recording ends with (`checkpoint` and its expect lines), for the engine as it
// is now.
std::vector<std::string> checkpoint_lines(platform::Engine& engine);

}  // namespace harness
