// Where the game's data files live (scenes, templates, animators, sounds, settings, code
// tables) and the one way they are read. Every read goes through SDL's file access, which on
// Android also opens files packed inside the application package.
//
// The folder is searched in this order: the --assets option, $TARVOSH_ASSETS, `assets/` next
// to the program, then `../share/tarvosh/` from the program's folder (an installed game). A
// development build finds the source tree's folder through the `assets` link CMake puts next
// to the programs it builds. On Android the package's own asset root is the last candidate.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The folder in use. Until set_asset_dir() it is found by the search below with no option
// given (empty when nothing is found, so every read fails with the path it tried).
const std::filesystem::path& asset_dir();
void set_asset_dir(std::filesystem::path dir);
// A path inside the asset folder, e.g. asset_path("scenes/MainMenu.json").
std::filesystem::path asset_path(std::string_view relative);
// The file of a sound: sounds/<clip>.wav when there is one, else sounds/<clip>.ogg (the long
// stereo loops ship as Ogg Vorbis), else the .wav path (missing, for the error message).
// `stem` is that path without its extension, e.g. asset_path("sounds/click").
std::filesystem::path sound_file(const std::filesystem::path& stem);

// The longest file the game reads whole: the biggest scene is a few hundred KiB.
inline constexpr std::size_t kMaxReadBytes = 16 * 1024 * 1024;

// The whole file, or nothing when it cannot be opened or read, is not a regular file (a
// FIFO, a device, a folder) or is longer than kMaxReadBytes; `why` (when given) says which.
std::optional<std::string> read_asset(std::string_view relative_path);
std::optional<std::string> read_file(const std::filesystem::path& path, std::string* why = nullptr);

// What the search looks at. Explicit choices (option, environment) must name an asset
// folder; the fallbacks are tried in order and skipped when they are not one.
struct AssetSearch {
  std::optional<std::filesystem::path> option;   // --assets DIR
  std::optional<std::filesystem::path> env;      // $TARVOSH_ASSETS
  std::vector<std::filesystem::path> fallbacks;  // the default places, in order
};
struct AssetSearchResult {
  std::filesystem::path dir;
  std::string error;  // one line; empty when a folder was found
};

// An asset folder holds the first scene the game loads.
bool is_asset_dir(const std::filesystem::path& dir);
AssetSearchResult find_asset_dir(const AssetSearch& search);
// The search of this process: $TARVOSH_ASSETS and the places around the running program.
AssetSearch default_asset_search(std::optional<std::filesystem::path> option = std::nullopt);
// The running program's folder, when the system can say.
std::optional<std::filesystem::path> executable_dir();

}  // namespace platform
