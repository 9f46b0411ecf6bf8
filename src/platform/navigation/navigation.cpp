// NavMesh (Recast build, Detour queries) and NavCrowd (DetourCrowd agents) behind the small
// handle-based API of navigation.h. The mesh is one Detour tile: maps are at most a few
// hundred metres across, which keeps the build fast and the queries simple.
// Leans on Recast, Detour and DetourCrowd, and on the engine log for unusable input.
//
// Index: helpers | NavPath / NavMesh (the Recast build, Detour's paths, ray casts and nearest
// points, the baked form) | NavCrowd (agents, their targets and steps)
#include "platform/navigation/navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "platform/core/log.h"

namespace platform {

// Index
//   helpers ......... box triangles and footprints, Recast object ownership
//   NavPath/NavMesh . build pipeline and queries
//   NavCrowd ........ agent slots, destination handling, braking and stopping, update

namespace {

// --- helpers -----------------------------------------------------------------------------

constexpr unsigned short kWalkableFlag = 1;  // every polygon gets it; the default filter wants it
constexpr int kMaxPathPolys = 1024;
constexpr int kMaxStraightPoints = 256;
constexpr float kQueryHalfExtents[3] = {2.0f, 4.0f, 2.0f};

std::array<Vec3, 8> box_corners(const NavBox& b) {
  std::array<Vec3, 8> c;
  for (int i = 0; i < 8; ++i) {
    const Vec3 local{(i & 1) ? b.half_extents.x : -b.half_extents.x,
                     (i & 2) ? b.half_extents.y : -b.half_extents.y,
                     (i & 4) ? b.half_extents.z : -b.half_extents.z};
    c[i] = b.center + b.rotation.normalized().rotate(local);
  }
  return c;
}

// Appends the box's 12 triangles with outward winding, as Recast's slope test expects.
void append_box(const NavBox& b, std::vector<float>& verts, std::vector<int>& tris) {
  const auto c = box_corners(b);
  const int base = static_cast<int>(verts.size() / 3);
  for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    const Vec3 face_center = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
    const Vec3 outward = face_center - b.center;
    const std::array<std::array<int, 3>, 2> halves{{{f[0], f[1], f[2]}, {f[0], f[2], f[3]}}};
    for (const auto& t : halves) {
      const Vec3 n = cross(c[t[1]] - c[t[0]], c[t[2]] - c[t[0]]);
      const bool flip = dot(n, outward) < 0.0f;
      tris.insert(tris.end(),
                  {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
    }
  }
}

// Convex outline of the box seen from above (Andrew's monotone chain), as x,y,z triplets.
std::vector<float> footprint(const NavBox& b) {
  auto c = box_corners(b);
  std::sort(c.begin(), c.end(), [](Vec3 p, Vec3 q) { return p.x != q.x ? p.x < q.x : p.z < q.z; });
  auto turn = [](Vec3 o, Vec3 p, Vec3 q) {
    return (p.x - o.x) * (q.z - o.z) - (p.z - o.z) * (q.x - o.x);
  };
  std::vector<Vec3> hull(16);
  int k = 0;
  for (int i = 0; i < 8; ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], c[i]) <= 0.0f) --k;
    hull[k++] = c[i];
  }
  for (int i = 6, lower = k + 1; i >= 0; --i) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], c[i]) <= 0.0f) --k;
    hull[k++] = c[i];
  }
  std::vector<float> out;
  for (int i = 0; i < k - 1; ++i) out.insert(out.end(), {hull[i].x, b.center.y, hull[i].z});
  return out;
}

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

bool fail(const std::string& what) {
  log::error("navigation: " + what);
  return false;
}

const float* xyz(const Vec3& v) {
  return &v.x;
}
Vec3 vec(const float* p) {
  return {p[0], p[1], p[2]};
}

// Recast's grid for the definition's boxes, with room above the highest floor for the
// headroom test and one cell of border around.
void grid_bounds(const NavMeshDef& def, const std::vector<float>& verts, rcConfig& cfg) {
  rcCalcBounds(verts.data(), static_cast<int>(verts.size() / 3), cfg.bmin, cfg.bmax);
  cfg.bmin[0] -= cfg.cs;
  // Recast reports a floor at the top of its voxel; with the voxel rows lined up on whole
  // multiples of cell_height (plus a hair) floors at such heights come out exact instead of
  // up to one cell high.
  cfg.bmin[1] = (std::floor(cfg.bmin[1] / cfg.ch) - 1.0f + 0.01f) * cfg.ch;
  cfg.bmin[2] -= cfg.cs;
  cfg.bmax[0] += cfg.cs;
  cfg.bmax[1] += def.agent_height + cfg.ch;
  cfg.bmax[2] += cfg.cs;
}

std::string number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

std::string nav_box_problem(const NavBox& box) {
  for (const Vec3& c : box_corners(box)) {
    for (float v : {c.x, c.y, c.z}) {
      if (!std::isfinite(v)) {
        return "the box's position, size or rotation is not a number a navigation mesh can be "
               "built from";
      }
      if (std::fabs(v) > kNavMaxCoordinate) {
        return "the box reaches (" + number(c.x) + ", " + number(c.y) + ", " + number(c.z) +
               "), farther than " + number(kNavMaxCoordinate) +
               " m from the origin along an axis, where no navigation mesh can be built; move "
               "it closer";
      }
    }
  }
  return {};
}

