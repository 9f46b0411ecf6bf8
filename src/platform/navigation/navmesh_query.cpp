// Queries on a built navigation mesh: nearest points, Detour paths and their straight
// corner points, path lengths.
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <optional>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_internal.h"

namespace platform {

using nav_internal::kMaxStraightPoints;
using nav_internal::kQueryHalfExtents;
using nav_internal::vec;
using nav_internal::xyz;

namespace {

constexpr int kMaxPathPolys = 1024;

}  // namespace

// Sums the gaps between neighbouring points; starting at index 1 makes an empty or single-point
// path 0. Corners (0,0,0), (3,0,0), (3,0,4) give 3 + 4 = 7.
float NavPath::length() const {
  float sum = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) sum += distance(points[i - 1], points[i]);
  return sum;
}

std::optional<Vec3> NavMesh::nearest_point(Vec3 p, Vec3 search_half_extents) const {
  float out[3];
  if (!impl_->nearest(p, xyz(search_half_extents), out)) return std::nullopt;
  return vec(out);
}

NavPath NavMesh::find_path(Vec3 from, Vec3 to) const {
  const Impl& m = *impl_;
  NavPath path;
  float start[3], end[3];
  const dtPolyRef start_ref = m.nearest(from, kQueryHalfExtents, start);
  const dtPolyRef end_ref = m.nearest(to, kQueryHalfExtents, end);
  // Either end is 0 when no polygon lies within 2 units sideways and 4 up or down of it; the path
  // then goes back without points.
  if (!start_ref || !end_ref) return path;

  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st =
      m.query->findPath(start_ref, end_ref, start, end, &m.filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return path;
  // Detour's search also succeeds when the goal is cut off, ending at the polygon it got closest
  // with, so success alone does not mean arrival.
  const bool partial = polys[npolys - 1] != end_ref || dtStatusDetail(st, DT_PARTIAL_RESULT);
  // Pulls the end onto the last polygon reached, so the straight path stays inside the corridor.
  if (polys[npolys - 1] != end_ref)
    m.query->closestPointOnPoly(polys[npolys - 1], end, end, nullptr);

  float pts[kMaxStraightPoints * 3];
  int npts = 0;
  m.query->findStraightPath(start, end, polys, npolys, pts, nullptr, nullptr, &npts,
                            kMaxStraightPoints);
  path.points.reserve(static_cast<std::size_t>(npts));
  for (int i = 0; i < npts; ++i) path.points.push_back(vec(&pts[i * 3]));
  path.status = partial ? NavPath::Status::Partial : NavPath::Status::Complete;
  return path;
}

std::optional<float> NavMesh::path_length(Vec3 from, Vec3 to) const {
  const NavPath p = find_path(from, to);
  // A partial path's length would measure the way to some other spot, so it yields no value.
  if (!p.complete()) return std::nullopt;
  return p.length();
}

int NavMesh::polygon_count() const {
  return impl_->polygons;
}
// Both box lists are empty here, cleared when the mesh was loaded.
const NavMeshDef& NavMesh::settings() const {
  return impl_->settings;
}

}  // namespace platform
