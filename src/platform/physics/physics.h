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
//     objects, once per pair and step; a pair whose object is destroyed or deactivated
//     leaves quietly (no exit).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"

namespace platform {

class Rigidbody;

class Collider : public Component {
 public:
  bool is_trigger = false;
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

// The world of the current scene (for tools, tests and benchmarks); null before a scene.
PhysicsWorld* current_physics_world();

}  // namespace platform
