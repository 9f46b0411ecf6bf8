// Animation controllers as data: a state machine of clips driven by bool, int and trigger
// parameters, read from assets/animators/NAME.json, and the Animator component that runs
// one per character. Leans on the engine's frame loop (an AnimationSystem subsystem
// advances every animator after `update`) and nlohmann/json for the files.
//
// Sections: 1. controller file format  2. controller data  3. Animator  4. AnimationSystem
//
// --- 1. Controller file format ---------------------------------------------------------
//
//   {
//     "clips": [{"name": "idle correct", "length": 2.0, "loop": true}, ...],
//     "parameters": [{"name": "idle_running", "type": "bool", "default": false},
//                    {"name": "dance", "type": "int", "default": 0},
//                    {"name": "fire", "type": "trigger"}],
//     "states": [{"name": "idle", "clip": "idle correct", "speed": 1.0,
//                 "interruptible": true}, ...],
//     "default_state": "idle",
//     "transitions": [
//       {"from": "idle", "to": "walking", "when": ["idle_running", "!running_idle"]},
//       {"from": ["idle", "walking"], "to": "hit", "when": ["hurm"]},
//       {"from": "any", "to": "dance1", "when": ["is_dance", "dance == 1"]},
//       {"from": "hide", "to": "hidden", "exit_time": 1.0}
//     ],
//     "unscaled_time": false
//   }
//
// - A clip has a name (what `current_clip()` reports and what game code compares), a length
//   in seconds (> 0) and a loop flag. A one-shot clip holds its last pose at the end.
// - Parameters are bools, ints, or triggers (a bool that a transition using it clears when
//   it fires). "default" is optional (false / 0).
// - A state plays one clip at a speed (>= 0, default 1). The name defaults to the clip name.
//   "interruptible": false keeps "any" transitions from leaving it before its clip ends.
// - "when" conditions all have to hold: "name" (bool true or trigger set), "!name" (bool
//   false), "name == N", "name != N", "name > N", "name < N" (int). "exit_time" is in clip
//   lengths (1.0 = the end of the clip, 2.0 = the end of its second loop); a transition with
//   an exit time fires once the state's time has reached it and its conditions hold, and
//   the time run past it is carried into the next state. A transition needs conditions, an
//   exit time or both. "from" is a state, a list of states or "any" (every state; add
//   "to_self": true to let it restart the state it is in). "any" transitions are tried
//   first, then the state's own, each list in file order; at most one fires per frame.
//   Transitions are instant: there is no blending.
// - "unscaled_time": true runs the controller on real time (menus that animate while the
//   game is paused at time scale 0); otherwise its time is the game clock's.
// - One layer: the clip of the current state is "the clip playing on the first layer".
//
// A file can also reuse another controller and only change its clips, which is how kinds of
// one character (the soldier kinds) get their own clip names and lengths:
//
//   {"base": "soldier",
//    "clips": [{"replaces": "Idle", "name": "Stand", "length": 1.5},
//              {"replaces": "Zombie Attack", "name": "Attack4", "length": 2.43}]}
//
// A replacement keeps every field it does not name. Everything else comes from the base.
// "comment" keys are allowed anywhere and ignored. Unknown keys, unknown names and bad
// values are errors: the file is refused with one error line naming it and what is wrong.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace platform {

// --- 2. Controller data ----------------------------------------------------------------

enum class AnimatorParamType : std::uint8_t { Bool, Int, Trigger };

struct AnimatorClip {
  std::string name;
  float length = 1;
  bool loop = false;
};

struct AnimatorParam {
  std::string name;
  AnimatorParamType type = AnimatorParamType::Bool;
  std::int32_t default_value = 0;
};

struct AnimatorCondition {
  enum class Op : std::uint8_t { IsTrue, IsFalse, Equals, NotEquals, Greater, Less };
  std::uint16_t param = 0;
  Op op = Op::IsTrue;
  std::int32_t value = 0;
};

struct AnimatorTransition {
  std::int32_t to = 0;
  float exit_time = -1;  // below 0: none
  bool to_self = false;
  std::uint32_t first_condition = 0;
  std::uint32_t condition_count = 0;
};

struct AnimatorState {
  std::string name;
  std::int32_t clip = 0;
  float speed = 1;
  bool interruptible = true;
  std::uint32_t first_transition = 0;  // into AnimatorController::transitions
  std::uint32_t transition_count = 0;
};

// A parsed controller. Shared by every animator that names it; never changes once built.
struct AnimatorController {
  std::string name;
  std::vector<AnimatorClip> clips;
  std::vector<AnimatorParam> params;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;  // per state, then the "any" ones
  std::vector<AnimatorCondition> conditions;
  std::uint32_t first_any = 0;
  std::uint32_t any_count = 0;
  std::int32_t default_state = 0;
  bool unscaled_time = false;

