// The moments' registry: ages on the game or the real clock, endings at their time, the
// watches made per scene and called after the frame's updates.
#include "platform/core/moments.h"

#include <algorithm>
#include <cassert>

namespace platform {
namespace {

// Keeps a list of named moments with their ages, while the watches made from registered factories
// decide which to show or end. Static initialisers fill two process-wide lists, names and
// factories, held as function-local statics so they exist whenever the first registration runs.
// Loading a scene builds one watch per factory; each frame then ages the shown moments before the
// watches run.
std::vector<MomentWatchFactory>& watch_factories() {
  static std::vector<MomentWatchFactory> factories;
  return factories;
}

std::vector<std::string>& moment_names() {
  static std::vector<std::string> names;
  return names;
}

const SubsystemRegistration moments_registration(SubsystemPlace::Moments,
                                                 [] { return std::make_unique<Moments>(); });

}  // namespace

void register_moment_watch(std::vector<std::string> names, MomentWatchFactory factory) {
  for (std::string& n : names) moment_names().push_back(std::move(n));
  // Sorted again after each registration because is_known_moment does a binary search. A name
  // given by two watches stays in twice.
  std::sort(moment_names().begin(), moment_names().end());
  watch_factories().push_back(std::move(factory));
}

bool is_known_moment(std::string_view name) {
  return std::binary_search(moment_names().begin(), moment_names().end(), name);
}

std::vector<std::string> known_moments() {
  return moment_names();
}

const Moments::Moment* Moments::find(std::string_view name) const {
  for (const Moment& m : moments_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

void Moments::show(std::string_view name, float seconds, MomentClock clock) {
  auto it = std::find_if(moments_.begin(), moments_.end(),
                         [&](const Moment& m) { return m.name == name; });
  if (it == moments_.end()) {
    moments_.push_back(Moment{std::string(name)});
    // Looked up afresh, since push_back may have moved the vector's storage.
    it = moments_.end() - 1;
  }
  it->shown = true;
  it->age = 0;
  // A negative length becomes 0, which frame_step takes as no time limit.
  it->seconds = std::max(0.0f, seconds);
  it->clock = clock;
  ++it->showings;
}

void Moments::end(std::string_view name) {
  for (Moment& m : moments_) {
    // Only the flag drops; the record stays, so showings keeps counting through the scene and
    // names_shown keeps its first-shown order.
    if (m.name == name) m.shown = false;
  }
}

void Moments::end_all() {
  for (Moment& m : moments_) m.shown = false;
}

bool Moments::shown(std::string_view name) const {
  const Moment* m = find(name);
  return m != nullptr && m->shown;
}

float Moments::age(std::string_view name) const {
  const Moment* m = find(name);
  return m != nullptr && m->shown ? m->age : -1.0f;
}

std::uint64_t Moments::showings(std::string_view name) const {
  const Moment* m = find(name);
  return m != nullptr ? m->showings : 0;
}

std::vector<std::string> Moments::names_shown() const {
  std::vector<std::string> out;
  for (const Moment& m : moments_) {
    if (m.shown) out.push_back(m.name);
  }
  return out;
}

void Moments::on_scene_loaded(Scene&) {
  watches_.clear();
  for (const MomentWatchFactory& make : watch_factories()) {
    // A factory may return null to have no watch in this scene.
    if (std::unique_ptr<MomentWatch> w = make()) watches_.push_back(std::move(w));
  }
}

void Moments::on_scene_unloading(Scene&) {
  // Nothing shown carries into the next scene, nor what the watches remembered of this one.
  moments_.clear();
  watches_.clear();
}

void Moments::frame_step(Scene& scene, float dt) {
  Engine& e = engine();
  for (Moment& m : moments_) {
    if (!m.shown) continue;
    m.age += m.clock == MomentClock::Game ? dt : e.unscaled_delta_time();
    // The test is strict: with seconds 1 and steps of 0.5, the moment is still shown at age 1.0
    // and ends at 1.5.
    if (m.seconds > 0 && m.age > m.seconds) m.shown = false;
  }
  // Watches run after the ageing loop, as their calls to show may grow moments_. What they show
  // now keeps age 0 until the next frame.
  for (auto& w : watches_) w->watch(scene, *this);
}

Moments& moments() {
  Moments* m = engine().subsystem<Moments>();
  assert(m != nullptr && "the moments register themselves with every engine");
  return *m;
}

}  // namespace platform
