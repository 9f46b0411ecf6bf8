// Reading and writing baked navigation meshes.
#include "platform/navigation/baked_navmesh.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/log.h"

namespace platform {
namespace {

// Saves a navigation mesh as a fixed header followed by its tile bytes, and loads it back only if
// the header, the checksum and the scene geometry all agree. The writer appends fields in the
// order whose offsets the reader has hard-coded, so the two must change together. Detour gets the
// tile last, after those checks have passed. The folder searched is chosen on first use and then
// shared by later path lookups.
constexpr char kMagic[4] = {'T', 'V', 'N', 'M'};
constexpr std::uint32_t kFormat = 1;
// Magic at 0, version at 4, geometry hash at 8, checksum at 16, tile size at 24: 28 bytes.
constexpr std::size_t kHeaderSize = 4 + 4 + 8 + 8 + 4;

std::filesystem::path& dir_setting() {
  // Runs once, so a later change to the environment variable has no effect; set_navmesh_dir
  // overwrites the result.
  static std::filesystem::path dir = [] {
    const char* env = std::getenv("TARVOSH_NAVMESH");
    if (env != nullptr && *env != '\0') return std::filesystem::path(env);
    // With an error code is_directory does not throw, and a failed query counts as no folder.
    std::error_code ec;
    if (auto exe = executable_dir(); exe && std::filesystem::is_directory(*exe / "navmesh", ec))
      return *exe / "navmesh";
    return asset_path("navmesh");
  }();
  return dir;
}

std::uint64_t fnv(const unsigned char* p, std::size_t n) {
  std::uint64_t h = 14695981039346656037ull;
  for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// The type of v sets the field's width, and shifting makes the bytes independent of the host's
// order: a 32-bit 1 becomes 01 00 00 00.
template <class T>
void put(std::vector<unsigned char>& out, T v) {
  for (std::size_t i = 0; i < sizeof(T); ++i)
    out.push_back(static_cast<unsigned char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xff));
}

// Inverse of put. The caller makes sure sizeof(T) bytes are there; reading bytewise needs no
// alignment.
template <class T>
T get(const unsigned char* p) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{p[i]} << (8 * i);
  return static_cast<T>(v);
}

BakedMeshRead damaged(std::string why) {
  BakedMeshRead r;
  r.status = BakedMeshRead::Status::Damaged;
  r.why = std::move(why);
  return r;
}

}  // namespace

const std::filesystem::path& navmesh_dir() {
  return dir_setting();
}

void set_navmesh_dir(std::filesystem::path dir) {
  dir_setting() = std::move(dir);
}

std::filesystem::path baked_navmesh_path(std::string_view scene_name) {
  return navmesh_dir() / (std::string(scene_name) + ".bin");
}

BakedMeshRead read_baked_navmesh(const std::filesystem::path& path, const NavMeshDef& def) {
  const std::optional<std::string> text = read_file(path);
  // The default result has status Missing and an empty reason.
  if (!text) return {};
  const std::vector<unsigned char> bytes(text->begin(), text->end());
  // The length test comes first so that the magic and the header reads below stay inside the
  // buffer.
  if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, 4) != 0)
    return damaged("it is not a baked navigation mesh");
  const unsigned char* h = bytes.data();
  if (get<std::uint32_t>(h + 4) != kFormat)
    return damaged("it is in another format version (" + std::to_string(get<std::uint32_t>(h + 4)) +
                   ")");
  const auto geometry = get<std::uint64_t>(h + 8);
  const auto checksum = get<std::uint64_t>(h + 16);
  const auto size = get<std::uint32_t>(h + 24);
  // Must match exactly, so both a cut file and extra trailing bytes are refused: 1028 bytes need a
  // stated size of 1000.
  if (bytes.size() - kHeaderSize != size)
    return damaged("it holds " + std::to_string(bytes.size() - kHeaderSize) +
                   " bytes of mesh where its header says " + std::to_string(size));
  const unsigned char* tile = h + kHeaderSize;
  if (fnv(tile, size) != checksum) return damaged("its mesh data does not match its checksum");
  // The checksum covers just the tile, so an altered geometry field also ends up here as Stale.
  if (geometry != NavMesh::geometry_hash(def)) {
    BakedMeshRead r;
    r.status = BakedMeshRead::Status::Stale;
    r.why = "the scene's walkable and obstacle boxes have changed since it was baked";
    return r;
  }
  BakedMeshRead r;
  r.mesh = NavMesh::from_tile_data(std::vector<unsigned char>(tile, tile + size), def);
  // Loaded is set only after this test, so that status implies a non-null mesh.
  if (!r.mesh) return damaged("Detour does not accept its mesh data");
  r.status = BakedMeshRead::Status::Loaded;
  return r;
}

bool write_baked_navmesh(const std::filesystem::path& path, const NavMesh& mesh,
                         const NavMeshDef& def) {
  const std::vector<unsigned char> tile = mesh.tile_data();
  std::vector<unsigned char> out(kMagic, kMagic + 4);
  put(out, kFormat);
  put(out, NavMesh::geometry_hash(def));
  put(out, fnv(tile.data(), tile.size()));
  // The cast fixes this field at the four bytes the reader expects; size_t is often eight.
  put(out, static_cast<std::uint32_t>(tile.size()));
  out.insert(out.end(), tile.begin(), tile.end());

  std::error_code ec;
  // A failure here is not tested, as opening the temporary file then fails and is logged.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    // The block closes the stream before the rename. A failed open is caught by the same test as a
    // failed write.
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!f) {
      log::error("navigation: could not write " + temp.string());
      return false;
    }
  }
  // The temporary file sits in the same folder, so this is a rename and not a copy across file
  // systems.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    log::error("navigation: could not move " + temp.string() + " to " + path.string() + " (" +
               ec.message() + ")");
    // Overwrites ec, so the log line has to be built first.
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace platform
