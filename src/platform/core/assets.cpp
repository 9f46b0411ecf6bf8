// The asset folder search and the one file reader, both on SDL's file access.
#include "platform/core/assets.h"

#include <SDL.h>

#include <cstdlib>

namespace platform {
namespace {

std::filesystem::path& dir_slot() {
  static std::filesystem::path dir = find_asset_dir(default_asset_search()).dir;
  return dir;
}

// The name the search prints for a candidate; the package root has no path of its own.
std::string shown(const std::filesystem::path& dir) {
  return dir.empty() ? std::string("(the package's assets)") : dir.string();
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

std::filesystem::path sound_file(const std::filesystem::path& stem) {
  std::error_code ec;
  std::filesystem::path wav = stem, ogg = stem;
  wav += ".wav";
  ogg += ".ogg";
  if (std::filesystem::is_regular_file(wav, ec)) return wav;
  if (std::filesystem::is_regular_file(ogg, ec)) return ogg;
  return wav;
}

std::optional<std::string> read_file(const std::filesystem::path& path, std::string* why) {
  const auto fail = [&](std::string reason) -> std::optional<std::string> {
    if (why != nullptr) *why = std::move(reason);
    return std::nullopt;
  };
  // A FIFO would hold the game in its open until somebody writes to it, and a device
  // (/dev/zero) never ends. A path the file system does not know may still be one SDL
  // finds (inside a phone's package): it is opened as SDL opens it, and read up to the cap.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (!ec && std::filesystem::exists(st)) {
    if (!std::filesystem::is_regular_file(st)) {
      return fail(std::filesystem::is_directory(st) ? "it is a folder, not a file"
                                                    : "it is not a regular file");
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxReadBytes) {
      return fail("it is " + std::to_string(size) + " bytes, more than a game file may be (" +
                  std::to_string(kMaxReadBytes) + ")");
    }
  }
  SDL_RWops* rw = SDL_RWFromFile(path.string().c_str(), "rb");
  if (rw == nullptr) return fail("it cannot be opened");
  std::string out;
  // SDL_RWread answers 0 both at the end and on an error (a folder opens but cannot be read);
  // only the error sets SDL's message.
  SDL_ClearError();
  char buffer[16384];
  std::size_t n = 0;
  while (out.size() <= kMaxReadBytes && (n = SDL_RWread(rw, buffer, 1, sizeof buffer)) > 0) {
    out.append(buffer, n);
  }
  const bool failed = *SDL_GetError() != '\0';
  SDL_RWclose(rw);
  if (failed) return fail("it cannot be read");
  if (out.size() > kMaxReadBytes) {
    return fail("it is more than " + std::to_string(kMaxReadBytes) +
                " bytes, more than a game file may be");
  }
  return out;
}

std::optional<std::string> read_asset(std::string_view relative_path) {
  return read_file(asset_path(relative_path));
}

bool is_asset_dir(const std::filesystem::path& dir) {
  SDL_RWops* rw = SDL_RWFromFile((dir / "scenes" / "MainMenu.json").string().c_str(), "rb");
  if (rw == nullptr) return false;
  SDL_RWclose(rw);
  return true;
}

AssetSearchResult find_asset_dir(const AssetSearch& search) {
  auto explicit_choice = [](const std::filesystem::path& dir, const char* how) {
    if (is_asset_dir(dir)) return AssetSearchResult{dir, {}};
    return AssetSearchResult{{},
                             std::string(how) + " names no asset folder: " + dir.string() +
                                 " (an asset folder holds scenes/MainMenu.json)"};
  };
  if (search.option) return explicit_choice(*search.option, "--assets");
  if (search.env) return explicit_choice(*search.env, "TARVOSH_ASSETS");
  std::string tried;
  for (const auto& dir : search.fallbacks) {
    if (is_asset_dir(dir)) return {dir, {}};
    tried += (tried.empty() ? "" : ", ") + shown(dir);
  }
  return {{},
          "no asset folder found (looked in " + (tried.empty() ? std::string("no place") : tried) +
              "); pass --assets DIR or set TARVOSH_ASSETS"};
}

std::optional<std::filesystem::path> executable_dir() {
  char* base = SDL_GetBasePath();
  if (base == nullptr) return std::nullopt;
  std::filesystem::path dir(base);
  SDL_free(base);
  // SDL ends the folder with a separator; the parent of "bin/" is then "bin" itself.
  return dir.has_filename() ? dir : dir.parent_path();
}

AssetSearch default_asset_search(std::optional<std::filesystem::path> option) {
  AssetSearch search;
  search.option = std::move(option);
  if (const char* env = std::getenv("TARVOSH_ASSETS"); env != nullptr && *env != '\0') {
    search.env = std::filesystem::path(env);
  }
  if (auto exe = executable_dir()) {
    search.fallbacks.push_back(*exe / "assets");
    search.fallbacks.push_back((*exe / ".." / "share" / "tarvosh").lexically_normal());
  }
#ifdef __ANDROID__
  // Relative paths open inside the application package.
  search.fallbacks.emplace_back();
#endif
  return search;
}

}  // namespace platform