  int find_param(std::string_view param_name) const;
  int find_state(std::string_view state_name) const;
  int find_clip(std::string_view clip_name) const;
};

// The controller of assets/animators/NAME.json ("hero" or "hero.json"), read once and kept.
// A missing or malformed file writes one error line (file and what to do) and gives null;
// asking again does not read the file again until clear_animator_controllers().
std::shared_ptr<const AnimatorController> animator_controller(std::string_view name);
// Builds a controller from JSON text and keeps it under `name` as if read from a file
// (tests and tools). False, with an error line, if the text is refused.
bool define_animator_controller(std::string_view name, const std::string& json_text);
void clear_animator_controllers();

// --- 3. Animator -----------------------------------------------------------------------

// Runs a controller for one character. Parameters are set by game code at any time; the
// state machine moves when the AnimationSystem steps it (after `update`, every frame), so
// a clip change shows in `current_clip()` from that step on. A frame of zero time (game
// paused at time scale 0) changes nothing: neither the clip time nor the state.
class Animator : public Component {
  // What the per-frame step reads comes first, so that it shares cache lines with the
  // component's own flags: a map steps a thousand of these each frame.
  mutable const AnimatorController* hot_ = nullptr;  // ctrl_.get()
  mutable double time_ = 0;                          // in the current state, scaled by the speeds
  mutable int state_ = -1;
  mutable bool bound_ = false;

 public:
  float speed = 1;             // multiplies every state's speed; below 0 counts as 0
  bool unscaled_time = false;  // run on real time even if the controller does not ask to
  // File name in assets/animators/, read when the component wakes or is first used.
  // To switch controllers later, call set_controller().
  std::string controller;

  Animator();
  ~Animator() override;
  Animator(const Animator&) = delete;
  Animator& operator=(const Animator&) = delete;

  void awake() override;
  void set_controller(std::string_view name);
  const AnimatorController* controller_data() const { return ctrl_.get(); }

  // --- parameters (unknown names: no-op, and one warning per controller and name) ---
  void set_bool(std::string_view name, bool value);
  bool get_bool(std::string_view name) const;
  void set_integer(std::string_view name, int value);
  int get_integer(std::string_view name) const;
  void set_trigger(std::string_view name);
  void reset_trigger(std::string_view name);
  bool has_parameter(std::string_view name) const;
  // For code that sets a parameter every frame: the controller in use (read if not yet) and
  // a bool parameter's index in it (-1 when it has none of that name and type), looked up
  // once; set_bool_at then sets it with no name to find. An index is good for as long as
  // loaded_controller() stays the same.
  const AnimatorController* loaded_controller() const;
  int bool_parameter(std::string_view name) const;
  void set_bool_at(int index, bool value);

  // --- what plays ---
  // Name of the clip playing on the first layer; empty when there is none.
  const std::string& current_clip() const;
  const std::string& current_state() const;
  float clip_length() const;
  // Seconds into the clip's pose: wrapped for a looping clip, held at the end of a one-shot.
  float clip_time() const;
  // Time in the state over the clip length, not wrapped: 2.25 is a quarter into the third
  // loop; a one-shot that has ended reads 1 or more.
  float normalized_time() const;

  // Advances by `dt` seconds (already scaled or not, as the caller chose) and takes at
  // most one transition. The AnimationSystem calls this; tools and tests may too.
  void step(float dt);
  bool uses_unscaled_time() const;

 private:
  friend class AnimationSystem;
  void ensure_loaded() const;
  int param_index(std::string_view name, AnimatorParamType wanted, const char* what) const;
  void enter(int state, double time);
  bool conditions_hold(const AnimatorTransition& t) const;
  void fire(const AnimatorTransition& t, double carried_time);

  mutable std::vector<std::int32_t> values_;
  mutable std::shared_ptr<const AnimatorController> ctrl_;  // keeps hot_ alive
  std::size_t slot_ = 0;                                    // in the live-animator list
};

// --- 4. AnimationSystem ----------------------------------------------------------------

// Steps every active, enabled Animator of the scene once per frame, in the order the
// animators were made, on the game clock (or real time for unscaled ones). An animator
// whose object is inactive keeps its state and time until the object is active again.
class AnimationSystem : public Subsystem {
 public:
  explicit AnimationSystem(Engine& engine) : engine_(engine) {}
  void frame_step(Scene& scene, float dt) override;
  std::size_t stepped_last_frame() const { return stepped_; }

 private:
  Engine& engine_;
  std::size_t stepped_ = 0;
};

// Adds the AnimationSystem to an engine (once; a second call does nothing).
AnimationSystem& install_animation(Engine& engine);

}  // namespace platform
