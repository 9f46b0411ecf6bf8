// The shared path tree (path_tree.h) and NavField, its public face: one goal, the way to it
// from anywhere on the mesh.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_internal.h"
#include "platform/navigation/path_tree.h"

namespace platform {

namespace nav_internal {

void PathTree::clear() {
  goal_ = 0;
  nav_ = nullptr;
  parent_.clear();
  cost_.clear();
  pos_.clear();
}

void PathTree::build(const dtNavMesh& nav, const dtQueryFilter& filter, dtPolyRef goal,
                     const float* goal_pos) {
  clear();
  const dtMeshTile* tile = nullptr;
  const dtPoly* goal_poly = nullptr;
  if (!goal || dtStatusFailed(nav.getTileAndPolyByRef(goal, &tile, &goal_poly))) return;
  unsigned int salt = 0, it = 0, ip = 0;
  nav.decodePolyId(goal, salt, it, ip);
  nav_ = &nav;
  goal_ = goal;
  dtVcopy(goal_pos_, goal_pos);
  tile_ = it;
  base_ = nav.getPolyRefBase(tile);
  const int count = tile->header->polyCount;
  parent_.assign(static_cast<std::size_t>(count), -2);
  cost_.assign(static_cast<std::size_t>(count), 0.0f);
  pos_.assign(static_cast<std::size_t>(count) * 3, 0.0f);

  // Dijkstra outward from the goal. Each polygon is entered at the midpoint of the edge it
  // shares with its parent (the goal itself at the goal); the step from a polygon to its
  // parent runs inside it and is charged at its area's cost, as Detour charges it.
  using Entry = std::pair<float, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  std::vector<char> done(static_cast<std::size_t>(count), 0);
  parent_[ip] = -1;
  dtVcopy(&pos_[ip * 3], goal_pos);
  open.push({0.0f, static_cast<int>(ip)});
  while (!open.empty()) {
    const auto [cost, at] = open.top();
    open.pop();
    const auto a = static_cast<std::size_t>(at);
    if (done[a]) continue;
    done[a] = 1;
    const dtPoly* poly = &tile->polys[at];
    for (unsigned int k = poly->firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
      const dtLink& link = tile->links[k];
      if (!link.ref || link.edge >= poly->vertCount) continue;
      unsigned int nsalt = 0, nit = 0, nip = 0;
      nav.decodePolyId(link.ref, nsalt, nit, nip);
      if (nit != tile_ || nip >= static_cast<unsigned int>(count)) continue;
      const dtPoly* next = &tile->polys[nip];
      if (next->getType() != DT_POLYTYPE_GROUND || done[nip]) continue;
      // The default filter's test and cost, written out: the library may be built with
      // either form of dtQueryFilter, and this mesh never uses another.
      if (!(next->flags & filter.getIncludeFlags()) || (next->flags & filter.getExcludeFlags()))
        continue;
      // The shared edge's midpoint, where a walker crosses into this polygon.
      const float* va = &tile->verts[poly->verts[link.edge] * 3];
      const float* vb = &tile->verts[poly->verts[(link.edge + 1) % poly->vertCount] * 3];
      float mid[3];
      dtVlerp(mid, va, vb, 0.5f);
      const float step = dtVdist(mid, &pos_[a * 3]) * filter.getAreaCost(poly->getArea());
      const float total = cost + step;
      if (parent_[nip] != -2 && cost_[nip] <= total) continue;
      parent_[nip] = at;
      cost_[nip] = total;
      dtVcopy(&pos_[nip * 3], mid);
      open.push({total, static_cast<int>(nip)});
    }
  }
}

int PathTree::index(dtPolyRef ref) const {
  if (!nav_ || !ref) return -1;
  unsigned int salt = 0, it = 0, ip = 0;
  nav_->decodePolyId(ref, salt, it, ip);
  if (it != tile_ || (base_ | static_cast<dtPolyRef>(ip)) != ref) return -1;
  if (ip >= parent_.size() || parent_[ip] == -2) return -1;
  return static_cast<int>(ip);
}

int PathTree::chain(dtPolyRef from, dtPolyRef* out, int max) const {
  int at = index(from);
  if (at < 0) return 0;
  int n = 0;
  while (n < max) {
    out[n++] = base_ | static_cast<dtPolyRef>(at);
    if (parent_[static_cast<std::size_t>(at)] < 0) break;
    at = parent_[static_cast<std::size_t>(at)];
  }
  return n;
}

}  // namespace nav_internal

struct NavField::Impl {
  std::shared_ptr<const NavMesh> mesh;
  nav_internal::PathTree tree;
  float goal[3] = {0, 0, 0};  // the last aim, which may have moved within the tree's goal polygon
  int builds = 0;
};

NavField::NavField(std::shared_ptr<const NavMesh> mesh) : impl_(std::make_unique<Impl>()) {
  impl_->mesh = std::move(mesh);
}

NavField::~NavField() = default;

bool NavField::aim(Vec3 goal) {
  Impl& f = *impl_;
  if (!f.mesh) return false;
  const NavMesh::Impl& m = *f.mesh->impl_;
  float pos[3];
  const dtPolyRef ref = m.nearest(goal, nav_internal::kQueryHalfExtents, pos);
  if (!ref) {
    f.tree.clear();
    return false;
  }
  if (ref != f.tree.goal()) {
    f.tree.build(*m.nav, m.filter, ref, pos);
    ++f.builds;
  }
  dtVcopy(f.goal, pos);
  return true;
}

NavPath NavField::path_from(Vec3 from) const {
  const Impl& f = *impl_;
  NavPath path;
  if (!f.mesh || !f.tree.goal()) return path;
  const NavMesh::Impl& m = *f.mesh->impl_;
  float start[3];
  const dtPolyRef start_ref = m.nearest(from, nav_internal::kQueryHalfExtents, start);
  std::vector<dtPolyRef> polys(static_cast<std::size_t>(std::max(m.polygons, 1)));
  const int n = f.tree.chain(start_ref, polys.data(), static_cast<int>(polys.size()));
  if (n == 0) return path;
  float pts[nav_internal::kMaxStraightPoints * 3];
  int npts = 0;
  m.query->findStraightPath(start, f.goal, polys.data(), n, pts, nullptr, nullptr, &npts,
                            nav_internal::kMaxStraightPoints);
  for (int i = 0; i < npts; ++i) path.points.push_back(nav_internal::vec(&pts[i * 3]));
  path.status = NavPath::Status::Complete;
  return path;
}

int NavField::builds() const {
  return impl_->builds;
}

}  // namespace platform
