// The frame loop, the clock, scene loading and object lifetimes.
#include "platform/core/engine.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "platform/core/assets.h"
#include "platform/core/log.h"
#include "platform/core/scene_loader.h"

namespace platform {
namespace {

// Runs the game frame by frame and owns the current scene. A frame goes to covered_frame first;
// only if no subsystem covers the game does the normal sequence of start, fixed steps, update,
// sequences and clean-up run. Components enter through the observer that load_scene_from_json puts
// on each scene: track files them in raw-pointer lists that the loop walks, so those lists must be
// purged before the scene frees anything. Destruction and requested scene loads wait for the end
// of the frame.
Engine* g_engine = nullptr;

// Scene names become file names: nothing may walk out of assets/scenes/.
bool plain_scene_name(std::string_view name) {
  // Single dots pass, so "Level.2" is accepted while "a..b" is refused.
  return !name.empty() && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos && name.find("..") == std::string_view::npos;
}

std::filesystem::path scene_file(std::string_view name) {
  return asset_path("scenes/" + std::string(name) + ".json");
}

// Runs one engine callback; a throwing component writes an error line and the frame goes on.
template <class Fn>
void guarded(Component& c, const char* what, Fn&& fn) {
  // Only exceptions derived from std::exception are caught; anything else thrown leaves the frame.
  try {
    fn();
  } catch (const std::exception& e) {
    log::error(std::string(what) + " of " + std::string(c.type_name()) + " on '" +
               c.game_object().name + "' failed: " + e.what());
  }
}

}  // namespace

namespace {

std::vector<std::string>& registered_scenes() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

const std::vector<std::string>& scene_list() {
  return registered_scenes();
}

SceneListRegistration::SceneListRegistration(std::vector<std::string> scenes) {
  registered_scenes() = std::move(scenes);
}

namespace {

struct PlacedFactory {
  SubsystemPlace place;
  SubsystemFactory make;
};

std::vector<PlacedFactory>& subsystem_factories() {
  static std::vector<PlacedFactory> list;
  return list;
}

}  // namespace

void register_subsystem_factory(SubsystemPlace place, SubsystemFactory factory) {
  auto& list = subsystem_factories();
  auto at = std::upper_bound(list.begin(), list.end(), place,
                             [](SubsystemPlace p, const PlacedFactory& f) { return p < f.place; });
  list.insert(at, PlacedFactory{place, std::move(factory)});
}

Engine::Engine() : previous_(g_engine) {
  g_engine = this;
  for (const auto& f : subsystem_factories()) subsystems_.push_back(f.make());
}

Engine::~Engine() {
  scheduler_.clear();
  if (scene_) {
    for (auto& s : subsystems_) s->on_scene_unloading(*scene_);
    clear_tracked();
    scene_.reset();
  }
  // Taken out first, so that nothing a subsystem does while it goes finds one already gone.
  std::vector<std::unique_ptr<Subsystem>> going;
  going.swap(subsystems_);
  subsystem_slots_.clear();
  going.clear();
  g_engine = previous_;
}

std::size_t Engine::next_subsystem_slot() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1);
}

// Needs a living Engine, as do scheduler() and input(); has_engine() tells whether there is one.
Engine& engine() {
  return *g_engine;
}
bool has_engine() {
  return g_engine != nullptr;
}
Scheduler& scheduler() {
  return g_engine->sequences();
}
Input& input() {
  return g_engine->input();
}

void Engine::add_subsystem(std::unique_ptr<Subsystem> subsystem) {
  Subsystem& ref = *subsystem;
  subsystems_.push_back(std::move(subsystem));
  subsystem_slots_.clear();  // a kind not found before may be this one
  if (scene_) ref.on_scene_loaded(*scene_);
}

