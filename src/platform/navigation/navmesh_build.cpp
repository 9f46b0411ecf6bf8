// The navigation mesh's build: Recast turns the walkable boxes into voxels and one Detour
// tile, wild input is refused before Recast sees it, and the baked form is read, written and
// hashed. The mesh is one tile: maps are at most a few hundred metres across.
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/navigation/navigation.h"
#include "platform/navigation/navmesh_internal.h"

namespace platform {

using nav_internal::fail;
using nav_internal::RcPtr;

namespace {

constexpr unsigned short kWalkableFlag = 1;  // every polygon gets it; the default filter wants it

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

}  // namespace platform
