// Builds the primitive meshes (box, lathe-made round shapes, plane) and uploads them.
// Leans on OpenGL ES 3.0 for the buffers; the geometry itself is plain C++.
#include "platform/render/meshes.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace platform::render {
namespace {

// Segments around the y axis and rings per half sphere, by detail level: full, then the
// lighter meshes drawn for shapes that cover few pixels.
constexpr int kSegmentsAt[kMeshDetailCount] = {24, 12, 8};
constexpr int kRingsAt[kMeshDetailCount] = {12, 6, 4};

void add_triangle(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
  const Vec3 pa = mesh.vertices[a].position, pb = mesh.vertices[b].position,
             pc = mesh.vertices[c].position;
  const Vec3 n = cross(pb - pa, pc - pa);
  if (n.length() < 1e-9f) return;  // collapsed at a pole: nothing to draw
  const Vec3 facing = mesh.vertices[a].normal + mesh.vertices[b].normal + mesh.vertices[c].normal;
  if (dot(n, facing) < 0) std::swap(b, c);
  mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

std::uint16_t add_vertex(MeshData& mesh, Vec3 p, Vec3 n) {
  mesh.vertices.push_back({p, n.normalized()});
  return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

// A ring profile point: distance from the y axis, height, and the normal in the (r, y) plane.
struct ProfilePoint {
  float r, y, nr, ny;
};

// Turns a profile (bottom to top) around the y axis. Seam vertices are doubled so that
// every vertex keeps one normal.
void lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
  const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
  for (const ProfilePoint& p : profile) {
    for (int s = 0; s <= segments; ++s) {
      const float a = 2 * kPi * static_cast<float>(s) / segments;
      const float cx = std::sin(a), cz = std::cos(a);
      add_vertex(mesh, {p.r * cx, p.y, p.r * cz}, {p.nr * cx, p.ny, p.nr * cz});
    }
  }
  const int stride = segments + 1;
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      const auto v0 = static_cast<std::uint16_t>(base + i * stride + s);
      const auto v1 = static_cast<std::uint16_t>(v0 + 1);
      const auto v2 = static_cast<std::uint16_t>(v0 + stride);
      const auto v3 = static_cast<std::uint16_t>(v2 + 1);
      add_triangle(mesh, v0, v1, v2);
      add_triangle(mesh, v1, v3, v2);
    }
  }
}

// A flat disc at height y facing up (+1) or down (-1).
void disc(MeshData& mesh, float radius, float y, float facing, int segments) {
  const std::uint16_t centre = add_vertex(mesh, {0, y, 0}, {0, facing, 0});
  const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
  for (int s = 0; s <= segments; ++s) {
    const float a = 2 * kPi * static_cast<float>(s) / segments;
    add_vertex(mesh, {radius * std::sin(a), y, radius * std::cos(a)}, {0, facing, 0});
  }
  for (int s = 0; s < segments; ++s) {
    add_triangle(mesh, centre, static_cast<std::uint16_t>(first + s),
                 static_cast<std::uint16_t>(first + s + 1));
  }
}

// Quarter circle of a sphere of radius r centred at height cy, from angle a0 to a1
// (0 = south pole, pi = north pole), `rings` steps.
void arc(std::vector<ProfilePoint>& out, float r, float cy, float a0, float a1, int rings) {
  for (int i = 0; i <= rings; ++i) {
    const float a = a0 + (a1 - a0) * static_cast<float>(i) / rings;
    const float nr = std::sin(a), ny = -std::cos(a);
    out.push_back({r * nr, cy + r * ny, nr, ny});
  }
}

MeshData box() {
  MeshData mesh;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes spanning the face.
    const Vec3 u = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    const Vec3 v = cross(n, u);
    const Vec3 c = n * 0.5f;
    const auto a = add_vertex(mesh, c - u * 0.5f - v * 0.5f, n);
    const auto b = add_vertex(mesh, c + u * 0.5f - v * 0.5f, n);
    const auto d = add_vertex(mesh, c + u * 0.5f + v * 0.5f, n);
    const auto e = add_vertex(mesh, c - u * 0.5f + v * 0.5f, n);
    add_triangle(mesh, a, b, d);
    add_triangle(mesh, a, d, e);
  }
  return mesh;
}

