// The bot's two ways of playing a map: on foot (walk to the items along the paths, punch
// the soldiers in the way) and on the carpet (fly through the items, around the obstacles).
// Each sees and acts only through Senses; `step` is called once a frame while the map runs
// and nothing on screen is asking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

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

  // A box on the world's axes (an obstacle as drawn, the finish gate).
  struct Box {
    float lo[3] = {0, 0, 0};
    float hi[3] = {0, 0, 0};
  };
  // A point of the line the carpet means to fly: where it wants to be as it passes z.
  struct Waypoint {
    float z = 0, x = 0, y = 0;
    bool tight = false;  // close to an obstacle here: slow down
  };

 private:
  void look_at_course(const Senses& senses);
  bool plan(const Senses& senses, float x, float y, float z);
  Waypoint line_at(float z) const;
  int speed_for(float z, double dt) const;

  bool course_seen_ = false;
  std::vector<Box> obstacles_;
  bool gate_seen_ = false;
  Box gate_;
  // The carpet's own room: half its width and length, and how far it reaches below and
  // above its origin.
  float half_w_ = 1.1f, half_l_ = 1.7f, below_ = 0.2f, above_ = 1.2f;
  std::vector<Waypoint> line_;
  std::size_t items_planned_ = 0;  // items that showed when the line was drawn
  double replan_after_ = 0;        // game time before which the line is kept
  bool have_last_ = false;
  float last_[3] = {0, 0, 0};  // the carpet's position in the last frame
  int crashes_ = 0;            // jumps back to a respawn point seen (for the trace)
};

}  // namespace harness
