// PathTree: the shortest ways over a mesh's polygons to one goal, from every polygon at once.
// A crowd chasing one figure would otherwise search a corridor per agent, again and again as
// the figure moves; the tree is one Dijkstra from the goal's polygon, built again only when
// the goal moves onto another polygon, and every chaser reads its way off it: its polygon,
// that polygon's parent, and so on to the goal. Detour's funnel over those polygons gives the
// straight line. Costs are Detour's own (lengths between the midpoints of the edges crossed,
// weighted by the filter's area costs), so the ways are the ones its searches find.
// Private to this folder.
#pragma once

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <vector>

namespace platform::nav_internal {

class PathTree {
 public:
  // Builds the tree toward goal_pos on polygon goal, or empties it when goal is 0 or no
  // polygon of the mesh. The mesh is a single tile (how this game builds them); polygons of
  // other tiles count as unreached.
  void build(const dtNavMesh& nav, const dtQueryFilter& filter, dtPolyRef goal,
             const float* goal_pos);
  void clear();

  dtPolyRef goal() const { return goal_; }
  const float* goal_pos() const { return goal_pos_; }
  // Whether the goal can be reached from the polygon.
  bool reaches(dtPolyRef from) const { return index(from) >= 0; }
  // The polygons from `from` to the goal, `from` first; how many were written (at most max),
  // 0 when the goal cannot be reached from it.
  int chain(dtPolyRef from, dtPolyRef* out, int max) const;

 private:
  // The polygon's index in the tree's arrays when it is reached, else -1.
  int index(dtPolyRef ref) const;

  const dtNavMesh* nav_ = nullptr;
  dtPolyRef goal_ = 0;
  float goal_pos_[3] = {0, 0, 0};
  unsigned int tile_ = 0;
  dtPolyRef base_ = 0;
  std::vector<int> parent_;  // per polygon of the tile: -1 the goal, -2 unreached
  std::vector<float> cost_;
  std::vector<float> pos_;  // where the way enters the polygon (3 per polygon)
};

}  // namespace platform::nav_internal
