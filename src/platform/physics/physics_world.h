// Rigid bodies, trigger volumes, contact events and ray casts for the game's scenes, on top
// of Bullet. Bodies are addressed by generation-checked handles: a handle to a removed body
// resolves to nothing, so game code can hold one across frames without it dangling.
// Leans on platform/math.h for vectors and rotations; knows nothing about game objects (the
// body's user_data is how the scene maps a body back to its object).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// Index
//   BodyHandle ....... generation-checked reference to a body
//   ShapeDef/BodyDef . what a body is made of, with defaults
//   ContactEvent ..... trigger enter/stay/exit and collision enter of the last step (or pass)
//   RayHit ........... result of a ray cast
//   PhysicsWorld ..... the world: add/remove bodies, move them, step, read events, one body's
//                      contact pass between steps, cast rays

struct BodyHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 is never used by a live body: a default handle is null

  constexpr bool is_null() const { return generation == 0; }
  constexpr explicit operator bool() const { return generation != 0; }
  // One number that orders and hashes handles.
  constexpr std::uint64_t value() const {
    return (std::uint64_t{generation} << 32) | std::uint64_t{index};
  }
  friend constexpr bool operator==(BodyHandle, BodyHandle) = default;
};

enum class BodyType {
  Static,     // never moves by itself; set_transform places it
  Kinematic,  // moved by the game (set_transform / move_kinematic / set_velocity), pushes
              // dynamic bodies but is never pushed
  Dynamic,    // moved by forces, gravity and contacts
};

enum class ShapeType { Box, Sphere, Capsule };

struct ShapeDef {
  ShapeType type = ShapeType::Box;
  Vec3 half_extents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                  // Sphere and Capsule
  float height = 2.0f;                  // Capsule: tip to tip along the body's y axis

  static ShapeDef box(Vec3 half) { return {ShapeType::Box, half, 0.5f, 2.0f}; }
  static ShapeDef sphere(float r) { return {ShapeType::Sphere, {0.5f, 0.5f, 0.5f}, r, 2.0f}; }
  static ShapeDef capsule(float r, float h) {
    return {ShapeType::Capsule, {0.5f, 0.5f, 0.5f}, r, h};
  }
};

// Collision layers: every body is on one layer (a bit of a 32-bit word) and has a mask of the
// layers it meets. Two bodies pair up only when each one's layer is in the other's mask, so
// a trigger can be made to meet only what the component behind it reacts to. The defaults
// (layer bit 0, every layer in the mask) meet everything.
constexpr std::uint32_t kDefaultLayer = 1u;
constexpr std::uint32_t kAllLayers = ~0u;

// Everything a body is created from. Sizes that are zero or negative are logged and replaced
// by a small positive size; a dynamic body's mass that is not positive becomes 1.
struct BodyDef {
  ShapeDef shape;           // a 1 m cube unless set
  Vec3 center;              // the collider's centre relative to the body position, body axes
  bool is_trigger = false;  // reports overlaps, never pushes or is pushed
  BodyType type = BodyType::Static;
  float mass = 1.0f;            // Dynamic only
  bool freeze_rotation = true;  // most bodies are upright characters; false lets props tumble
  bool use_gravity = true;      // Dynamic only
  float friction = 0.5f;
  Vec3 position;
  Quat rotation;
  std::uint64_t user_data = 0;  // returned by user_data(); the scene stores its object id here
  bool enabled = true;          // a disabled body takes no part until set_enabled(true)
  std::uint32_t layer = kDefaultLayer;  // one bit
  std::uint32_t mask = kAllLayers;      // the layers this body meets
  // Whether anyone wants this body's contact events. A pair of bodies where neither reports
  // and nothing is pushed (a trigger, or two bodies neither of which is dynamic) is never
  // tested, since no outcome of the test could be seen.
  bool reports_contacts = true;
};

struct BodyTransform {
  Vec3 position;
  Quat rotation;
};

// An axis-aligned box in world space that holds a body's collider.
struct Bounds {
  Vec3 min;
  Vec3 max;
};

enum class ContactKind {
  TriggerEnter,    // first step a pair with a trigger in it overlaps
  TriggerStay,     // every later step it still overlaps
  TriggerExit,     // first step it no longer overlaps (never when a body was removed/disabled)
  CollisionEnter,  // first step two solid bodies touch
};

// One pair, one event per step. `a` has the smaller handle value, so the order is stable from
// run to run. For collisions, `normal` is the contact normal on b pointing toward a (moving a
// along it separates them) and `point` lies between the two surfaces; for trigger events
// they describe the deepest overlap point of this step (zero on exit).
struct ContactEvent {
  ContactKind kind = ContactKind::TriggerEnter;
  BodyHandle a;
  BodyHandle b;
  Vec3 point;
  Vec3 normal;
};

