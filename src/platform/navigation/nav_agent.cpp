// The navigation subsystem: mesh building at scene load, crowd agents, object updates.
#include "platform/navigation/nav_agent.h"

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/navigation/baked_navmesh.h"
#include "platform/physics/physics.h"

namespace platform {

namespace {

// The scene's walkable and obstacle boxes in scene order; with `problems`, also one line for
// each box the mesh cannot be built with, naming its object.
NavMeshDef collect_nav_geometry(const Scene& scene, std::vector<std::string>* problems) {
  NavMeshDef def;
  scene.for_each([&](GameObject& o) {
    if (!o.active_in_hierarchy()) return;
    for (auto* box : o.get_components<BoxCollider>()) {
      // Triggers never shape the mesh, nor do colliders with neither flag. A box with both flags
      // counts as walkable below.
      if (box->is_trigger || !(box->walkable || box->nav_obstacle)) continue;
      NavBox nb;
      nb.rotation = o.rotation();
      // The box's offset is scaled, then rotated, then added to the object's position. An
      // unrotated object at (10, 0, 0) with scale 2 and box centre (1, 0, 0) gives (12, 0, 0); a
      // size of (4, 1, 4) gives half extents (4, 1, 4).
      nb.center = o.position() + nb.rotation * scale(box->center, o.lossy_scale());
      nb.half_extents = scale(box->size * 0.5f, o.lossy_scale());
      // A box with a problem is still added to the result, so a caller that means to build from it
      // must look at the list first.
      if (problems != nullptr) {
        if (std::string why = nav_box_problem(nb); !why.empty()) {
          problems->push_back("object '" + o.path() + "': BoxCollider (" +
                              (box->walkable ? "walkable" : "nav_obstacle") + "): " + why);
        }
      }
      (box->walkable ? def.walkable : def.obstacles).push_back(nb);
    }
  });
  return def;
}

}  // namespace

NavMeshDef scene_nav_geometry(const Scene& scene) {
  return collect_nav_geometry(scene, nullptr);
}

std::vector<std::string> scene_nav_problems(const Scene& scene) {
  std::vector<std::string> problems;
  const NavMeshDef def = collect_nav_geometry(scene, &problems);
  // The geometry as a whole is judged only once each box has passed by itself. A scene with
  // nothing walkable reports no problem here, as it simply gets no mesh.
  if (problems.empty() && !def.walkable.empty()) {
    if (std::string why = NavMesh::refusal(def); !why.empty()) {
      problems.push_back("navigation: " + why);
    }
  }
  return problems;
}

namespace {

// The baked mesh when it is current, else one built now, saying why in the log.
std::shared_ptr<NavMesh> scene_mesh(const Scene& scene, const NavMeshDef& def) {
  const auto path = baked_navmesh_path(scene.name());
  // Takes the current geometry along, so a file baked from other boxes comes back as Stale instead
  // of being used.
  BakedMeshRead baked = read_baked_navmesh(path, def);
  switch (baked.status) {
    case BakedMeshRead::Status::Loaded:
      return baked.mesh;
    case BakedMeshRead::Status::Missing:
      log::info("navigation: no baked mesh for '" + scene.name() + "' at " + path.string() +
                "; building it");
      break;
    case BakedMeshRead::Status::Stale:
      log::warning("navigation: the baked mesh " + path.string() + " is stale (" + baked.why +
                   "); building it again (tarvosh_bake refreshes the file)");
      break;
    case BakedMeshRead::Status::Damaged:
      log::warning("navigation: the baked mesh " + path.string() + " is damaged (" + baked.why +
                   "); building it again (tarvosh_bake refreshes the file)");
      break;
  }
  // Reached for each status but Loaded. The caller tests the result for null before it makes a
  // crowd.
  return NavMesh::build(def);
}

}  // namespace

// Owns the mesh and crowd of the loaded scene. Agents wait in waiting_ until they have started,
// then join the crowd and move to agents_; each frame sends their settings to the crowd, advances
// it and copies the positions back. Without a crowd the frame step does nothing and agents fall
// back to their own answers.
class NavigationSystem : public Subsystem {
 public:
  void on_scene_loaded(Scene& scene) override {
    // The crowd goes before the mesh it was built on, and the lists are emptied so no agent of an
    // earlier scene is carried over.
    crowd_.reset();
    mesh_.reset();
    agents_.clear();
    waiting_.clear();
    std::vector<std::string> problems;
    geometry_ = collect_nav_geometry(scene, &problems);
    // Nothing to walk on is a normal scene, not an error: no mesh, no crowd and no log line.
    if (geometry_.walkable.empty()) return;
    if (!problems.empty()) {
      // Recast would crash on such coordinates: the scene plays on without a mesh (its
      // walkers stand), as with any other scene data that cannot be used.
      for (const std::string& p : problems) log::error(scene.name() + ": " + p);
      log::error("navigation: '" + scene.name() +
                 "' gets no navigation mesh; tarvosh --check lists what to fix");
      // Drops the refused boxes, so geometry() does not hand them on.
      geometry_ = NavMeshDef{};
      return;
    }
    mesh_ = scene_mesh(scene, geometry_);
    if (mesh_) {
      NavCrowdDef cd;
      cd.max_agents = 256;  // grows when a level needs more
      crowd_ = std::make_unique<NavCrowd>(mesh_, cd);
      // One walk at load; later agents arrive through on_component_added.
      for (Component* c : scene.components()) on_component_added(*c);
    }
  }

