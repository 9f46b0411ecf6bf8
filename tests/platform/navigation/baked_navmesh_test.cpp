// Baked navigation meshes: a file read back gives the mesh it was made from, a file made
// from other geometry is stale, and a damaged one is refused without reading past its end;
// a scene with a bad or stale file builds its mesh again and says so.
#include "platform/navigation/baked_navmesh.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/navigation/nav_agent.h"
#include "support/fixture.h"

namespace platform {
namespace {

// Builds a small floor and wall mesh, writes it to disk and reads it back whole, against changed
// geometry and with spoilt bytes. The definition goes in beside the file because staleness is
// judged against it. The last test takes the same cases through scene loading, telling them apart
// by log lines and polygon counts.
NavMeshDef floor_with_wall(float floor_half = 10.0f) {
  NavMeshDef d;
  d.walkable.push_back({{0, -0.5f, 0}, {floor_half, 0.5f, floor_half}, {}});
  d.obstacles.push_back({{-2, 1, 0}, {8, 1, 0.25f}, {}});
  return d;
}

// Reads raw bytes through stream buffer iterators, which skip no whitespace; binary mode prevents
// newline translation. A file that cannot be opened gives an empty vector.
std::vector<unsigned char> read_all(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void write_all(const std::filesystem::path& p, const std::vector<unsigned char>& bytes) {
  // Truncating matters when shorter bytes replace longer ones: a leftover tail would change the
  // damage being tested.
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

class BakedNavMesh : public testing_support::EngineTest {};

TEST_F(BakedNavMesh, ReadsBackTheMeshItWasMadeFrom) {
  const NavMeshDef def = floor_with_wall();
  const auto built = NavMesh::build(def);
  ASSERT_TRUE(built);
  const auto path = dir() / "Map.bin";
  ASSERT_TRUE(write_baked_navmesh(path, *built, def));

  const BakedMeshRead read = read_baked_navmesh(path, def);
  ASSERT_EQ(read.status, BakedMeshRead::Status::Loaded) << read.why;
  EXPECT_EQ(read.mesh->tile_data(), built->tile_data());
  EXPECT_EQ(read.mesh->polygon_count(), built->polygon_count());
  // The wall spans x = -10 to 6 at z = 0, so this path has to bend round its end. That compares
  // the two meshes on more than a straight line.
  const NavPath a = built->find_path({0, 0, -5}, {0, 0, 5});
  const NavPath b = read.mesh->find_path({0, 0, -5}, {0, 0, 5});
  ASSERT_TRUE(b.complete());
  EXPECT_EQ(a.points.size(), b.points.size());
  EXPECT_FLOAT_EQ(a.length(), b.length());

  EXPECT_EQ(read_baked_navmesh(dir() / "None.bin", def).status, BakedMeshRead::Status::Missing);
  EXPECT_EQ(read_baked_navmesh(path, floor_with_wall(9.0f)).status, BakedMeshRead::Status::Stale);
  NavMeshDef finer = def;
  // The geometry is unchanged here: build settings count towards staleness too.
  finer.cell_size = 0.2f;
  EXPECT_EQ(read_baked_navmesh(path, finer).status, BakedMeshRead::Status::Stale);
}

TEST_F(BakedNavMesh, RefusesDamagedFiles) {
  const NavMeshDef def = floor_with_wall();
  const auto built = NavMesh::build(def);
  ASSERT_TRUE(built);
  const auto good_path = dir() / "Good.bin";
  ASSERT_TRUE(write_baked_navmesh(good_path, *built, def));
  const std::vector<unsigned char> good = read_all(good_path);
  // Offsets from here on lie in the mesh data, so the flipped byte at 28 + 200 = 228 leaves the
  // header intact and only the checksum can tell.
  constexpr std::size_t kHeader = 28;

  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> spoil;
    // Ties each case to the check meant to catch it, as the status is Damaged for all of them.
    const char* why;
  };
  const std::vector<Case> cases{
      {"empty", [](auto& b) { b.clear(); }, "not a baked navigation mesh"},
      {"other magic", [](auto& b) { b[0] = 'X'; }, "not a baked navigation mesh"},
      {"other version", [](auto& b) { b[4] = 9; }, "another format version"},
      {"cut short", [](auto& b) { b.resize(b.size() - 100); }, "header says"},
      {"byte flipped", [&](auto& b) { b[kHeader + 200] ^= 0x40; }, "checksum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case spoils a fresh copy, so damage does not add up from one to the next.
    std::vector<unsigned char> bytes = good;
    c.spoil(bytes);
    const auto path = dir() / "Bad.bin";
    write_all(path, bytes);
    const BakedMeshRead read = read_baked_navmesh(path, def);
    EXPECT_EQ(read.status, BakedMeshRead::Status::Damaged);
    EXPECT_FALSE(read.mesh);
    EXPECT_NE(read.why.find(c.why), std::string::npos) << read.why;
  }

  // Detour trusts a tile's counts: a tile whose size does not add up is refused before it
  // is handed over.
  std::vector<unsigned char> tile = built->tile_data();
  // Goes straight to from_tile_data with no file around it, so neither the header's size nor the
  // checksum can catch the cut first.
  tile.resize(tile.size() - 4);
  EXPECT_FALSE(NavMesh::from_tile_data(tile, def));
  EXPECT_TRUE(log::contains("size does not match its header"));
}

// Not valid JSON until arena() has put a number in place of each SIZE.
constexpr const char* kArena = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [SIZE, 1, SIZE], "walkable": true}]},
  {"name": "Crate", "position": [3, 0.5, 3],
   "components": [{"type": "BoxCollider", "size": [1, 1, 1], "nav_obstacle": true}]}]})";

