// The engine: the frame loop, the game clock and time scale, the scene list and scene
// loading, template copies, deferred and timed destruction, and the subsystems (physics,
// navigation, animation, the advert network) that slot into the loop.
//
// One frame, in this order:
//   1. input (the front end has fed Input; the back key latches for this frame)
//   2. start pass: `start` on components that have not started yet
//   3. fixed steps: as many as the scaled time allows (default 50 Hz); each step runs the
//      subsystems' fixed_step (physics: move bodies, step, deliver trigger/collision events)
//      and then `fixed_update` on every enabled component
//   4. start pass again, then `update` on every enabled component of an active object
//   5. the subsystems' frame step, in their declared order (SubsystemPlace below): animation,
//      the front end's moments, navigation agents, the advert network's clock (audio sources are
//      components: they update in step 4)
//   6. due timed sequences resume
//   7. what was destroyed goes; timed destroys that are due go too
//   8. a scene load requested during the frame replaces the scene
// `delta_time` is the real frame time times the time scale; a time scale of 0 stops the
// game clock and the fixed steps, never the frame itself.
//
// While a subsystem says that another screen covers the game (a full-screen advert, as on
// a phone where the advert's own screen takes the app's place), a frame is only: input,
// the focus going (or coming back, once it is uncovered), the subsystems' covered_step,
// and steps 7 and 8. No start, physics, update or sequence runs and the game clock stands,
// whatever the time scale says.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/scene.h"
#include "platform/core/sequence.h"

namespace platform {

// A part of the engine that hooks into the frame loop. Subsystems live as long as the
// engine and see every scene come and go.
class Subsystem {
 public:
  virtual ~Subsystem() = default;
  virtual void on_scene_loaded(Scene&) {}
  virtual void on_scene_unloading(Scene&) {}
  virtual void fixed_step(Scene&, float /*dt*/) {}
  virtual void frame_step(Scene&, float /*dt*/) {}
  // A component was added to the current scene (also while it is being built, before
  // on_scene_loaded).
  virtual void on_component_added(Component&) {}
  // True while this subsystem puts another screen over the whole game.
  virtual bool covers_game() const { return false; }
  // Instead of frame_step while the game is covered, with the real frame time.
  virtual void covered_step(Scene&, double /*real_dt*/) {}
};

// Subsystem kinds register a factory from a static initialiser; every engine makes one of
// each when it is created, and they step in the order of their place below (ties: in
// registration order), whatever order the linker put their files in. Animation poses the
// figures first; the front end's moments (core/moments.h) age and call their watches; then
// navigation moves its agents; physics only has a fixed step; the advert network ticks
// on the real frame time; last the preference store's writer is woken for what the frame
// saved.
enum class SubsystemPlace : int {
  Animation = 10,
  Moments = 15,
  Navigation = 20,
  Physics = 30,
  AdNetwork = 40,
  Saves = 50,
};

using SubsystemFactory = std::function<std::unique_ptr<Subsystem>()>;
void register_subsystem_factory(SubsystemPlace place, SubsystemFactory factory);

struct SubsystemRegistration {
  SubsystemRegistration(SubsystemPlace place, SubsystemFactory factory) {
    register_subsystem_factory(place, std::move(factory));
  }
};

// The scene list, in build order; index 0 is the first scene. The game names its scenes
// from a static initialiser (SceneListRegistration); the engine knows none of them.
const std::vector<std::string>& scene_list();

struct SceneListRegistration {
  explicit SceneListRegistration(std::vector<std::string> scenes);
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- frame loop ---
  // Advances one frame of `real_dt` seconds of real time.
  void frame(double real_dt);
  std::uint64_t frame_count() const { return frame_count_; }

  // --- time ---
  float delta_time() const { return delta_time_; }
  float unscaled_delta_time() const { return unscaled_delta_; }
  double time() const { return game_time_; }       // game clock, scaled
  double real_time() const { return real_time_; }  // since the engine started
  float time_scale() const { return time_scale_; }
  // Another screen covers the game this frame (see the top of this file).
  bool covered() const { return covered_; }
  void set_time_scale(float s) { time_scale_ = s < 0 ? 0 : s; }
  float fixed_delta_time() const { return fixed_dt_; }
  void set_fixed_delta_time(float dt) { fixed_dt_ = dt > 0 ? dt : fixed_dt_; }

