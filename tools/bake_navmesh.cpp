// tarvosh_bake OUT_DIR [SCENE ...]: bakes the navigation mesh of every scene with walkable
// colliders (or of the scenes named) into OUT_DIR/<Scene>.bin, as the game reads them at
// load. The build runs it into its own navmesh/ folder whenever a scene, a template or the
// engine changes. Exit code 0 when every mesh was written, 1 when one could not be, 2 for a
// bad command line.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/navigation/baked_navmesh.h"
#include "platform/navigation/nav_agent.h"
#include "state/GameManager.h"

int main(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: tarvosh_bake OUT_DIR [SCENE ...]\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::vector<std::string> scenes(argv + 2, argv + argc);
  const bool named = !scenes.empty();
  if (!named) scenes = platform::scene_list();

  platform::log::set_echo(false);
  // A file already current is read back as it is; a stale or damaged one is built again.
  platform::set_navmesh_dir(out);
  state::GameManager::reset();
  state::GameManager::general_mission_number = 1;
  int failed = 0;
  for (const std::string& name : scenes) {
    platform::Engine engine;
    if (!engine.load_scene_now(name)) {
      std::fprintf(stderr, "tarvosh_bake: scene '%s' did not load\n", name.c_str());
      ++failed;
      continue;
    }
    if (platform::current_nav_mesh() == nullptr) {
      if (named) {
        std::fprintf(stderr, "tarvosh_bake: scene '%s' has no navigation mesh\n", name.c_str());
        ++failed;
      }
      continue;
    }
    const auto path = platform::baked_navmesh_path(name);
    if (!platform::bake_current_navmesh(path)) {
      std::fprintf(stderr, "tarvosh_bake: could not write %s\n", path.string().c_str());
      ++failed;
      continue;
    }
    std::printf("tarvosh_bake: %s (%d polygons)\n", path.string().c_str(),
                platform::current_nav_mesh()->polygon_count());
  }
  return failed == 0 ? 0 : 1;
}
