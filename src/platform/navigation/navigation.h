// Navigation for the map scenes: a navigation mesh built with Recast from walkable boxes
// (floors, ramps, platforms) with obstacle boxes cutting holes in it, path queries on it with
// Detour, and crowds of agents steered along it by DetourCrowd. Agents are addressed by
// generation-checked handles. Leans on platform/math.h; knows nothing about game objects.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace platform {

// Index
//   NavBox / NavMeshDef ... what the mesh is built from, with build settings
//   NavPath ............... result of a path query
//   NavMesh ............... build(), baked data, nearest_point(), find_path()
//   AgentHandle/AgentDef .. a crowd agent and its settings
//   NavField .............. the way to one goal from anywhere on a mesh, shared by chasers
//   NavCrowd .............. agents on one mesh: destinations, positions, update(dt)

// An oriented box in world space.
struct NavBox {
  Vec3 center;
  Vec3 half_extents{0.5f, 0.5f, 0.5f};
  Quat rotation;
};

// Defaults suit human-sized figures (0.4 m radius, 2 m tall) on maps of a few hundred metres.
struct NavMeshDef {
  std::vector<NavBox> walkable;   // their upward faces (up to max_slope) can be walked on
  std::vector<NavBox> obstacles;  // solid and never walkable, not even a low one's top

  float cell_size = 0.25f;  // horizontal voxel size; smaller is finer and slower
  // Vertical voxel size. Floors at whole multiples of it come out at their true height,
  // others up to one cell higher.
  float cell_height = 0.1f;
  float agent_radius = 0.4f;             // the mesh keeps this far from walls and obstacles
  float agent_height = 2.0f;             // headroom an agent needs
  float agent_max_climb = 0.4f;          // steps up to this height are walkable
  float agent_max_slope = 45.0f;         // degrees
  float region_min_size = 8.0f;          // cells; smaller islands are dropped
  float region_merge_size = 20.0f;       // cells; smaller regions merge into neighbours
  float edge_max_length = 12.0f;         // metres; long edges are split so polygons stay compact
  float edge_max_error = 1.3f;           // cells; how far a simplified edge may stray
  float detail_sample_distance = 6.0f;   // cells; height detail sampling step
  float detail_sample_max_error = 1.0f;  // cell heights; height detail tolerance
};

// How far from the origin, along any axis, a box of the mesh may reach (metres). Recast
// voxelises in floats: at 10 km a float still resolves about a millimetre, a hundredth of
// the height cell, while far beyond it the voxeliser loses track of its own triangles (a
// floor at 10,000 km overran its clipping buffers, one at 1,000,000 km read outside its
// grid). Maps are a few hundred metres across.
inline constexpr float kNavMaxCoordinate = 10000.0f;

// Why the mesh cannot be built with this box in it, or empty when it can: a corner that is
// no number or lies farther than kNavMaxCoordinate from the origin.
std::string nav_box_problem(const NavBox& box);

struct NavPath {
  enum class Status {
    NoPath,    // start or end is off the mesh
    Partial,   // the end cannot be reached; the path ends at the nearest reachable point
    Complete,  // the path ends at the nearest point on the mesh to the requested end
  };
  Status status = Status::NoPath;
  std::vector<Vec3> points;  // start, each corner, end; empty when NoPath

  bool complete() const { return status == Status::Complete; }
  // Length along the points (metres); 0 when there are fewer than two.
  float length() const;
};

class NavMesh {
 public:
  // Builds the mesh; nothing (and a log line saying why) when the definition is unusable,
  // e.g. no walkable box or nothing walkable left once obstacles are cut out. The mesh does
  // not change after it is built; crowds share ownership of it.
  static std::shared_ptr<NavMesh> build(const NavMeshDef& def);
  // Why build() would refuse the definition before voxelising it (no walkable box, bad
  // settings, a box nav_box_problem() refuses, a voxel grid too large), or empty.
  static std::string refusal(const NavMeshDef& def);
  // A mesh from Detour tile data (as tile_data() gives it); nothing, and a log line, when
  // the data is not a whole tile Detour accepts. `def` is what it was built from (only its
  // settings are kept).
  static std::shared_ptr<NavMesh> from_tile_data(const std::vector<unsigned char>& data,
                                                 const NavMeshDef& def);
  // A 64-bit hash of everything the mesh is built from: the boxes, the settings and the
  // build's own version. A baked mesh is current while this matches.
  static std::uint64_t geometry_hash(const NavMeshDef& def);
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // The nearest point on the mesh within the search box around p, if any.
  std::optional<Vec3> nearest_point(Vec3 p, Vec3 search_half_extents = {2.0f, 4.0f, 2.0f}) const;
  // Shortest path over the mesh between the points nearest to from and to (searched within
  // 2 m across and 4 m up and down).
  NavPath find_path(Vec3 from, Vec3 to) const;
  // find_path(from, to).length(), or nothing when there is no complete path.
  std::optional<float> path_length(Vec3 from, Vec3 to) const;

  int polygon_count() const;
  const NavMeshDef& settings() const;  // the definition it was built from, boxes dropped
  // The mesh's single tile in Detour's own format (dtNavMesh tile data).
  std::vector<unsigned char> tile_data() const;