// A covered frame: the game holds still behind the other screen. It loses the focus when it
// is covered and gets it back when it is uncovered, as a phone app does.
bool Engine::covered_frame(double real_dt) {
  bool covered = false;
  for (const auto& s : subsystems_) covered = covered || s->covers_game();
  if (covered != covered_) {
    // Stored before set_focus so that focus callbacks already read the new state from covered().
    covered_ = covered;
    set_focus(!covered);
  }
  if (!covered) return false;
  ++frame_count_;
  real_time_ += real_dt;
  unscaled_delta_ = static_cast<float>(real_dt);
  // game_time_ is left alone too, so timed destroys come no nearer while the game is covered.
  delta_time_ = 0;
  input_.begin_frame();
  if (!posted_focus_.empty()) {
    std::vector<bool> posted;
    // Swapped out first because focus callbacks may call post_focus; what they post waits for the
    // next frame.
    posted.swap(posted_focus_);
    // While covered, a posted gain of focus is delivered as a loss.
    for (bool f : posted) set_focus(f && !covered_);
  }
  if (scene_) {
    for (auto& s : subsystems_) s->covered_step(*scene_, real_dt);
  }
  flush_destroyed();
  apply_pending_load();
  return true;
}

void Engine::frame(double real_dt) {
  if (real_dt < 0) real_dt = 0;
  if (covered_frame(real_dt)) return;
  ++frame_count_;
  real_time_ += real_dt;
  unscaled_delta_ = static_cast<float>(real_dt);
  delta_time_ = static_cast<float>(real_dt * time_scale_);
  game_time_ += delta_time_;
  scheduler_.set_clock(game_time_, frame_count_);

  // 1. input
  input_.begin_frame();
  if (!posted_focus_.empty()) {
    std::vector<bool> posted;
    posted.swap(posted_focus_);
    for (bool f : posted) set_focus(f);
  }

  if (scene_) {
    // 2. start pass
    run_start_pass();

    // 3. fixed steps; a long hitch runs at most a few steps rather than spiralling
    fixed_accumulator_ += delta_time_;
    int steps = 0;
    // With a step of 0.02 and nothing saved up, a delta of 0.05 runs two steps and carries about
    // 0.01 to the next frame. The 1e-9 keeps rounding from delaying a step that is due.
    while (fixed_accumulator_ + 1e-9 >= fixed_dt_ && steps < 8) {
      fixed_accumulator_ -= fixed_dt_;
      ++steps;
      for (auto& s : subsystems_) s->fixed_step(*scene_, fixed_dt_);
      // Components added meanwhile wait for the next step; a scene load empties the list.
      const std::size_t n = fixed_updaters_.size();
      for (std::size_t i = 0; i < n && i < fixed_updaters_.size(); ++i) {
        Component* c = fixed_updaters_[i];
        if (c->started() && c->is_active_and_enabled()) {
          guarded(*c, "fixed_update", [c] { c->fixed_update(); });
        }
      }
    }
    // Reaching the limit drops the remaining time: a one-second frame at 0.02 simulates 0.16
    // seconds, though the game clock moves on by the full second.
    if (steps == 8) fixed_accumulator_ = 0;

    // 4. update
    run_start_pass();
    {
      // The count is fixed beforehand, so a component added by an update gets its own first update
      // next frame.
      const std::size_t n = updaters_.size();
      for (std::size_t i = 0; i < n && i < updaters_.size(); ++i) {
        Component* c = updaters_[i];
        if (c->started() && c->is_active_and_enabled()) {
          guarded(*c, "update", [c] { c->update(); });
        }
      }
    }

    // 5. subsystems
    for (auto& s : subsystems_) s->frame_step(*scene_, delta_time_);
  }

  // 6. sequences
  scheduler_.resume_due(game_time_, frame_count_);

  // 7. destruction
  if (!timed_destroys_.empty()) {
    std::erase_if(timed_destroys_, [this](const TimedDestroy& t) {
      GameObject* o = t.object.get();
      // The object has already gone by another way, so the entry is simply dropped.
      if (o == nullptr) return true;
      if (game_time_ + 1e-9 >= t.due) {
        o->scene().destroy(*o);
        return true;
      }
      return false;
    });
  }
  flush_destroyed();

  // 8. scene load
  apply_pending_load();
}

void Engine::run_start_pass() {
  // Objects made by a start may need starting too, hence the growing bound.
  for (std::size_t i = 0; i < unstarted_.size(); ++i) {
    // Indexed, not iterated, because a start may append to this vector and move its storage.
    // Inactive components stay listed until a pass finds them active.
    Component* c = unstarted_[i];
    if (!c->started_ && c->is_active_and_enabled()) {
      // Set before the call, so a start that throws is not repeated and the component still gets
      // its updates.
      c->started_ = true;
      guarded(*c, "start", [c] { c->start(); });
    }
  }
  std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
}

