// The bot's two ways of playing a map: on foot (walk to the items along the paths, punch
// the soldiers in the way) and on the carpet (fly through the items, around the obstacles).
// Each sees and acts only through Senses; `step` is called once a frame while the map runs
// and nothing on screen is asking.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/math.h"

namespace platform {
class GameObject;
class NavMesh;
}  // namespace platform

namespace harness {

class Senses;

class OnFootPilot {
 public:
  void reset();
  void step(const Senses& senses, double dt);

 private:
  struct Foe {
    platform::Vec3 at;
    float distance = 0;
    bool in_crowd = false;  // another soldier stands close by
  };
  // Where the walk is going: an item (by its object's key), the ladder's foot on the way
  // to an item on the ledge, or a place away from a crowd.
  struct Goal {
    platform::Vec3 at;
    std::uint64_t item = 0;  // 0: not an item
    bool by_ladder = false;
    bool step_down = false;  // off the ledge: the path ends at its edge, the item is below
    float cost = 0;
  };

  // The way between two points along the mesh, round the diamond gates when it can be.
  std::vector<platform::Vec3> plan(const platform::NavMesh* mesh, platform::Vec3 from,
                                   platform::Vec3 to, bool* complete, bool* through_gate) const;
  void look(const Senses& senses, const platform::GameObject& hero);
  bool answer_soldiers(const Senses& senses, const platform::GameObject& hero);
  bool choose_goal(const Senses& senses, platform::Vec3 p, Goal& goal) const;
  bool flee_goal(const platform::NavMesh* mesh, platform::Vec3 p, Goal& goal) const;
  void walk_to(const Senses& senses, const platform::GameObject& hero, const Goal& goal, double dt);
  void push(const Senses& senses, float h, float v);
  void let_go(const Senses& senses);

  // What the last frames showed.
  platform::Vec3 last_at_{};
  float last_yaw_ = 0;
  bool pushed_ = false;        // the stick was held last frame
  double unanswered_ = 0;      // seconds the hero has stood still against a held stick
  double last_tap_ = -100;     // game time of the last punch or jump
  int health_ = 100;           // what the heart label shows
  int diamonds_ = 0;           // and the diamond label
  int items_seen_ = -1;        // pictures in the collection panel
  double last_pickup_ = -100;  // game time the last one appeared
  std::vector<Foe> foes_;      // soldiers standing (not falling dead)
  bool crowd_near_ = false;    // low on health with a crowd close: keep away
  // The diamond gates' arches, post to post: walking under one asks for a diamond.
  std::vector<std::pair<platform::Vec3, platform::Vec3>> gates_;

  // The walk.
  Goal goal_;
  bool has_goal_ = false;
  double goal_time_ = -100;  // when the goal was last chosen
  std::vector<platform::Vec3> route_;
  double route_time_ = -100;
  platform::Vec3 route_goal_{};
  platform::Vec3 progress_at_{};  // where the hero was when progress was last checked
  double progress_time_ = -100;
  int blocked_ = 0;     // checks in a row with no headway
  double backing_ = 0;  // seconds left of stepping back
  float backing_turn_ = 0;
  double on_item_ = 0;  // seconds standing on an item that stays
  int item_tries_ = 0;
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
