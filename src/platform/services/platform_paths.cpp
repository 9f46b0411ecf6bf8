// The preference path for the desktop and for Android.
#include "platform/services/platform_paths.h"

#include <cstdlib>

#ifdef __ANDROID__
#include <SDL_system.h>
#endif

namespace platform {
namespace {

// Picks the preference file's path from a host and its folders, which the overload without
// arguments gathers from the environment and SDL. An empty string means "no such folder"
// throughout, so an unset variable and an empty one take the same branch.
std::string env_or_empty(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

std::filesystem::path default_prefs_path(Host host, const HostDirs& dirs) {
  const std::filesystem::path file = "prefs.sqlite3";
  if (host == Host::Android) {
    if (!dirs.internal_storage.empty()) return std::filesystem::path(dirs.internal_storage) / file;
  } else {
    // A relative XDG_DATA_HOME is invalid and is ignored, as the XDG rules say: taken as
    // it is, the saves would land under whatever folder the game was started from.
    if (const std::filesystem::path xdg(dirs.xdg_data_home); xdg.is_absolute()) {
      return xdg / "tarvosh" / file;
    }
    if (!dirs.home.empty()) {
      return std::filesystem::path(dirs.home) / ".local" / "share" / "tarvosh" / file;
    }
  }
  return "tarvosh-prefs.sqlite3";
}

Host this_host() {
#ifdef __ANDROID__
  return Host::Android;
#else
  return Host::Desktop;
#endif
}

HostDirs this_host_dirs() {
  HostDirs dirs;
  dirs.xdg_data_home = env_or_empty("XDG_DATA_HOME");
  dirs.home = env_or_empty("HOME");
#ifdef __ANDROID__
  // Assigning a null pointer to a std::string is undefined; skipping it leaves the field empty,
  // which selects the fallback name.
  if (const char* internal = SDL_AndroidGetInternalStoragePath(); internal != nullptr) {
    dirs.internal_storage = internal;
  }
#endif
  return dirs;
}

std::filesystem::path default_prefs_path() {
  return default_prefs_path(this_host(), this_host_dirs());
}

}  // namespace platform