void Engine::track(Component& c) {
  unstarted_.push_back(&c);
  // Classes known to have no update or fixed_update stay off those lists, but every component
  // waits for its start.
  const ComponentInfo* info = Registry::instance().find(c);
  // A class made in code only, unknown to the registry, is called like any other.
  if (info == nullptr || info->has_update) updaters_.push_back(&c);
  if (info == nullptr || info->has_fixed_update) fixed_updaters_.push_back(&c);
}

void Engine::clear_tracked() {
  unstarted_.clear();
  updaters_.clear();
  fixed_updaters_.clear();
}

void Engine::flush_destroyed() {
  if (!scene_ || !scene_->has_pending_destroy()) return;
  // Done while the dying objects are still in memory; the scene frees them last.
  scheduler_.drop_dead_owners();
  // Off the loop's lists before the scene frees them.
  auto dying = [](const Component* c) { return c->owner()->destroyed(); };
  std::erase_if(unstarted_, dying);
  std::erase_if(updaters_, dying);
  std::erase_if(fixed_updaters_, dying);
  scene_->flush_destroyed();
}

void Engine::destroy(GameObject* object, float delay_seconds) {
  if (object == nullptr) return;
  if (delay_seconds <= 0) {
    object->scene().destroy(*object);
  } else {
    // The delay counts in scaled game time: asked at 10 with a delay of 2.5, it is due at 12.5,
    // and a time scale of 0 holds it back. A handle is kept because the object may go sooner.
    timed_destroys_.push_back({object->handle(), game_time_ + delay_seconds});
  }
}

bool Engine::load_scene(std::string_view name) {
  for (const auto& s : scene_list()) {
    if (s == name) {
      // Only noted here; a later request in the same frame replaces it.
      pending_scene_ = std::string(name);
      return true;
    }
  }
  log::error("no scene named '" + std::string(name) + "' in the scene list");
  return false;
}

bool Engine::load_scene(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(scene_list().size())) {
    log::error("no scene number " + std::to_string(build_index) + " in the scene list");
    return false;
  }
  pending_scene_ = scene_list()[static_cast<std::size_t>(build_index)];
  return true;
}

bool Engine::load_scene_file(std::string_view name) {
  if (!plain_scene_name(name)) {
    log::error("scene name '" + std::string(name) + "' is not a plain file name");
    return false;
  }
  // With an error code the check does not throw; a failed lookup counts as no file.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(scene_file(name), ec)) {
    log::error("no scene file " + scene_file(name).string());
    return false;
  }
  pending_scene_ = std::string(name);
  return true;
}

void Engine::apply_pending_load() {
  if (!pending_scene_) return;
  // Copied because load_scene_from_json clears pending_scene_ while still using the name it was
  // given.
  std::string name = *pending_scene_;
  pending_scene_.reset();
  load_scene_now(name);
}

bool Engine::load_scene_now(std::string_view name) {
  if (!plain_scene_name(name)) {
    log::error("scene name '" + std::string(name) +
               "' is not a plain file name; staying in the current scene");
    return false;
  }
  auto path = scene_file(name);
  std::string why;
  const std::optional<std::string> in = read_file(path, &why);
  if (!in) return go_on_without(name, {path.string() + ": cannot be read (" + why + ")"}, false);
  // A scene is loaded again and again (every mission starts its map afresh): the file is
  // read each time, and parsed again only when it reads otherwise than the last time.
  ParsedScene& parsed = parsed_scenes_[path.string()];
  if (!parsed.valid || parsed.text != *in) {
    parsed.valid = false;
    try {
      parsed.doc = nlohmann::json::parse(*in);
    } catch (const std::exception& e) {
      return go_on_without(name, {path.string() + ": not valid JSON (" + e.what() + ")"}, false);
    }
    parsed.text = *in;
    parsed.valid = true;
  }
  std::vector<std::string> errors = build_new_scene(name, parsed.doc);
  if (!errors.empty()) {
    for (auto& e : errors) e = path.string() + ": " + e;
    return go_on_without(name, errors, true);
  }
  finish_scene_load();
  return true;
}

