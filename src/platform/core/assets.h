// Where the game's data files live: scenes, templates, animators, sounds, settings and
// code tables. The folder comes from $TARVOSH_ASSETS, else the one the build was made from.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

const std::filesystem::path& asset_dir();
void set_asset_dir(std::filesystem::path dir);
// A path inside the asset folder, e.g. asset_path("scenes/MainMenu.json").
std::filesystem::path asset_path(std::string_view relative);

}  // namespace platform
