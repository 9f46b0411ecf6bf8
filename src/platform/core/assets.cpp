// The asset folder lookup.
#include "platform/core/assets.h"

#include <cstdlib>

namespace platform {
namespace {

std::filesystem::path& dir_slot() {
  static std::filesystem::path dir = [] {
    if (const char* env = std::getenv("TARVOSH_ASSETS"); env != nullptr && *env != '\0') {
      return std::filesystem::path(env);
    }
    return std::filesystem::path(TARVOSH_ASSET_DIR);
  }();
  return dir;
}

}  // namespace

const std::filesystem::path& asset_dir() {
  return dir_slot();
}
void set_asset_dir(std::filesystem::path dir) {
  dir_slot() = std::move(dir);
}
std::filesystem::path asset_path(std::string_view relative) {
  return dir_slot() / relative;
}

}  // namespace platform
