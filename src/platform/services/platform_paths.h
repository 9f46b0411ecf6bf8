// Where the game keeps the file it writes: the preference database. One decision for every
// host; the host and its folders are passed in, so each branch runs in the tests anywhere.
#pragma once

#include <filesystem>
#include <string>

namespace platform {

enum class Host { Desktop, Android };

struct HostDirs {
  std::string xdg_data_home;     // $XDG_DATA_HOME
  std::string home;              // $HOME
  std::string internal_storage;  // SDL_AndroidGetInternalStoragePath(): the app's private files
};

// Desktop: $XDG_DATA_HOME/tarvosh/prefs.sqlite3 when that is an absolute path (a relative
// one is ignored), else ~/.local/share/tarvosh/prefs.sqlite3.
// Android: prefs.sqlite3 in the app's internal storage. Without any of those folders, a file
// in the working folder.
std::filesystem::path default_prefs_path(Host host, const HostDirs& dirs);

Host this_host();
HostDirs this_host_dirs();
std::filesystem::path default_prefs_path();  // for this host and its folders

}  // namespace platform