// --- NavPath / NavMesh -------------------------------------------------------------------

float NavPath::length() const {
  float sum = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) sum += distance(points[i - 1], points[i]);
  return sum;
}

struct NavMesh::Impl {
  NavMeshDef settings;
  RcPtr<dtNavMesh> nav;
  RcPtr<dtNavMeshQuery> query;
  dtQueryFilter filter;
  int polygons = 0;

  // Nearest polygon and point, 0 when none is within the search box.
  dtPolyRef nearest(Vec3 p, const float* half, float* out) const {
    dtPolyRef ref = 0;
    if (dtStatusFailed(query->findNearestPoly(xyz(p), half, &filter, &ref, out))) return 0;
    return ref;
  }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NavMesh::~NavMesh() = default;

std::string NavMesh::refusal(const NavMeshDef& def) {
  if (def.walkable.empty()) {
    return "no walkable boxes to build a navigation mesh from; mark the floor colliders walkable";
  }
  if (!(def.cell_size > 0.0f) || !(def.cell_height > 0.0f) || !(def.agent_height > 0.0f) ||
      def.agent_radius < 0.0f || def.agent_max_climb < 0.0f) {
    return "cell sizes and agent height must be positive, radius and climb not negative";
  }
  for (const auto* boxes : {&def.walkable, &def.obstacles}) {
    for (std::size_t i = 0; i < boxes->size(); ++i) {
      const std::string why = nav_box_problem((*boxes)[i]);
      if (!why.empty()) {
        return std::string(boxes == &def.walkable ? "walkable" : "obstacle") + " box " +
               std::to_string(i + 1) + ": " + why;
      }
    }
  }
  std::vector<float> verts;
  std::vector<int> tris;
  for (const NavBox& b : def.walkable) append_box(b, verts, tris);
  for (const NavBox& b : def.obstacles) append_box(b, verts, tris);
  rcConfig cfg{};
  cfg.cs = def.cell_size;
  cfg.ch = def.cell_height;
  grid_bounds(def, verts, cfg);
  // A walkable box of a few thousand kilometres (a slip in a scene file) would ask Recast
  // for gigabytes; refused here, and before the grid size is converted to an int.
  constexpr float kMaxCellsPerSide = 4096.0f;
  constexpr double kMaxCells = 8.0 * 1024 * 1024;
  const float cells_x = (cfg.bmax[0] - cfg.bmin[0]) / cfg.cs;
  const float cells_z = (cfg.bmax[2] - cfg.bmin[2]) / cfg.cs;
  if (!(cells_x < kMaxCellsPerSide && cells_z < kMaxCellsPerSide) ||
      static_cast<double>(cells_x) * cells_z > kMaxCells) {
    return "the walkable area is too large for a navigation mesh (at most 4096 cells a side "
           "and 8M cells in all; check the size of the walkable colliders)";
  }
  return {};
}

std::shared_ptr<NavMesh> NavMesh::build(const NavMeshDef& def) {
  if (const std::string why = refusal(def); !why.empty()) {
    fail(why);
    return nullptr;
  }

  // Geometry: walkable boxes first, obstacles after them. Where both fill one column Recast
  // merges the spans and the later, taller one decides the area, so an obstacle standing on
  // a floor makes its column unwalkable.
  std::vector<float> verts;
  std::vector<int> tris;
  for (const NavBox& b : def.walkable) append_box(b, verts, tris);
  const int walkable_tris = static_cast<int>(tris.size() / 3);
  for (const NavBox& b : def.obstacles) append_box(b, verts, tris);
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = static_cast<int>(tris.size() / 3);

  rcConfig cfg{};
  cfg.cs = def.cell_size;
  cfg.ch = def.cell_height;
  cfg.walkableSlopeAngle = def.agent_max_slope;
  // In voxels; the small slack keeps 0.4 / 0.1 from rounding to 3 or 5.
  cfg.walkableHeight = static_cast<int>(std::ceil(def.agent_height / cfg.ch - 1e-3f));
  cfg.walkableClimb = static_cast<int>(std::floor(def.agent_max_climb / cfg.ch + 1e-3f));
  cfg.walkableRadius = static_cast<int>(std::ceil(def.agent_radius / cfg.cs - 1e-3f));
  cfg.maxEdgeLen = static_cast<int>(def.edge_max_length / cfg.cs);
  cfg.maxSimplificationError = def.edge_max_error;
  cfg.minRegionArea = static_cast<int>(def.region_min_size * def.region_min_size);
  cfg.mergeRegionArea = static_cast<int>(def.region_merge_size * def.region_merge_size);
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist =
      def.detail_sample_distance < 0.9f ? 0.0f : cfg.cs * def.detail_sample_distance;
  cfg.detailSampleMaxError = cfg.ch * def.detail_sample_max_error;
  grid_bounds(def, verts, cfg);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  rcContext ctx(false);
  RcPtr<rcHeightfield> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                     cfg.cs, cfg.ch)) {
    fail("could not allocate the voxel grid (map too large for the cell size?)");
    return nullptr;
  }
  std::vector<unsigned char> areas(static_cast<std::size_t>(ntris), RC_NULL_AREA);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(),
                          walkable_tris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                            cfg.walkableClimb)) {
    fail("could not rasterise the boxes");
    return nullptr;
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf ||
      !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
    fail("could not build the compact heightfield");
    return nullptr;
  }
  solid.reset();
  // Obstacles low enough to step onto were merged into walkable floor above; cut every
  // obstacle's outline out explicitly, before eroding, so agents keep their radius from it.
  for (const NavBox& b : def.obstacles) {
    const auto c = box_corners(b);
    float lo = c[0].y, hi = c[0].y;
    for (const Vec3& v : c) {
      lo = std::min(lo, v.y);
      hi = std::max(hi, v.y);
    }
    const std::vector<float> outline = footprint(b);
    rcMarkConvexPolyArea(&ctx, outline.data(), static_cast<int>(outline.size() / 3),
                         lo - def.agent_max_climb, hi + cfg.ch, RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    fail("could not partition the walkable area");
    return nullptr;
  }
  RcPtr<rcContourSet> contours(rcAllocContourSet());
  if (!contours ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
    fail("could not trace the walkable outlines");
    return nullptr;
  }
  RcPtr<rcPolyMesh> poly(rcAllocPolyMesh());
  if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
    fail("could not build polygons");
    return nullptr;
  }
  RcPtr<rcPolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!detail || !rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist,
                                        cfg.detailSampleMaxError, *detail)) {
    fail("could not build the height detail");
    return nullptr;
  }
  if (poly->npolys == 0) {
    fail(
        "nothing is walkable: the walkable boxes are covered by obstacles, too steep, too "
        "small for the agent radius or without headroom");
    return nullptr;
  }
  if (poly->nverts >= 0xffff) {
    fail("the map has too many navigation vertices; use a larger cell_size");
    return nullptr;
  }
  for (int i = 0; i < poly->npolys; ++i)
    poly->flags[i] = poly->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

  dtNavMeshCreateParams params{};
  params.verts = poly->verts;
  params.vertCount = poly->nverts;
  params.polys = poly->polys;
  params.polyAreas = poly->areas;
  params.polyFlags = poly->flags;
  params.polyCount = poly->npolys;
  params.nvp = poly->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = def.agent_height;
  params.walkableRadius = def.agent_radius;
  params.walkableClimb = def.agent_max_climb;
  rcVcopy(params.bmin, poly->bmin);
  rcVcopy(params.bmax, poly->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) {
    fail("could not pack the navigation mesh");
    return nullptr;
  }

  return from_detour_data(data, data_size, def);
}

