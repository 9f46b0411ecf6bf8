// Physics as game objects see it: collider components (box, sphere, capsule; solid or
// trigger), the rigid body component, collision data, and the downward ray cast. The
// PhysicsSystem keeps one Bullet world per scene (physics_world.h) in step with the objects:
//   - a collider gets its body at the first physics step after it exists;
//   - a body is enabled while its object is active in the scene;
//   - an object that game code moved (set_position/set_rotation), or whose parent it moved,
//     has its body teleported before the next step; dynamic bodies write their pose back
//     after the step;
//   - a collider on a child of a rigid body's object moves with that object as a kinematic
//     body (it senses and pushes, but is not simulated on its own);
//   - trigger enter/stay/exit and collision enter go to the enabled components of both
//     objects that take contact callbacks, once per pair and step (or contact pass); a pair
//     whose object is destroyed or deactivated leaves quietly (no exit);
//   - a collider is on one collision layer and meets the layers of its mask (scene files:
//     "layer": "Enemy", "mask": ["Player", "Ally"]; unset, the Default layer meeting every
//     layer, except that a walkable or obstacle collider is on the Level layer); a pair whose
//     layers are not in each other's masks never touches, and a pair where neither object has a
//     component taking contact callbacks and nothing is pushed is never tested.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"

namespace platform {

class Rigidbody;

// Collision layers by name. "Default" and "Level" (the map's floors and walls: colliders
// marked walkable or nav_obstacle are on it unless they name a layer) always come first; the
// game names the others once (define_collision_layers, from a static initialiser), at most
// 32 in all.
void define_collision_layers(std::initializer_list<std::string_view> names);
// The layer's bit, or nothing for a name never defined.
std::optional<std::uint32_t> collision_layer(std::string_view name);
std::vector<std::string> collision_layer_names();

struct CollisionLayers {
  explicit CollisionLayers(std::initializer_list<std::string_view> names) {
    define_collision_layers(names);
  }
};

struct CollisionLayer {
  std::uint32_t bit = kDefaultLayer;
  bool given = false;  // named in the scene file
};
struct CollisionMask {
  std::uint32_t bits = kAllLayers;
};

class Collider : public Component {
 public:
  bool is_trigger = false;
  CollisionLayer layer;
  CollisionMask mask;
  Vec3 center;  // offset from the object's position, in the object's axes
  // The navigation mesh is built from the tops of walkable colliders and cut by obstacles.
  bool walkable = false;
  bool nav_obstacle = false;

  virtual ShapeDef shape() const = 0;
  Rigidbody* attached_rigidbody() const;
  BodyHandle body() const { return body_; }
  void on_destroy() override;

 private:
  friend class PhysicsSystem;
  BodyHandle body_;
  std::uint64_t synced_stamp_ = ~std::uint64_t{0};
  bool body_enabled_ = true;
  bool reports_ = true;
  std::size_t seen_components_ = 0;  // the object's component count when listeners_ was made
  // The object's components whose classes take contact callbacks, in component order, with
  // the kinds each takes (ContactCallback bits): an event goes to these alone.
  struct Listener {
    std::uint32_t index;
    std::uint8_t kinds;
  };
  std::vector<Listener> listeners_;
  std::size_t registry_index_ = ~std::size_t{0};
  CompRef<Rigidbody> rigidbody_;  // attached_rigidbody() when the body was made
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  ShapeDef shape() const override;
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  ShapeDef shape() const override;
};

// Upright capsule along the object's y axis.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  ShapeDef shape() const override;
};

class Rigidbody : public Component {
 public:
  float mass = 1.0f;
  bool use_gravity = true;
  bool is_kinematic = false;
  bool freeze_rotation = false;

  Vec3 velocity() const;
  void set_velocity(const Vec3& v);

 private:
  friend class PhysicsSystem;
  friend Collider* body_collider(const Rigidbody& rb);
  CompRef<Collider> collider_;  // the collider on this object that carries the body
};

struct Collision {
  GameObject* game_object = nullptr;  // the other object
  Collider* collider = nullptr;       // the other collider
  Vec3 point;
  Vec3 normal;
};

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  Collider* collider = nullptr;
};

// Closest solid hit along the ray within max_distance in the current scene.
std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float max_distance,
                                  const GameObject* ignore = nullptr);

// Contacts of the object's own colliders at its pose now, between two fixed steps: each body
// is placed where the object stands and its pairs are measured at once; what began or ended
// since the last step (or pass) goes to the components as a step's contacts do (enters and
// trigger exits; no stays, as no time went by), and the next step carries on from there, so a
// pair met here is not entered again. For game code that moves an object further in one frame
// than what it should meet is deep: move it in short parts with a pass after each. Colliders
// without a body yet, on inactive objects, or on children are left to the step.
void contact_pass(GameObject& object);

// The world box round a collider as the physics last placed it (after a step or a contact
// pass of its object): nothing for a collider that has no body yet. Game code that has to
// tell which of two things an object met first along its way compares these.
std::optional<Bounds> world_bounds(const Collider& collider);

// The world of the current scene (for tools, tests and benchmarks); null before a scene.
PhysicsWorld* current_physics_world();

}  // namespace platform
