// The bot's two ways of playing a map: on foot (walk to the items along the paths, punch
// the soldiers in the way) and on the carpet (fly through the items, around the obstacles).
// Each sees and acts only through Senses; `step` is called once a frame while the map runs
// and nothing on screen is asking.
#pragma once

#include <cstdint>
#include <map>

namespace harness {

class Senses;

class OnFootPilot {
 public:
  void reset();
  void step(const Senses& senses, double dt);

 private:
  double punch_cooldown_ = 0;
  double near_seconds_ = 0;  // time spent on an item that stays
  double back_off_ = 0;      // seconds left of stepping out
  int lingers_ = 0;
  std::map<std::uint64_t, double> skipped_;  // items left alone until that game time
};

class CarpetPilot {
 public:
  void reset();
  void step(const Senses& senses, double dt);
};

}  // namespace harness