std::string arena(int size) {
  std::string s = kArena;
  // Ends because the digits put in never contain SIZE again; arena(30) gives the floor the size
  // [30, 1, 30].
  for (std::size_t at; (at = s.find("SIZE")) != std::string::npos;)
    s.replace(at, 4, std::to_string(size));
  return s;
}

TEST_F(BakedNavMesh, SceneUsesItsBakedMeshAndRebuildsAStaleOrDamagedOne) {
  // The folder is a global setting, so it is kept here and put back on the last line for the tests
  // that follow.
  const std::filesystem::path saved = navmesh_dir();
  set_navmesh_dir(dir());
  const auto path = baked_navmesh_path("Arena");

  load(arena(30), "Arena");
  EXPECT_TRUE(log::contains("no baked mesh for 'Arena'"));
  ASSERT_TRUE(bake_current_navmesh(path));
  // The count for size 30, against which both the baked mesh and the later rebuilt one are
  // compared.
  const int polygons = current_nav_mesh()->polygon_count();

  // Without this the "no baked mesh" line from the first load would still be there and fail the
  // check for silence below.
  log::clear();
  load(arena(30), "Arena");
  EXPECT_FALSE(log::contains("navigation:")) << "the baked mesh is current";
  EXPECT_EQ(current_nav_mesh()->polygon_count(), polygons);

  // The file still holds the mesh for size 30, so a floor of 20 no longer matches it.
  load(arena(20), "Arena");
  EXPECT_TRUE(log::contains("baked mesh " + path.string() + " is stale"));
  ASSERT_NE(current_nav_mesh(), nullptr);

  std::vector<unsigned char> bytes = read_all(path);
  // One flipped bit in the middle of the file falls in the mesh data, as the checksum message
  // below confirms.
  bytes[bytes.size() / 2] ^= 1;
  write_all(path, bytes);
  log::clear();
  // Back to size 30, the geometry the file was baked from, so that damage is the reason for the
  // rebuild and the polygon count can be compared.
  load(arena(30), "Arena");
  EXPECT_TRUE(log::contains("is damaged (its mesh data does not match its checksum)"));
  ASSERT_NE(current_nav_mesh(), nullptr);
  EXPECT_EQ(current_nav_mesh()->polygon_count(), polygons);
  set_navmesh_dir(saved);
}

}  // namespace
}  // namespace platform
