// Navigation as game objects see it. When a scene loads, the NavigationSystem builds a
// navigation mesh (navigation.h) from the box colliders the scene marks walkable, cut by
// those marked as obstacles, and runs one DetourCrowd for the scene. A NavMeshAgent joins
// the crowd at the first frame after it starts; with position updates on, the crowd moves
// its object along the mesh every frame (and with rotation updates on, turns it to face
// where it goes).
#pragma once

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/navigation/navigation.h"

namespace platform {

class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;
  float acceleration = 8.0f;
  float angular_speed = 120.0f;  // degrees per second, for rotation updates
  float stopping_distance = 0.0f;
  float radius = 0.4f;
  float height = 2.0f;
  bool auto_braking = true;
  bool update_position = true;
  bool update_rotation = true;
  bool is_stopped = false;

  // False when the target is not near the mesh (the old destination stays).
  bool set_destination(const Vec3& target);
  void reset_path();
  float remaining_distance() const;
  Vec3 desired_velocity() const;
  Vec3 velocity() const;
  bool path_pending() const;
  bool has_path() const;
  // Places the agent (and, with position updates, its object) on the mesh.
  bool warp(const Vec3& position);
  bool is_on_nav_mesh() const;
  // Where the crowd has the agent now (the object follows it with position updates on).
  Vec3 next_position() const;

  void on_destroy() override;

 private:
  friend class NavigationSystem;
  AgentHandle agent_;
  bool joined_ = false;
  float applied_speed_ = -1;
  std::optional<Vec3> pending_destination_;
};

// The scene's mesh (for tests and tools); null when the scene has no walkable collider.
const NavMesh* current_nav_mesh();

}  // namespace platform
