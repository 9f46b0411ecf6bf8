// Internals shared by the navigation mesh's build, its queries and the crowd: the mesh's
// Detour state (NavMesh::Impl, which NavCrowd reads as a friend), Recast object ownership and
// the conversions between Vec3 and Detour's float triplets. Private to this folder.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/navigation/navigation.h"

namespace platform::nav_internal {

inline constexpr int kMaxStraightPoints = 256;
inline constexpr float kQueryHalfExtents[3] = {2.0f, 4.0f, 2.0f};

struct RecastFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
  void operator()(dtCrowd* p) const { dtFreeCrowd(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastFree>;

inline bool fail(const std::string& what) {
  log::error("navigation: " + what);
  return false;
}

inline const float* xyz(const Vec3& v) {
  return &v.x;
}
inline Vec3 vec(const float* p) {
  return {p[0], p[1], p[2]};
}

}  // namespace platform::nav_internal

namespace platform {

struct NavMesh::Impl {
  NavMeshDef settings;
  nav_internal::RcPtr<dtNavMesh> nav;
  nav_internal::RcPtr<dtNavMeshQuery> query;
  dtQueryFilter filter;
  int polygons = 0;

  // Nearest polygon and point, 0 when none is within the search box.
  dtPolyRef nearest(Vec3 p, const float* half, float* out) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(nav_internal::xyz(p), half, &filter, &ref, out)))
      return 0;
    return ref;
  }
};

}  // namespace platform