// Takes ownership of data (allocated with dtAlloc).
std::shared_ptr<NavMesh> NavMesh::from_detour_data(unsigned char* data, int data_size,
                                                   const NavMeshDef& def) {
  auto impl = std::make_unique<Impl>();
  impl->nav.reset(dtAllocNavMesh());
  if (!impl->nav || dtStatusFailed(impl->nav->init(data, data_size, DT_TILE_FREE_DATA))) {
    dtFree(data);  // the mesh did not take ownership
    fail("could not load the navigation mesh");
    return nullptr;
  }
  impl->query.reset(dtAllocNavMeshQuery());
  if (!impl->query || dtStatusFailed(impl->query->init(impl->nav.get(), 2048))) {
    fail("could not create the path query");
    return nullptr;
  }
  impl->settings = def;
  impl->settings.walkable.clear();
  impl->settings.obstacles.clear();
  const dtNavMesh& nav = *impl->nav;
  impl->polygons = nav.getTile(0)->header->polyCount;
  return std::shared_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

namespace {

int align4(long long x) {
  return static_cast<int>((x + 3) & ~3LL);
}

// The size Detour's tile layout gives these counts (dtCreateNavMeshData writes the sections
// in this order), or -1 for counts no tile has.
long long tile_size(const dtMeshHeader& h) {
  const int counts[] = {h.vertCount,       h.polyCount,      h.maxLinkCount, h.detailMeshCount,
                        h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
  for (int c : counts)
    if (c < 0 || c > (1 << 24)) return -1;
  return align4(sizeof(dtMeshHeader)) + align4(sizeof(float) * 3LL * h.vertCount) +
         align4(static_cast<long long>(sizeof(dtPoly)) * h.polyCount) +
         align4(static_cast<long long>(sizeof(dtLink)) * h.maxLinkCount) +
         align4(static_cast<long long>(sizeof(dtPolyDetail)) * h.detailMeshCount) +
         align4(sizeof(float) * 3LL * h.detailVertCount) + align4(4LL * h.detailTriCount) +
         align4(static_cast<long long>(sizeof(dtBVNode)) * h.bvNodeCount) +
         align4(static_cast<long long>(sizeof(dtOffMeshConnection)) * h.offMeshConCount);
}

}  // namespace

std::shared_ptr<NavMesh> NavMesh::from_tile_data(const std::vector<unsigned char>& bytes,
                                                 const NavMeshDef& def) {
  dtMeshHeader header{};
  if (bytes.size() < sizeof(dtMeshHeader)) {
    fail("the navigation tile is too short to be one");
    return nullptr;
  }
  std::memcpy(&header, bytes.data(), sizeof(header));
  if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION) {
    fail("the navigation tile is not in this Detour's tile format");
    return nullptr;
  }
  // Detour trusts the counts in the header; a tile that does not add up would be read past
  // its end.
  if (tile_size(header) != static_cast<long long>(bytes.size())) {
    fail("the navigation tile's size does not match its header");
    return nullptr;
  }
  const int size = static_cast<int>(bytes.size());
  auto* data = static_cast<unsigned char*>(dtAlloc(bytes.size(), DT_ALLOC_PERM));
  if (data == nullptr) {
    fail("no memory for the navigation tile");
    return nullptr;
  }
  std::memcpy(data, bytes.data(), bytes.size());
  return from_detour_data(data, size, def);
}

std::vector<unsigned char> NavMesh::tile_data() const {
  const dtMeshTile* tile = static_cast<const dtNavMesh&>(*impl_->nav).getTile(0);
  if (tile == nullptr || tile->data == nullptr) return {};
  return {tile->data, tile->data + tile->dataSize};
}

namespace {

// Bump when the build pipeline changes what it makes from the same boxes.
constexpr std::uint64_t kBuildVersion = 1;

struct Fnv {
  std::uint64_t h = 14695981039346656037ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  void f(float v) {
    if (v == 0.0f) v = 0.0f;  // -0 and +0 are the same geometry
    bytes(&v, sizeof v);
  }
  void box(const NavBox& b) {
    for (float v : {b.center.x, b.center.y, b.center.z, b.half_extents.x, b.half_extents.y,
                    b.half_extents.z, b.rotation.x, b.rotation.y, b.rotation.z, b.rotation.w})
      f(v);
  }
};

}  // namespace

std::uint64_t NavMesh::geometry_hash(const NavMeshDef& def) {
  Fnv h;
  h.bytes(&kBuildVersion, sizeof kBuildVersion);
  const std::uint64_t counts[] = {def.walkable.size(), def.obstacles.size()};
  h.bytes(counts, sizeof counts);
  for (const NavBox& b : def.walkable) h.box(b);
  for (const NavBox& b : def.obstacles) h.box(b);
  for (float v :
       {def.cell_size, def.cell_height, def.agent_radius, def.agent_height, def.agent_max_climb,
        def.agent_max_slope, def.region_min_size, def.region_merge_size, def.edge_max_length,
        def.edge_max_error, def.detail_sample_distance, def.detail_sample_max_error})
    h.f(v);
  return h.h;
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
  if (!start_ref || !end_ref) return path;

  dtPolyRef polys[kMaxPathPolys];
  int npolys = 0;
  const dtStatus st =
      m.query->findPath(start_ref, end_ref, start, end, &m.filter, polys, &npolys, kMaxPathPolys);
  if (dtStatusFailed(st) || npolys == 0) return path;
  const bool partial = polys[npolys - 1] != end_ref || dtStatusDetail(st, DT_PARTIAL_RESULT);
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
  if (!p.complete()) return std::nullopt;
  return p.length();
}

int NavMesh::polygon_count() const {
  return impl_->polygons;
}
const NavMeshDef& NavMesh::settings() const {
  return impl_->settings;
}

// --- NavCrowd ----------------------------------------------------------------------------

namespace {

// A destination that slides less than this off the surface path is not a new search.
constexpr float kGlideTolerance = 0.05f;
// A non-braking agent this close to its destination has arrived and settles normally.
constexpr float kArriveDistance = 0.05f;
// How far ahead avoidance looks, in seconds. With DetourCrowd's 2.5 s an agent walking to a
// point near a wall starts slowing for the wall 3 m early, as if it were braking.
constexpr float kAvoidanceHorizon = 1.0f;

bool pending_state(unsigned char s) {
  return s == DT_CROWDAGENT_TARGET_REQUESTING || s == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         s == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

unsigned char steer_flags(const AgentDef& d) {
  unsigned char f = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (d.avoid_others) f |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  return f;
}

AgentDef sanitized(AgentDef d, float max_radius) {
  d.radius = std::clamp(d.radius, 0.01f, max_radius);
  d.height = std::max(d.height, 0.01f);
  d.speed = std::max(d.speed, 0.0f);
  d.acceleration = std::max(d.acceleration, 0.0f);
  d.stopping_distance = std::max(d.stopping_distance, 0.0f);
  return d;
}

}  // namespace

struct NavCrowd::Impl {
  struct Slot {
    std::uint32_t generation = 1;
    bool alive = false;
    AgentDef def;
    bool has_destination = false;
    Vec3 destination;
    dtPolyRef destination_ref = 0;
    bool deferred = false;  // a new destination waits for the search in flight to finish
    bool arrived = false;   // non-braking agents: reached the destination once
    Vec3 arrived_at;
    float applied_speed = -1.0f;  // what the crowd currently has, to skip needless updates
    unsigned char applied_flags = 0;
    float applied_range = -1.0f;
    bool cache_valid = false;
    float cached_remaining = 0.0f;
  };

  std::shared_ptr<const NavMesh> mesh;
  RcPtr<dtCrowd> crowd;
  RcPtr<dtNavMeshQuery> query;  // our own, so crowd queries never disturb the mesh's
  dtQueryFilter filter;
  float max_radius = 1.0f;
  float widest = 0.0f;            // the widest agent the crowd has had
  float frame_dt = 1.0f / 60.0f;  // the last update's time step
  std::vector<Slot> slots;
  std::size_t live = 0;
  // The last destination looked up on the mesh: a crowd chasing one figure asks for the
  // same point once per agent and frame, and the mesh never changes, so the polygon is
  // found once and handed to all of them.
  struct Nearest {
    float asked[3] = {0, 0, 0};
    float pos[3] = {0, 0, 0};
    dtPolyRef ref = 0;
    bool valid = false;
  };
  Nearest last_destination;

  dtPolyRef nearest_destination(const Vec3& target, float* pos) {
    Nearest& n = last_destination;
    const float* p = xyz(target);
    if (!n.valid || std::memcmp(n.asked, p, sizeof n.asked) != 0) {
      dtVcopy(n.asked, p);
      n.ref = 0;
      query->findNearestPoly(p, kQueryHalfExtents, &filter, &n.ref, n.pos);
      n.valid = true;
    }
    dtVcopy(pos, n.pos);
    return n.ref;
  }

  // DetourCrowd wants a mutable mesh pointer but only reads it.
  dtNavMesh* nav() const { return const_cast<dtNavMesh*>(mesh->impl_->nav.get()); }

  RcPtr<dtCrowd> make_crowd(int max_agents) const {
    RcPtr<dtCrowd> made(dtAllocCrowd());
    if (!made || !made->init(max_agents, max_radius, nav())) return nullptr;
    // Medium quality avoidance: smooth enough for a few dozen figures, cheap enough for
    // phones.
    dtObstacleAvoidanceParams oa = *made->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    oa.horizTime = kAvoidanceHorizon;
    made->setObstacleAvoidanceParams(0, &oa);
    return made;
  }

  // DetourCrowd's room is fixed when it is made: move every agent, at the same index and in
  // the same state, into a crowd twice the size. A search still queued in the old crowd is
  // asked for again in the new one.
  bool grow() {
    const int old_max = static_cast<int>(slots.size());
    const int new_max = old_max * 2;
    RcPtr<dtCrowd> bigger = make_crowd(new_max);
    if (!bigger) return false;
    for (int i = 0; i < old_max; ++i) {
      const dtCrowdAgent* from = crowd->getAgent(i);
      if (bigger->addAgent(from->npos, &from->params) != i) return false;
    }
    for (int i = 0; i < old_max; ++i) {
      const dtCrowdAgent* from = crowd->getAgent(i);
      if (!from->active) {
        bigger->removeAgent(i);
        continue;
      }
      dtCrowdAgent* to = bigger->getEditableAgent(i);
      to->state = from->state;
      to->partial = from->partial;
      to->corridor.reset(from->corridor.getFirstPoly(), from->corridor.getPos());
      to->corridor.setCorridor(from->corridor.getTarget(), from->corridor.getPath(),
                               from->corridor.getPathCount());
      to->boundary.reset();  // gathered again at the next update
      to->topologyOptTime = from->topologyOptTime;
      to->nneis = 0;
      to->desiredSpeed = from->desiredSpeed;
      dtVcopy(to->npos, from->npos);
      dtVcopy(to->disp, from->disp);
      dtVcopy(to->dvel, from->dvel);
      dtVcopy(to->nvel, from->nvel);
      dtVcopy(to->vel, from->vel);
      to->ncorners = 0;
      to->targetState = from->targetState;
      to->targetRef = from->targetRef;
      dtVcopy(to->targetPos, from->targetPos);
      to->targetReplan = from->targetReplan;
      to->targetReplanTime = from->targetReplanTime;
      to->targetPathqRef = DT_PATHQ_INVALID;
      if (from->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        to->targetState = DT_CROWDAGENT_TARGET_REQUESTING;
    }
    crowd = std::move(bigger);
    slots.resize(static_cast<std::size_t>(new_max));
    return true;
  }

  Slot* find(AgentHandle h) {
    if (!crowd || h.is_null() || h.index >= slots.size()) return nullptr;
    Slot& s = slots[h.index];
    return (s.alive && s.generation == h.generation) ? &s : nullptr;
  }
  dtCrowdAgent* agent(AgentHandle h) { return crowd->getEditableAgent(static_cast<int>(h.index)); }

  // How far the agent looks for other agents and for walls: what it can cover within the
  // avoidance look-ahead and the coming frame at its top speed, plus its own radius and the
  // widest neighbour's, so that an agent it touches is always among its neighbours. What is
  // farther it could not reach within the look-ahead; a shorter range would miss what it can.
  float query_range(const AgentDef& d) const {
    return d.radius + std::max(widest, d.radius) + d.speed * (kAvoidanceHorizon + frame_dt);
  }

  dtCrowdAgentParams params(const AgentDef& d, float speed, unsigned char flags) const {
    dtCrowdAgentParams p{};
    p.radius = d.radius;
    p.height = d.height;
    p.maxAcceleration = d.acceleration;
    p.maxSpeed = speed;
    p.collisionQueryRange = query_range(d);
    p.pathOptimizationRange = d.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = flags;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
  }

  void apply(int idx, Slot& s, float speed, unsigned char flags) {
    const float range = query_range(s.def);
    if (s.applied_speed == speed && s.applied_flags == flags && s.applied_range == range) return;
    const dtCrowdAgentParams p = params(s.def, speed, flags);
    crowd->updateAgentParameters(idx, &p);
    s.applied_speed = speed;
    s.applied_flags = flags;
    s.applied_range = range;
  }

  // Slide the current path's end to the new destination along the mesh surface. Works for a
  // target that moved a little in open ground; anything else needs a fresh search.
  bool glide(dtCrowdAgent* ag, dtPolyRef ref, const float* pos) {
    if (ag->corridor.getPathCount() == 0) return false;
    if (!ag->corridor.moveTargetPosition(pos, query.get(), &filter)) return false;
    if (ag->corridor.getLastPoly() != ref) return false;
    if (dtVdist2DSqr(ag->corridor.getTarget(), pos) > kGlideTolerance * kGlideTolerance)
      return false;
    ag->targetRef = ref;
    dtVcopy(ag->targetPos, pos);
    return true;
  }

  // Hand the slot's destination to the crowd in the cheapest way its state allows.
  void route(int idx, Slot& s) {
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    const float* pos = xyz(s.destination);
    if (pending_state(ag->targetState) && ag->targetState != DT_CROWDAGENT_TARGET_REQUESTING) {
      // Requesting again would throw away the search already queued; wait for it instead.
      s.deferred = true;
      return;
    }
    s.deferred = false;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->targetRef == s.destination_ref &&
        dtVequal(ag->targetPos, pos))
      return;
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && glide(ag, s.destination_ref, pos)) return;
    crowd->requestMoveTarget(idx, s.destination_ref, pos);
  }

  void apply_deferred() {
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Slot& s = slots[i];
      if (!s.alive || !s.deferred) continue;
      const int idx = static_cast<int>(i);
      if (!pending_state(crowd->getAgent(idx)->targetState)) route(idx, s);
    }
  }

  struct Corners {
    float verts[DT_CROWDAGENT_MAX_CORNERS * 3];
    unsigned char flags[DT_CROWDAGENT_MAX_CORNERS];
    dtPolyRef polys[DT_CROWDAGENT_MAX_CORNERS];
    int count = 0;
    bool reaches_end() const { return count > 0 && (flags[count - 1] & DT_STRAIGHTPATH_END); }
  };
  Corners corners(dtCrowdAgent* ag) {
    Corners c;
    c.count = ag->corridor.findCorners(c.verts, c.flags, c.polys, DT_CROWDAGENT_MAX_CORNERS,
                                       query.get(), &filter);
    return c;
  }
  static float corner_path_length(const float* from, const Corners& c) {
    float sum = 0.0f;
    const float* prev = from;
    for (int i = 0; i < c.count; ++i) {
      sum += dtVdist(prev, &c.verts[i * 3]);
      prev = &c.verts[i * 3];
    }
    return sum;
  }

  float remaining(AgentHandle h, Slot& s) {
    if (s.cache_valid) return s.cached_remaining;
    const dtCrowdAgent* ag = crowd->getAgent(static_cast<int>(h.index));
    float d = 0.0f;
    if (!s.has_destination) {
      d = 0.0f;
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED ||
               ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->corridor.getPathCount() == 0) {
      d = dtVdist(ag->npos, xyz(s.destination));
    } else {
      float pts[kMaxStraightPoints * 3];
      int n = 0;
      query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                              ag->corridor.getPathCount(), pts, nullptr, nullptr, &n,
                              kMaxStraightPoints);
      for (int i = 1; i < n; ++i) d += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
      if (s.deferred || pending_state(ag->targetState))
        d += dtVdist(ag->corridor.getTarget(), xyz(s.destination));
    }
    s.cached_remaining = d;
    s.cache_valid = true;
    return d;
  }

  // Whether remaining(h, s) > limit, the same answer without walking the whole corridor when
  // its first corners already go farther: the sum only grows along the path, and a prefix
  // of the straight path is the same points whatever room is given for the rest.
  bool farther_than(AgentHandle h, Slot& s, float limit) {
    if (s.cache_valid) return s.cached_remaining > limit;
    const dtCrowdAgent* ag = crowd->getAgent(static_cast<int>(h.index));
    if (s.has_destination && ag->targetState != DT_CROWDAGENT_TARGET_FAILED &&
        ag->targetState != DT_CROWDAGENT_TARGET_NONE && ag->corridor.getPathCount() > 0) {
      constexpr int kFirst = 4;
      float pts[kFirst * 3];
      int n = 0;
      query->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                              ag->corridor.getPathCount(), pts, nullptr, nullptr, &n, kFirst);
      float d = 0.0f;
      for (int i = 1; i < n; ++i) d += dtVdist(&pts[(i - 1) * 3], &pts[i * 3]);
      if (d > limit) return true;
    }
    return remaining(h, s) > limit;
  }

  // Speed and steering for the coming update: stop inside the stopping distance; when
  // braking, cap the speed so that the agent can still stop there at its acceleration
  // (v = sqrt(2 a d)); when not braking, undo DetourCrowd's own slow-down on the last stretch.
  void plan(AgentHandle h, Slot& s) {
    const int idx = static_cast<int>(h.index);
    dtCrowdAgent* ag = crowd->getEditableAgent(idx);
    const AgentDef& d = s.def;
    float speed = d.speed;
    unsigned char flags = steer_flags(d);
    const bool moving = s.has_destination && ag->state == DT_CROWDAGENT_STATE_WALKING &&
                        ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    const bool brakes = d.auto_braking && d.acceleration > 0.0f;
    if (moving && (d.stopping_distance > 0.0f || brakes || !d.auto_braking)) {
      // Farthest from the destination that the speed may need to change.
      const float horizon =
          d.stopping_distance + (brakes ? d.speed * d.speed / (2.0f * d.acceleration) : 0.0f);
      const Corners c = corners(ag);
      float path_left = corner_path_length(ag->npos, c);
      if (!c.reaches_end() && path_left <= horizon) {
        s.cache_valid = false;
        path_left = remaining(h, s);
      }
      if (d.stopping_distance > 0.0f && path_left <= d.stopping_distance) {
        speed = 0.0f;
      } else if (brakes) {
        if (path_left < horizon)
          speed =
              std::min(speed, std::sqrt(2.0f * d.acceleration * (path_left - d.stopping_distance)));
      } else if (!d.auto_braking && c.reaches_end()) {
        // DetourCrowd scales speed by (straight distance to the end / (2 * radius)) inside
        // that distance; scaling the top speed up by the inverse keeps the agent at speed.
        const float slow_radius = d.radius * 2.0f;
        const float to_end = dtVdist2D(ag->npos, &c.verts[(c.count - 1) * 3]);
        if (to_end < slow_radius && !s.arrived) {
          if (to_end > kArriveDistance) {
            speed = d.speed * slow_radius / to_end;
            // Avoidance samples velocities up to the top speed; with the raised one it could
            // pick a sideways dash, so steer straight for the last stretch.
            flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
          } else {
            s.arrived = true;
            s.arrived_at = vec(ag->npos);
          }
        }
      }
    }
    // An agent that may not move this update (arrived within its stopping distance, or
    // stood still by the game) needs no velocity sampling: with a top speed of zero every
    // sample is the zero velocity, which is what it gets without them.
    if (moving && speed == 0.0f) flags &= static_cast<unsigned char>(~DT_CROWD_OBSTACLE_AVOIDANCE);
    apply(idx, s, speed, flags);
  }
};

