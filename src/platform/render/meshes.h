// Procedural meshes with normals for the game's simple shapes, built once on the CPU and
// uploaded once to vertex buffers. Sizes follow the usual engine primitives, centred on the
// origin: box 1x1x1; sphere diameter 1; capsule and cylinder diameter 1, height 2 along y;
// cone base diameter 1, height 1; plane 1x1 in x/z facing +y. Scale them with the model matrix.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace platform::render {

enum class MeshKind : std::uint8_t { Box, Sphere, Capsule, Cylinder, Cone, Plane };
inline constexpr int kMeshKindCount = 6;
const char* mesh_kind_name(MeshKind kind);

struct MeshVertex {
  Vec3 position;
  Vec3 normal;  // unit length
};

// Triangles are wound so that (b - a) x (c - a) points the way the surface faces.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;
};

// Round shapes come in detail levels: 0 is the full mesh; 1 and 2 have fewer segments and
// rings, for shapes that cover only a few pixels (the renderer picks the level).
inline constexpr int kMeshDetailCount = 3;
MeshData build_mesh(MeshKind kind, int detail = 0);

// The GPU copies of every MeshKind. Needs a current OpenGL ES 3.0 context for its whole
// life; the Renderer owns one.
class MeshLibrary {
 public:
  MeshLibrary();
  ~MeshLibrary();
  MeshLibrary(const MeshLibrary&) = delete;
  MeshLibrary& operator=(const MeshLibrary&) = delete;

  // Binds the vertex array of `kind` at a detail level; returns its index count for
  // glDrawElements.
  int bind(MeshKind kind, int detail = 0) const;

 private:
  struct Gpu {
    unsigned vao = 0, vbo = 0, ibo = 0;
    int index_count = 0;
  };
  std::array<Gpu, kMeshKindCount * kMeshDetailCount> meshes_{};
};

}  // namespace platform::render