  void on_component_added(Component& c) override {
    if (!crowd_) return;  // being built, or no mesh: on_scene_loaded lists them
    // Only queued here, because the component may not have started yet; frame_step lets it join
    // once it has.
    if (auto* a = dynamic_cast<NavMeshAgent*>(&c)) waiting_.emplace_back(a);
  }

  void on_scene_unloading(Scene&) override {
    agents_.clear();
    waiting_.clear();
    crowd_.reset();
    mesh_.reset();
  }

  // The order matters: join new agents, send changed settings, advance the crowd, then write the
  // results to the objects. An agent that joins this frame therefore takes part in this frame's
  // update.
  void frame_step(Scene&, float dt) override {
    if (!crowd_) return;
    // Join agents that started since the last frame, in the order they were added.
    std::erase_if(waiting_, [this](const CompRef<NavMeshAgent>& ref) {
      NavMeshAgent* a = ref.get();
      // Leaves the queue when the component is gone, or when it was queued twice and the first
      // entry has already joined.
      if (a == nullptr || a->joined_) return true;
      // Stays queued. An agent whose owner is being destroyed never joins and drops out once its
      // reference turns null.
      if (!a->started() || a->owner()->destroyed()) return false;
      join(*a);
      return true;
    });
    for (auto& ref : agents_) {
      NavMeshAgent* a = ref.get();
      if (a == nullptr || !a->agent_) continue;
      // Game code tunes agents while they walk: carry field changes over to the crowd.
      AgentDef def = crowd_->agent_def(a->agent_);
      // These three fields and the speed below can change during a walk; radius and height are
      // read only when the agent joins.
      if (def.stopping_distance != a->stopping_distance || def.auto_braking != a->auto_braking ||
          def.acceleration != a->acceleration) {
        def.stopping_distance = a->stopping_distance;
        def.auto_braking = a->auto_braking;
        def.acceleration = a->acceleration;
        crowd_->set_agent_def(a->agent_, def);
        // The definition was replaced as a whole, so the speed must be sent again. -1 differs from
        // any speed of zero or more, which makes the test below do that.
        a->applied_speed_ = -1;
      }
      // Stopping or disabling an agent is done with speed 0. It keeps its place in the crowd and
      // its destination, and walks on when the speed returns.
      float want = (a->is_stopped || !a->is_active_and_enabled()) ? 0.0f : a->speed;
      if (want != a->applied_speed_) {
        crowd_->set_speed(a->agent_, want);
        a->applied_speed_ = want;
      }
    }
    if (dt > 0) crowd_->update(dt);
    // A second pass, after the update, so positions and velocities come from the same step.
    // Disabled agents are left where they stand.
    for (auto& ref : agents_) {
      NavMeshAgent* a = ref.get();
      if (a == nullptr || !a->agent_ || !a->is_active_and_enabled()) continue;
      GameObject& o = a->game_object();
      if (a->update_position) o.set_position(crowd_->position(a->agent_));
      if (a->update_rotation) {
        Vec3 v = crowd_->velocity(a->agent_);
        // Flattened so that a slope does not tilt the figure; it turns about the vertical axis
        // only.
        v.y = 0;
        // The limit is on the squared length, so below 0.01 units per second the agent keeps its
        // heading instead of turning after a tiny drift.
        if (v.length_squared() > 1e-4f) {
          Quat want = Quat::look_rotation(v);
          // Turns by at most angular_speed degrees per second: at 120 and a dt of 0.02 that is 2.4
          // degrees this frame.
          o.set_rotation(rotate_towards(o.rotation(), want, a->angular_speed * dt));
        }
      }
    }
    std::erase_if(agents_, [](const CompRef<NavMeshAgent>& r) { return r.get() == nullptr; });
  }