NavCrowd::NavCrowd(std::shared_ptr<const NavMesh> mesh, const NavCrowdDef& def)
    : impl_(std::make_unique<Impl>()) {
  Impl& c = *impl_;
  c.mesh = std::move(mesh);
  if (!c.mesh) {
    log::error("navigation: a crowd needs a built navigation mesh; its agents will not move");
    return;
  }
  const int max_agents = std::max(def.max_agents, 1);
  c.max_radius = def.max_agent_radius > 0.0f ? def.max_agent_radius : 1.0f;
  c.query.reset(dtAllocNavMeshQuery());
  c.crowd = c.make_crowd(max_agents);
  if (!c.crowd || !c.query || dtStatusFailed(c.query->init(c.nav(), 512))) {
    log::error("navigation: could not create the crowd; its agents will not move");
    c.crowd.reset();
    return;
  }
  c.slots.resize(static_cast<std::size_t>(max_agents));
}

NavCrowd::~NavCrowd() = default;

AgentHandle NavCrowd::add_agent(Vec3 position, const AgentDef& def) {
  Impl& c = *impl_;
  if (!c.crowd) return {};
  const AgentDef d = sanitized(def, c.max_radius);
  float start[3];
  dtPolyRef ref = 0;
  c.query->findNearestPoly(xyz(position), kQueryHalfExtents, &c.filter, &ref, start);
  if (!ref) {
    log::warning("navigation: an agent was placed off the navigation mesh and will not move");
    dtVcopy(start, xyz(position));
  }
  const unsigned char flags = steer_flags(d);
  c.widest = std::max(c.widest, d.radius);
  const dtCrowdAgentParams p = c.params(d, d.speed, flags);
  int idx = c.crowd->addAgent(start, &p);
  if (idx < 0 && c.grow()) idx = c.crowd->addAgent(start, &p);
  if (idx < 0) {
    log::error("navigation: no memory for a crowd of " + std::to_string(c.slots.size() * 2) +
               " agents; this one will not move");
    return {};
  }
  Impl::Slot& s = c.slots[static_cast<std::size_t>(idx)];
  const std::uint32_t generation = s.generation;
  s = Impl::Slot{};
  s.generation = generation;
  s.alive = true;
  s.def = d;
  s.applied_speed = d.speed;
  s.applied_flags = flags;
  s.applied_range = c.query_range(d);
  ++c.live;
  return {static_cast<std::uint32_t>(idx), generation};
}