  // --- scenes ---
  Scene* scene() const { return scene_.get(); }
  // Asks for a scene by name or build index; it replaces the current one at the end of
  // the frame. False (with an error line) for a name that is not in the scene list.
  // Every scene starts with the time scale at 1, whatever the scene before it left.
  bool load_scene(std::string_view name);
  bool load_scene(int build_index);
  // Asks for any scene file of assets/scenes/ by its plain name ("HeroTest"), scene list or
  // not: test scenes for tests, play scripts and tools. Applied at the end of the frame like
  // load_scene. False (with an error line) for a name that is not a plain file name or has
  // no file.
  bool load_scene_file(std::string_view name);
  // Loads at once (used at start-up, by every scene load the game asks for, and by tests).
  // True when the file was read and built without a problem. A scene file that is
  // missing, is not JSON or has any problem is never started: each problem is an error
  // line naming the file, and the game goes on from the first scene of the list (false
  // then; with no scene at all if the first scene is the broken one).
  bool load_scene_now(std::string_view name);
  std::optional<std::string> pending_scene() const { return pending_scene_; }
  // Builds a scene from a JSON document instead of a file (tests, tools). Lenient: the
  // problems are logged and what could be built runs; false only for text that is not JSON.
  bool load_scene_from_json(std::string_view name, const std::string& json_text);

  // --- objects ---
  // Copies a template; the copy is started at the next start pass like any object.
  GameObject* instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                          GameObject* parent = nullptr);
  GameObject* instantiate(std::string_view template_name, const Vec3& position,
                          const Quat& rotation, GameObject* parent = nullptr);
  // The same, keeping the rotation the template file gives its root.
  GameObject* instantiate(const Prefab& prefab, const Vec3& position, GameObject* parent = nullptr);
  void destroy(GameObject* object, float delay_seconds = 0);
  GameObject* find(std::string_view name) const { return scene_ ? scene_->find(name) : nullptr; }

  // --- application ---
  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }
  // The application gained or lost the input focus: every component hears of it.
  void set_focus(bool focused);
  bool has_focus() const { return focused_; }
  // A focus change that arrives with the next frame's input, as a platform event would.
  void post_focus(bool focused) { posted_focus_.push_back(focused); }
  // Focus changes posted for the next frame, oldest first (the recorder reads them).
  const std::vector<bool>& posted_focus() const { return posted_focus_; }

  // --- subsystems ---
  void add_subsystem(std::unique_ptr<Subsystem> subsystem);
  // Physics, navigation and animation look themselves up on every call from game code, so
  // each kind is searched for once per engine and remembered in a slot of its own.
  template <class T>
  T* subsystem() const {
    static const std::size_t slot = next_subsystem_slot();
    if (slot < subsystem_slots_.size() && subsystem_slots_[slot].known) {
      return static_cast<T*>(subsystem_slots_[slot].found);
    }
    T* found = nullptr;
    for (const auto& s : subsystems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) {
        found = t;
        break;
      }
    }
    if (slot >= subsystem_slots_.size()) subsystem_slots_.resize(slot + 1);
    subsystem_slots_[slot] = {found, true};
    return found;
  }

  Scheduler& sequences() { return scheduler_; }
  Input& input() { return input_; }

  // Hooks the front end or tools can use (run after each scene load).
  std::vector<std::function<void(Scene&)>> scene_loaded_hooks;

 private:
  void run_start_pass();
  bool covered_frame(double real_dt);
  void apply_pending_load();
  void flush_destroyed();
  void replace_scene(std::unique_ptr<Scene> next);
  // Ends the current scene and builds `doc` as the new one (not started); its problems.
  std::vector<std::string> build_new_scene(std::string_view name, const nlohmann::json& doc);
  void finish_scene_load();
  void drop_scene();
  bool go_on_without(std::string_view name, const std::vector<std::string>& problems,
                     bool half_built);
  bool falling_back_ = false;
  void track(Component& c);
  void clear_tracked();

  std::unique_ptr<Scene> scene_;
  std::optional<std::string> pending_scene_;
  // Each scene file as last read and parsed, by path.
  struct ParsedScene {
    std::string text;
    nlohmann::json doc;
    bool valid = false;
  };
  std::map<std::string, ParsedScene> parsed_scenes_;
  std::vector<std::unique_ptr<Subsystem>> subsystems_;
  struct SubsystemSlot {
    void* found = nullptr;  // a T*, for the T that owns the slot
    bool known = false;
  };
  static std::size_t next_subsystem_slot();
  mutable std::vector<SubsystemSlot> subsystem_slots_;
  Scheduler scheduler_;
  Input input_;
  struct TimedDestroy {
    ObjectHandle object;
    double due;
  };
  std::vector<TimedDestroy> timed_destroys_;
  // Components of the scene in the order added: those not started yet, and those whose
  // class has its own update / fixed_update. The loop walks these instead of every component.
  std::vector<Component*> unstarted_;
  std::vector<Component*> updaters_;
  std::vector<Component*> fixed_updaters_;
  std::uint64_t frame_count_ = 0;
  float delta_time_ = 0, unscaled_delta_ = 0;
  double game_time_ = 0, real_time_ = 0;
  float time_scale_ = 1;
  float fixed_dt_ = 0.02f;
  double fixed_accumulator_ = 0;
  bool quit_requested_ = false;
  bool focused_ = true;
  bool covered_ = false;
  std::vector<bool> posted_focus_;
  Engine* previous_ = nullptr;
};

// The running engine (the most recently made one that still exists).
Engine& engine();
bool has_engine();

}  // namespace platform