 private:
  friend class NavCrowd;
  friend class NavField;
  struct Impl;
  explicit NavMesh(std::unique_ptr<Impl> impl);
  static std::shared_ptr<NavMesh> from_detour_data(unsigned char* data, int size,
                                                   const NavMeshDef& def);
  std::unique_ptr<Impl> impl_;
};

// The shortest ways to one goal from every polygon of a mesh at once: one search from the
// goal outward (the crowd keeps one per destination that several agents share, instead of
// a path search per agent). Aiming again at a point on the same polygon keeps the ways;
// only a goal on another polygon searches again.
class NavField {
 public:
  explicit NavField(std::shared_ptr<const NavMesh> mesh);
  ~NavField();
  NavField(const NavField&) = delete;
  NavField& operator=(const NavField&) = delete;

  // Aims at the nearest point on the mesh to goal (within 2 m across, 4 m up and down).
  // False, and no ways at all, when the mesh is not that near.
  bool aim(Vec3 goal);
  // The straight path from the nearest point on the mesh to from, along the field, to the
  // goal last aimed at. NoPath when from is off the mesh or cannot
  // reach the goal (an island).
  NavPath path_from(Vec3 from) const;
  // How many times the ways have been searched.
  int builds() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

struct AgentHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0: null

  constexpr bool is_null() const { return generation == 0; }
  constexpr explicit operator bool() const { return generation != 0; }
  friend constexpr bool operator==(AgentHandle, AgentHandle) = default;
};

struct AgentDef {
  float radius = 0.4f;  // for keeping agents apart; walls keep the mesh's agent_radius
  float height = 2.0f;
  float speed = 3.5f;         // top speed, m/s
  float acceleration = 8.0f;  // m/s²; how quickly it reaches speed, turns and stops
  // Within this path distance of the destination the agent stops driving toward it (its
  // desired velocity drops to zero); it sets off again if the destination moves away.
  float stopping_distance = 0.0f;
  // Brake on the last stretch so the agent comes to rest at its destination, or at its
  // stopping distance, at no more than its acceleration. Without it the agent keeps full
  // speed until then and overshoots a little before settling.
  bool auto_braking = true;
  bool avoid_others = true;  // steer around and keep apart from the other agents
};

struct NavCrowdDef {
  // Room made at the start; the crowd doubles it whenever an agent would not fit.
  int max_agents = 128;
  float max_agent_radius = 1.0f;  // no agent may be wider than this
};

// A crowd of agents on one navigation mesh. Positions are on the mesh surface (an agent's
// feet). A stale handle reads as zero/false/nothing and writes are ignored.
class NavCrowd {
 public:
  explicit NavCrowd(std::shared_ptr<const NavMesh> mesh, const NavCrowdDef& def = {});
  ~NavCrowd();
  NavCrowd(const NavCrowd&) = delete;
  NavCrowd& operator=(const NavCrowd&) = delete;

  // Adds an agent at the nearest point on the mesh (or exactly at position, stuck, if the
  // mesh is not within 2 m; is_on_mesh() tells). The crowd grows as needed; null only when
  // memory runs out.
  AgentHandle add_agent(Vec3 position, const AgentDef& def = {});
  bool remove_agent(AgentHandle agent);
  bool contains(AgentHandle agent) const;
  std::size_t agent_count() const;
  std::size_t capacity() const;  // agents that fit before the crowd next grows

  // Walk to the nearest point on the mesh to target. False (and the old destination kept)
  // when the mesh is not within 2 m across / 4 m up and down of target. Calling it every
  // frame with a moving target is fine: small moves slide the existing path along instead
  // of searching again.
  bool set_destination(AgentHandle agent, Vec3 target);
  // Forget the destination; the agent slows to a stop.
  void reset_path(AgentHandle agent);
  std::optional<Vec3> destination(AgentHandle agent) const;
  // True from set_destination until the crowd has a path to the new destination.
  bool path_pending(AgentHandle agent) const;
  bool has_path(AgentHandle agent) const;

  Vec3 position(AgentHandle agent) const;
  // Place the agent at the nearest point on the mesh, at rest, keeping its destination.
  bool warp(AgentHandle agent, Vec3 position);
  Vec3 velocity(AgentHandle agent) const;
  // The velocity the agent wants this frame: along its path, around the others.
  Vec3 desired_velocity(AgentHandle agent) const;
  // Distance along the path to the destination (0 without one). While a path is pending the
  // straight gap from the end of the current path to the destination is added; when the
  // destination cannot be reached it is the distance to the end of the partial path.
  float remaining_distance(AgentHandle agent) const;
  // remaining_distance(agent) > limit, found from the path's first corners when they already
  // go farther (a chaser asks it every frame; the whole corridor is walked only near the end).
  bool remaining_distance_exceeds(AgentHandle agent, float limit) const;
  bool is_on_mesh(AgentHandle agent) const;

  void set_speed(AgentHandle agent, float speed);
  float speed(AgentHandle agent) const;
  void set_agent_def(AgentHandle agent, const AgentDef& def);
  AgentDef agent_def(AgentHandle agent) const;

  // Moves every agent by dt seconds. dt <= 0 does nothing.
  void update(float dt);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