bool NavCrowd::remove_agent(AgentHandle h) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return false;
  c.crowd->removeAgent(static_cast<int>(h.index));
  s->alive = false;
  if (++s->generation == 0) s->generation = 1;
  --c.live;
  return true;
}

bool NavCrowd::contains(AgentHandle h) const {
  return impl_->find(h) != nullptr;
}
std::size_t NavCrowd::agent_count() const {
  return impl_->live;
}
std::size_t NavCrowd::capacity() const {
  return impl_->crowd ? impl_->slots.size() : 0;
}

bool NavCrowd::set_destination(AgentHandle h, Vec3 target) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return false;
  float pos[3];
  const dtPolyRef ref = c.nearest_destination(target, pos);
  if (!ref) return false;
  const Vec3 dest = vec(pos);
  if (s->arrived && distance(dest, s->arrived_at) > s->def.radius * 2.0f) s->arrived = false;
  s->has_destination = true;
  s->destination = dest;
  s->destination_ref = ref;
  s->cache_valid = false;
  c.route(static_cast<int>(h.index), *s);
  return true;
}

void NavCrowd::reset_path(AgentHandle h) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return;
  c.crowd->resetMoveTarget(static_cast<int>(h.index));
  s->has_destination = false;
  s->deferred = false;
  s->arrived = false;
  s->cache_valid = false;
}