  void join(NavMeshAgent& a) {
    // Set before the outcome is known, so an agent refused by a full crowd is warned about once
    // and not tried again each frame.
    a.joined_ = true;
    AgentDef def;
    def.radius = a.radius;
    def.height = a.height;
    def.speed = a.speed;
    def.acceleration = a.acceleration;
    def.stopping_distance = a.stopping_distance;
    def.auto_braking = a.auto_braking;
    a.agent_ = crowd_->add_agent(a.game_object().position(), def);
    // The definition already carried this speed, so frame_step sends nothing more unless the agent
    // is stopped, disabled or retuned.
    a.applied_speed_ = a.speed;
    if (!a.agent_) {
      log::warning("navigation: the crowd is full; '" + a.game_object().name + "' cannot walk");
      return;
    }
    agents_.emplace_back(&a);
    // Hands over a destination that was set before the agent joined, then clears it, as the crowd
    // holds it from here on.
    if (a.pending_destination_) {
      crowd_->set_destination(a.agent_, *a.pending_destination_);
      a.pending_destination_.reset();
    }
  }

  NavCrowd* crowd() { return crowd_.get(); }
  const NavMesh* mesh() const { return mesh_.get(); }
  const NavMeshDef& geometry() const { return geometry_; }

  void forget(NavMeshAgent& a) {
    if (crowd_ && a.agent_) crowd_->remove_agent(a.agent_);
    // An empty handle makes later calls take the path for agents outside the crowd. The entry in
    // agents_ is skipped until its reference turns null and is erased.
    a.agent_ = {};
  }