MeshData sphere(int segments, int rings) {
  MeshData mesh;
  std::vector<ProfilePoint> profile;
  arc(profile, 0.5f, 0, 0, kPi, 2 * rings);
  lathe(mesh, profile, segments);
  return mesh;
}

MeshData capsule(int segments, int rings) {
  MeshData mesh;
  std::vector<ProfilePoint> profile;
  arc(profile, 0.5f, -0.5f, 0, kPi / 2, rings / 2);
  arc(profile, 0.5f, 0.5f, kPi / 2, kPi, rings / 2);
  lathe(mesh, profile, segments);
  return mesh;
}

MeshData cylinder(int segments) {
  MeshData mesh;
  lathe(mesh, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, segments);
  disc(mesh, 0.5f, 1, 1, segments);
  disc(mesh, 0.5f, -1, -1, segments);
  return mesh;
}

MeshData cone(int segments) {
  MeshData mesh;
  // Side normal of a cone of radius 0.5 and height 1: perpendicular to the slant.
  const float nr = 1.0f / std::sqrt(1.25f), ny = 0.5f / std::sqrt(1.25f);
  // The apex ring has radius 0 but keeps the slant normals, so shading stays smooth.
  lathe(mesh, {{0.5f, -0.5f, nr, ny}, {0.0f, 0.5f, nr, ny}}, segments);
  disc(mesh, 0.5f, -0.5f, -1, segments);
  return mesh;
}

MeshData plane() {
  MeshData mesh;
  const Vec3 n{0, 1, 0};
  const auto a = add_vertex(mesh, {-0.5f, 0, -0.5f}, n);
  const auto b = add_vertex(mesh, {0.5f, 0, -0.5f}, n);
  const auto c = add_vertex(mesh, {0.5f, 0, 0.5f}, n);
  const auto d = add_vertex(mesh, {-0.5f, 0, 0.5f}, n);
  add_triangle(mesh, a, b, c);
  add_triangle(mesh, a, c, d);
  return mesh;
}

}  // namespace

const char* mesh_kind_name(MeshKind kind) {
  switch (kind) {
    case MeshKind::Box:
      return "box";
    case MeshKind::Sphere:
      return "sphere";
    case MeshKind::Capsule:
      return "capsule";
    case MeshKind::Cylinder:
      return "cylinder";
    case MeshKind::Cone:
      return "cone";
    case MeshKind::Plane:
      return "plane";
  }
  return "?";
}

MeshData build_mesh(MeshKind kind, int detail) {
  detail = std::clamp(detail, 0, kMeshDetailCount - 1);
  const int segments = kSegmentsAt[detail], rings = kRingsAt[detail];
  switch (kind) {
    case MeshKind::Box:
      return box();
    case MeshKind::Sphere:
      return sphere(segments, rings);
    case MeshKind::Capsule:
      return capsule(segments, rings);
    case MeshKind::Cylinder:
      return cylinder(segments);
    case MeshKind::Cone:
      return cone(segments);
    case MeshKind::Plane:
      return plane();
  }
  return {};
}

MeshLibrary::MeshLibrary() {
  for (int i = 0; i < kMeshKindCount * kMeshDetailCount; ++i) {
    const MeshData data =
        build_mesh(static_cast<MeshKind>(i / kMeshDetailCount), i % kMeshDetailCount);
    Gpu& gpu = meshes_[i];
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    gpu.index_count = static_cast<int>(data.indices.size());
  }
  glBindVertexArray(0);
}

MeshLibrary::~MeshLibrary() {
  for (Gpu& gpu : meshes_) {
    glDeleteVertexArrays(1, &gpu.vao);
    glDeleteBuffers(1, &gpu.vbo);
    glDeleteBuffers(1, &gpu.ibo);
  }
}

int MeshLibrary::bind(MeshKind kind, int detail) const {
  const Gpu& gpu = meshes_[static_cast<int>(kind) * kMeshDetailCount +
                           std::clamp(detail, 0, kMeshDetailCount - 1)];
  glBindVertexArray(gpu.vao);
  return gpu.index_count;
}

}  // namespace platform::render
