// The game's scenes: the list the engine loads by build index (0, the main menu, is the
// first scene of every start), and the four maps, by map number 1-4.
#pragma once

#include <array>
#include <string_view>

namespace state {

inline constexpr std::string_view kMainMenuScene = "MainMenu";
inline constexpr std::string_view kLoadingScene = "LoadingScene";
inline constexpr std::array<std::string_view, 4> kMapScenes = {"GameIIScene", "GameIIScene2",
                                                               "GameIIScene3", "GameIIScene4"};

// The map (1-4) a scene plays; 0 for a scene that is no map.
constexpr int map_of_scene(std::string_view scene) {
  for (std::size_t i = 0; i < kMapScenes.size(); ++i) {
    if (kMapScenes[i] == scene) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace state