 private:
  // Declared before crowd_, so on destruction the crowd goes first, in the same order as the
  // resets above.
  std::shared_ptr<NavMesh> mesh_;
  std::unique_ptr<NavCrowd> crowd_;
  std::vector<CompRef<NavMeshAgent>> agents_;
  std::vector<CompRef<NavMeshAgent>> waiting_;  // added, not yet in the crowd
  NavMeshDef geometry_;
};

namespace {

const SubsystemRegistration nav_registration(SubsystemPlace::Navigation, [] {
  return std::unique_ptr<Subsystem>(new NavigationSystem());
});

NavigationSystem* nav() {
  return has_engine() ? engine().subsystem<NavigationSystem>() : nullptr;
}

// Null when there is no navigation system, no crowd, or the agent has no handle. Every caller
// below has an answer for that case.
NavCrowd* crowd_for(const NavMeshAgent& a, AgentHandle h) {
  (void)a;
  NavigationSystem* s = nav();
  return (s != nullptr && h) ? s->crowd() : nullptr;
}

}  // namespace

bool NavMeshAgent::set_destination(const Vec3& target) {
  NavCrowd* c = crowd_for(*this, agent_);
  if (c == nullptr) {
    // Not on the crowd yet (or no mesh): remember it for when the agent joins.
    pending_destination_ = target;
    // Before joining, the result says whether there is a crowd to join, not whether the target can
    // be reached. The target is remembered either way.
    return nav() != nullptr && nav()->crowd() != nullptr;
  }
  return c->set_destination(agent_, target);
}

void NavMeshAgent::reset_path() {
  // Clears the remembered target too; otherwise an agent that has not joined yet would set off as
  // soon as it did.
  pending_destination_.reset();
  if (NavCrowd* c = crowd_for(*this, agent_)) c->reset_path(agent_);
}

float NavMeshAgent::remaining_distance() const {
  NavCrowd* c = crowd_for(*this, agent_);
  if (c == nullptr) {
    // Outside the crowd this is the straight line, not a path length: from (0, 0, 0) to a
    // remembered (3, 0, 4) it is 5. With no target it is 0, which a caller can mistake for having
    // arrived.
    return pending_destination_ ? distance(game_object().position(), *pending_destination_) : 0;
  }
  return c->remaining_distance(agent_);
}

bool NavMeshAgent::remaining_distance_exceeds(float limit) const {
  NavCrowd* c = crowd_for(*this, agent_);
  if (c == nullptr) return remaining_distance() > limit;
  return c->remaining_distance_exceeds(agent_, limit);
}

Vec3 NavMeshAgent::desired_velocity() const {
  NavCrowd* c = crowd_for(*this, agent_);
  return c != nullptr ? c->desired_velocity(agent_) : Vec3{};
}

Vec3 NavMeshAgent::velocity() const {
  NavCrowd* c = crowd_for(*this, agent_);
  return c != nullptr ? c->velocity(agent_) : Vec3{};
}

bool NavMeshAgent::path_pending() const {
  NavCrowd* c = crowd_for(*this, agent_);
  // A remembered target counts as pending, so code that waits for this to turn false also waits
  // for the agent to join.
  if (c == nullptr) return pending_destination_.has_value();
  return c->path_pending(agent_);
}

bool NavMeshAgent::has_path() const {
  NavCrowd* c = crowd_for(*this, agent_);
  return c != nullptr && c->has_path(agent_);
}

bool NavMeshAgent::warp(const Vec3& position) {
  NavCrowd* c = crowd_for(*this, agent_);
  if (c == nullptr) {
    game_object().set_position(position);
    // The object has moved all the same; false means only that no crowd placed it.
    return false;
  }
  bool ok = c->warp(agent_, position);
  // Reads the position back from the crowd, so the object stands where the crowd has the agent and
  // not merely where it was asked to go.
  if (update_position) game_object().set_position(c->position(agent_));
  return ok;
}

bool NavMeshAgent::is_on_nav_mesh() const {
  NavCrowd* c = crowd_for(*this, agent_);
  return c != nullptr && c->is_on_mesh(agent_);
}

Vec3 NavMeshAgent::next_position() const {
  NavCrowd* c = crowd_for(*this, agent_);
  return c != nullptr ? c->position(agent_) : game_object().position();
}

void NavMeshAgent::on_destroy() {
  // nav() gives null when the engine is already gone, so components destroyed during shutdown skip
  // this.
  if (NavigationSystem* s = nav()) s->forget(*this);
}

const NavMesh* current_nav_mesh() {
  NavigationSystem* s = nav();
  return s != nullptr ? s->mesh() : nullptr;
}

bool bake_current_navmesh(const std::filesystem::path& path) {
  NavigationSystem* s = nav();
  if (s == nullptr || s->mesh() == nullptr) return false;
  // Passes the geometry kept from the scene load along with the mesh, since a later read compares
  // the file with the scene's geometry.
  return write_baked_navmesh(path, *s->mesh(), s->geometry());
}

TARVOSH_COMPONENT(NavMeshAgent, "NavMeshAgent") {
  r.field("speed", &NavMeshAgent::speed)
      .field("acceleration", &NavMeshAgent::acceleration)
      .field("angular_speed", &NavMeshAgent::angular_speed)
      .field("stopping_distance", &NavMeshAgent::stopping_distance)
      .field("radius", &NavMeshAgent::radius)
      .field("height", &NavMeshAgent::height)
      .field("auto_braking", &NavMeshAgent::auto_braking)
      .field("update_position", &NavMeshAgent::update_position)
      .field("update_rotation", &NavMeshAgent::update_rotation);
}

}  // namespace platform