bool Engine::load_scene_from_json(std::string_view name, const std::string& json_text) {
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(json_text);
  } catch (const std::exception& e) {
    log::error("scene '" + std::string(name) + "' is not valid JSON (" + e.what() +
               "); staying in the current scene");
    return false;
  }
  // Lenient on purpose: tests and tools build scenes in parts and want what could be built.
  for (const auto& e : build_new_scene(name, doc)) {
    log::error("scene '" + std::string(name) + "': " + e);
  }
  finish_scene_load();
  return true;
}

std::vector<std::string> Engine::build_new_scene(std::string_view name, const nlohmann::json& doc) {
  int index = -1;
  for (std::size_t i = 0; i < scene_list().size(); ++i) {
    if (scene_list()[i] == name) index = static_cast<int>(i);
  }
  // The old scene and everything it runs end before the new one is built, and a load the
  // old scene asked for is superseded by this one.
  pending_scene_.reset();
  drop_scene();
  // A freeze belongs to the panel that set it, and that panel ended with its scene: a scene
  // asked for in the frame that froze the game (a crash and the finish line in one step, the
  // back key as a level is won) would otherwise open with its clock stopped for ever.
  time_scale_ = 1;
  scene_ = std::make_unique<Scene>(std::string(name), index);
  clear_tracked();
  scene_->set_component_observer([this](Component& c) {
    track(c);
    for (auto& s : subsystems_) s->on_component_added(c);
  });
  return build_scene(*scene_, doc).errors;
}

void Engine::finish_scene_load() {
  for (auto& s : subsystems_) s->on_scene_loaded(*scene_);
  for (auto& hook : scene_loaded_hooks) hook(*scene_);
  fixed_accumulator_ = 0;
  // Behind a covering screen the new scene waits to start until the game runs again.
  if (!covered_) run_start_pass();
}

void Engine::drop_scene() {
  if (!scene_) return;
  for (auto& s : subsystems_) s->on_scene_unloading(*scene_);
  scheduler_.clear();
  timed_destroys_.clear();
  clear_tracked();
  scene_.reset();
}

bool Engine::go_on_without(std::string_view name, const std::vector<std::string>& problems,
                           bool half_built) {
  for (const auto& p : problems) log::error(p);
  // A half-built scene never starts: its components could act on wrong values (and write
  // saved keys) before anyone saw the error.
  if (half_built) drop_scene();
  const std::string first = scene_list().empty() ? std::string() : scene_list().front();
  if (name == first || falling_back_ || first.empty()) {
    log::error("scene '" + std::string(name) +
               "' is broken and there is no scene to go on from; run tarvosh --check");
    return false;
  }
  log::error("scene '" + std::string(name) + "' is broken (" + std::to_string(problems.size()) +
             (problems.size() == 1 ? " problem" : " problems") + "); going on from " + first);
  falling_back_ = true;
  load_scene_now(first);
  falling_back_ = false;
  return false;
}

GameObject* Engine::instantiate(const Prefab& prefab, const Vec3& position, const Quat& rotation,
                                GameObject* parent) {
  return instantiate(std::string_view(prefab.name), position, rotation, parent);
}

GameObject* Engine::instantiate(std::string_view template_name, const Vec3& position,
                                const Quat& rotation, GameObject* parent) {
  if (!scene_) return nullptr;
  std::vector<std::string> errors;
  GameObject* obj = build_template(*scene_, template_name, parent, errors);
  for (const auto& e : errors) log::error(e);
  if (obj != nullptr) {
    // Placed after the build but before any start runs, since starts wait for a start pass.
    obj->set_position(position);
    obj->set_rotation(rotation);
  }
  return obj;
}

GameObject* Engine::instantiate(const Prefab& prefab, const Vec3& position, GameObject* parent) {
  if (!scene_) return nullptr;
  std::vector<std::string> errors;
  GameObject* obj = build_template(*scene_, prefab.name, parent, errors);
  for (const auto& e : errors) log::error(e);
  if (obj != nullptr) obj->set_position(position);
  return obj;
}

void Engine::set_focus(bool focused) {
  focused_ = focused;
  if (!scene_) return;
  // The size is read again each round because a callback may add components. There is no started()
  // check, so this can reach a component before its start.
  const auto& comps = scene_->components();
  for (std::size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    if (c->is_active_and_enabled()) {
      guarded(*c, "on_application_focus", [c, focused] { c->on_application_focus(focused); });
    }
  }
}

}  // namespace platform
