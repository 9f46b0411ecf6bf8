// Baked navigation meshes: a scene's mesh built once by the bake tool (tools/bake_navmesh.cpp,
// run by the build) and read back when the scene loads, instead of built again on every
// load. A file holds the geometry hash of what it was built from (NavMesh::geometry_hash),
// so a scene whose walkable or obstacle boxes changed since is seen to be stale.
//
// File layout, little-endian: "TVNM", u32 format version (1), u64 geometry hash, u64 FNV-1a
// hash of the tile data, u32 tile data size, then the tile in Detour's own format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/navigation/navigation.h"

namespace platform {

// Where baked meshes are looked for: $TARVOSH_NAVMESH, else `navmesh/` next to the program
// (where the build bakes them), else `navmesh/` in the asset folder (an installed game).
const std::filesystem::path& navmesh_dir();
void set_navmesh_dir(std::filesystem::path dir);
std::filesystem::path baked_navmesh_path(std::string_view scene_name);

struct BakedMeshRead {
  enum class Status {
    Loaded,   // mesh is the baked one
    Missing,  // no file
    Stale,    // made from other geometry or by another build of the mesh pipeline
    Damaged,  // unreadable, cut short or altered; `why` says how
  };
  Status status = Status::Missing;
  std::shared_ptr<NavMesh> mesh;
  std::string why;
};

// Reads the baked mesh at path for the scene geometry def.
BakedMeshRead read_baked_navmesh(const std::filesystem::path& path, const NavMeshDef& def);
// Writes mesh, built from def, to path (through a temporary file, so a reader never sees
// half of one). False, with a log line, when the file cannot be written.
bool write_baked_navmesh(const std::filesystem::path& path, const NavMesh& mesh,
                         const NavMeshDef& def);

}  // namespace platform