std::optional<Vec3> NavCrowd::destination(AgentHandle h) const {
  const Impl::Slot* s = impl_->find(h);
  if (!s || !s->has_destination) return std::nullopt;
  return s->destination;
}

bool NavCrowd::path_pending(AgentHandle h) const {
  Impl& c = *impl_;
  const Impl::Slot* s = c.find(h);
  if (!s || !s->has_destination) return false;
  return s->deferred || pending_state(c.agent(h)->targetState);
}

bool NavCrowd::has_path(AgentHandle h) const {
  Impl& c = *impl_;
  const Impl::Slot* s = c.find(h);
  return s && s->has_destination && c.agent(h)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

Vec3 NavCrowd::position(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) ? vec(c.agent(h)->npos) : Vec3{};
}

bool NavCrowd::warp(AgentHandle h, Vec3 position) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return false;
  float pos[3];
  dtPolyRef ref = 0;
  c.query->findNearestPoly(xyz(position), kQueryHalfExtents, &c.filter, &ref, pos);
  if (!ref) return false;
  // The same reset DetourCrowd does for a new agent, without giving up the slot.
  dtCrowdAgent* ag = c.agent(h);
  ag->corridor.reset(ref, pos);
  ag->boundary.reset();
  ag->partial = false;
  ag->topologyOptTime = 0.0f;
  ag->targetReplanTime = 0.0f;
  ag->nneis = 0;
  ag->ncorners = 0;
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->disp, 0, 0, 0);
  dtVcopy(ag->npos, pos);
  ag->desiredSpeed = 0.0f;
  ag->state = DT_CROWDAGENT_STATE_WALKING;
  ag->targetState = DT_CROWDAGENT_TARGET_NONE;
  s->deferred = false;
  s->arrived = false;
  s->cache_valid = false;
  if (s->has_destination)
    c.crowd->requestMoveTarget(static_cast<int>(h.index), s->destination_ref, xyz(s->destination));
  return true;
}

