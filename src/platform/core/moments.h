// Moments: named pieces of feedback the front end shows for a while (a card, a hint, a
// ring of light) and that no game rule reads. The engine keeps which are shown, so a run
// without a window tracks them exactly as the window would draw them: the window draws a
// moment while it is shown here, and a play script asks (`expect moment NAME yes|no`).
//
// Watches decide: each is a small object a game folder registers from a static
// initialiser (like a component), made fresh for every scene and called once a frame after
// the components' updates, with the moments to show or end. A moment never outlives its
// scene: every moment ends when the scene goes, and the watches are made anew.
// Leans on the engine's frame loop (a Subsystem) and nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace platform {

// Which clock a moment's age runs on.
enum class MomentClock {
  Game,  // scaled: it holds while the game stands (time scale 0), as the game's waits do
  Real,  // every frame's real time, frozen game or not
};

class Moments;

// Decides when moments begin and end, from what the scene and the game say.
class MomentWatch {
 public:
  virtual ~MomentWatch() = default;
  // Once a frame (not while another screen covers the game), after every update.
  virtual void watch(Scene& scene, Moments& moments) = 0;
};

using MomentWatchFactory = std::function<std::unique_ptr<MomentWatch>()>;
// A watch says the names of the moments it shows, so a name nobody shows (a typo in a
// play script) is an error rather than a moment that is never there.
void register_moment_watch(std::vector<std::string> names, MomentWatchFactory factory);
bool is_known_moment(std::string_view name);
// Every name a watch has said, sorted.
std::vector<std::string> known_moments();

struct MomentWatchRegistration {
  MomentWatchRegistration(std::vector<std::string> names, MomentWatchFactory factory) {
    register_moment_watch(std::move(names), std::move(factory));
  }
};

class Moments : public Subsystem {
 public:
  // Shows NAME from now on (again from age 0 if it was shown), for `seconds` on its clock;
  // 0 keeps it until it is ended.
  void show(std::string_view name, float seconds = 0, MomentClock clock = MomentClock::Game);
  void end(std::string_view name);
  void end_all();
  bool shown(std::string_view name) const;
  // Seconds since it was shown, on its clock; -1 when it is not shown.
  float age(std::string_view name) const;
  // How many times NAME has been shown in this scene: the front end sees a new showing
  // (to start a burst with it) as a change of this number.
  std::uint64_t showings(std::string_view name) const;
  // The names shown now, in the order they were first shown.
  std::vector<std::string> names_shown() const;

  void on_scene_loaded(Scene&) override;
  void on_scene_unloading(Scene&) override;
  void frame_step(Scene& scene, float dt) override;

 private:
  struct Moment {
    std::string name;
    bool shown = false;
    float age = 0, seconds = 0;
    MomentClock clock = MomentClock::Game;
    std::uint64_t showings = 0;
  };
  const Moment* find(std::string_view name) const;
  std::vector<Moment> moments_;
  std::vector<std::unique_ptr<MomentWatch>> watches_;
};

// The running engine's moments.
Moments& moments();

}  // namespace platform
