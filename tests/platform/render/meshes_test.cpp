// The primitive meshes: documented sizes, unit normals and winding that agrees with them
// (the renderer culls back faces, so a flipped triangle would vanish on screen).
#include "platform/render/meshes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace platform::render;
using platform::Vec3;

struct Expect {
  MeshKind kind;
  Vec3 size;  // of the bounding box, centred on the origin
};

class MeshShape : public ::testing::TestWithParam<Expect> {};

TEST_P(MeshShape, HasItsSizeUnitNormalsAndOutwardWinding) {
  const auto [kind, size] = GetParam();
  const MeshData mesh = build_mesh(kind);
  ASSERT_FALSE(mesh.indices.empty());
  ASSERT_EQ(mesh.indices.size() % 3, 0u);

  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshVertex& v : mesh.vertices) {
    lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
    hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
    EXPECT_NEAR(v.normal.length(), 1.0f, 1e-4f);
  }
  EXPECT_NEAR(hi.x - lo.x, size.x, 1e-4f);
  EXPECT_NEAR(hi.y - lo.y, size.y, 1e-4f);
  EXPECT_NEAR(hi.z - lo.z, size.z, 1e-4f);
  EXPECT_NEAR(hi.y + lo.y, 0.0f, 1e-4f) << "not centred on the origin";

  int flipped = 0;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    for (int k = 0; k < 3; ++k) ASSERT_LT(mesh.indices[i + k], mesh.vertices.size());
    const MeshVertex& a = mesh.vertices[mesh.indices[i]];
    const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
    const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
    const Vec3 face = cross(b.position - a.position, c.position - a.position);
    if (dot(face, a.normal + b.normal + c.normal) <= 0) ++flipped;
    // Closed shapes: a face normal points away from the centre.
    if (kind != MeshKind::Plane && dot(face, a.position + b.position + c.position) <= 0) ++flipped;
  }
  EXPECT_EQ(flipped, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MeshShape,
    ::testing::Values(Expect{MeshKind::Box, {1, 1, 1}}, Expect{MeshKind::Sphere, {1, 1, 1}},
                      Expect{MeshKind::Capsule, {1, 2, 1}}, Expect{MeshKind::Cylinder, {1, 2, 1}},
                      Expect{MeshKind::Cone, {1, 1, 1}}, Expect{MeshKind::Plane, {1, 0, 1}}),
    [](const auto& p) { return std::string(mesh_kind_name(p.param.kind)); });

}  // namespace
