// Navigation as game objects see it. When a scene loads, the NavigationSystem reads its baked
// navigation mesh (baked_navmesh.h) or, when there is none or it no longer matches, builds
// one (navigation.h) from the box colliders the scene marks walkable, cut by those marked as
// obstacles, and runs one crowd for the scene. A NavMeshAgent joins
// the crowd at the first frame after it starts; with position updates on, the crowd moves
// its object along the mesh every frame (and with rotation updates on, turns it to face
// where it goes).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/scene.h"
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
  // remaining_distance() > limit, cheaper while the destination is far along the path.
  bool remaining_distance_exceeds(float limit) const;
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
// Writes the current scene's mesh as its baked file (baked_navmesh.h); false when the scene
// has no mesh or the file cannot be written.
bool bake_current_navmesh(const std::filesystem::path& path);
// The boxes the scene's mesh is built from: its active walkable and obstacle box colliders.
NavMeshDef scene_nav_geometry(const Scene& scene);
// Why the scene's mesh cannot be built, one line each: a box too far out or no number
// ("object 'Floors/Far': BoxCollider (walkable): the box reaches ..."), or walkable boxes
// spanning too large a grid. Empty when it can (or the scene has no walkable box). A scene
// with such lines gets no mesh at load; tarvosh --check reports them.
std::vector<std::string> scene_nav_problems(const Scene& scene);

}  // namespace platform