Vec3 NavCrowd::velocity(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) ? vec(c.agent(h)->vel) : Vec3{};
}

Vec3 NavCrowd::desired_velocity(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) ? vec(c.agent(h)->nvel) : Vec3{};
}

float NavCrowd::remaining_distance(AgentHandle h) const {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  return s ? c.remaining(h, *s) : 0.0f;
}

bool NavCrowd::remaining_distance_exceeds(AgentHandle h, float limit) const {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  return s ? c.farther_than(h, *s, limit) : 0.0f > limit;
}

bool NavCrowd::is_on_mesh(AgentHandle h) const {
  Impl& c = *impl_;
  return c.find(h) && c.agent(h)->state != DT_CROWDAGENT_STATE_INVALID;
}

void NavCrowd::set_speed(AgentHandle h, float speed) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return;
  s->def.speed = std::max(speed, 0.0f);
  c.apply(static_cast<int>(h.index), *s, s->def.speed, steer_flags(s->def));
}

float NavCrowd::speed(AgentHandle h) const {
  const Impl::Slot* s = impl_->find(h);
  return s ? s->def.speed : 0.0f;
}

void NavCrowd::set_agent_def(AgentHandle h, const AgentDef& def) {
  Impl& c = *impl_;
  Impl::Slot* s = c.find(h);
  if (!s) return;
  s->def = sanitized(def, c.max_radius);
  c.widest = std::max(c.widest, s->def.radius);
  s->applied_speed = -1.0f;  // radius or acceleration may have changed: push everything
  c.apply(static_cast<int>(h.index), *s, s->def.speed, steer_flags(s->def));
}

AgentDef NavCrowd::agent_def(AgentHandle h) const {
  const Impl::Slot* s = impl_->find(h);
  return s ? s->def : AgentDef{};
}

void NavCrowd::update(float dt) {
  Impl& c = *impl_;
  if (!c.crowd || !(dt > 0.0f)) return;
  c.frame_dt = dt;
  c.apply_deferred();
  for (std::size_t i = 0; i < c.slots.size(); ++i) {
    Impl::Slot& s = c.slots[i];
    if (s.alive) c.plan({static_cast<std::uint32_t>(i), s.generation}, s);
  }
  c.crowd->update(dt, nullptr);
  c.apply_deferred();
  for (Impl::Slot& s : c.slots) s.cache_valid = false;
}

}  // namespace platform