struct RayHit {
  Vec3 point;
  Vec3 normal;     // surface normal at the hit, facing the ray's origin
  float distance;  // from the origin, along the normalised direction
  BodyHandle body;
};

struct RaycastOptions {
  bool hit_triggers = false;  // trigger volumes are usually not ground
  BodyHandle ignore;          // e.g. the caster's own body
};

struct PhysicsWorldDef {
  Vec3 gravity{0.0f, -9.81f, 0.0f};
};

// How events come out of step():
//  - Pairs are compared with the previous step: a pair present now and not before is an
//    enter, present in both a stay (triggers only), present before and not now an exit
//    (triggers only). Exactly one event per pair per step, so the step that reports Enter
//    does not also report Stay; a pair overlapping for N steps gives 1 Enter + (N-1) Stay.
//  - Static-static pairs are never tested, nor pairs whose layers and masks do not match,
//    nor pairs that push nothing and where neither body reports contacts; every other pair
//    is, including a kinematic body against a static trigger and a sleeping dynamic body
//    inside a trigger.
//  - Two bodies count as touching while their surfaces are closer than 1 cm.
//  - A removed or disabled body leaves its pairs quietly: no exit is reported for them. Once
//    re-enabled, a still overlapping pair enters again.
//  - events() stays as it was until the next step, whatever bodies are added or removed while
//    the caller walks it; a handle in it whose body has been removed since resolves to
//    nothing (contains() is false).
class PhysicsWorld {
 public:
  explicit PhysicsWorld(const PhysicsWorldDef& def = {});
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- bodies
  BodyHandle add_body(const BodyDef& def);
  // False if the handle was already stale. Safe while walking events().
  bool remove_body(BodyHandle body);
  bool contains(BodyHandle body) const;
  std::size_t body_count() const;

  // Teleport: the body is at this pose for the next step, whatever its type; dynamic bodies
  // keep their velocity, kinematic ones get none from the jump.
  void set_transform(BodyHandle body, Vec3 position, Quat rotation);
  // Kinematic bodies: arrive at this pose by the end of the next step, sweeping there so the
  // dynamic bodies in the way are pushed. Other types are teleported.
  void move_kinematic(BodyHandle body, Vec3 position, Quat rotation);
  // Pose of the body (not of its offset collider); nothing for a stale handle.
  std::optional<BodyTransform> get_transform(BodyHandle body) const;
  // The world box round the collider where the body was last placed; nothing for a stale
  // handle.
  std::optional<Bounds> bounds(BodyHandle body) const;

  // Dynamic: the linear velocity now. Kinematic: a velocity the body keeps moving at, step
  // after step, until changed. Static: ignored.
  void set_velocity(BodyHandle body, Vec3 velocity);
  // Velocity over the last step (kinematic bodies included); zero for a stale handle.
  Vec3 get_velocity(BodyHandle body) const;

  void set_enabled(BodyHandle body, bool enabled);
  // Whether the body's contacts are wanted (see BodyDef::reports_contacts); takes effect at
  // the next step.
  void set_reports_contacts(BodyHandle body, bool reports);
  bool is_enabled(BodyHandle body) const;
  std::uint64_t user_data(BodyHandle body) const;  // 0 for a stale handle
  BodyType type(BodyHandle body) const;
  bool is_trigger(BodyHandle body) const;

  void set_gravity(Vec3 gravity);
  Vec3 gravity() const;

  // --- simulation
  // One fixed step of dt seconds (the frame loop calls it at its physics rate), then the
  // contact events of that step. dt <= 0 does nothing and leaves no events.
  void step(float dt);
  const std::vector<ContactEvent>& events() const;
  // The contacts of one body at its pose now, measured between steps for a body that game
  // code moves further in a frame than what it should meet is deep (moved in short parts with
  // a pass after each, it meets everything on its way). Its pairs are compared with those of
  // the last step or pass: the enters and the trigger exits come back (no stays, as no time
  // went by) and the next step compares with this pass, so a pair met here is not entered
  // again there. The other bodies' pairs and events() are left alone. Nothing for a stale or
  // disabled body. The list stays as it is until the next pass.
  const std::vector<ContactEvent>& contact_pass(BodyHandle body);

  // --- queries
  // Closest hit along the ray within max_distance; disabled bodies are never hit. A zero
  // direction or a negative distance hits nothing.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float max_distance,
                                const RaycastOptions& options = {}) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
