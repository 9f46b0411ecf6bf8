// Where the preference file goes on each host; the Android branch runs here too.
#include "platform/services/platform_paths.h"

#include <gtest/gtest.h>

namespace {

using platform::Host;

TEST(PlatformPaths, PreferenceFileForEachHost) {
  struct Case {
    Host host;
    platform::HostDirs dirs;
    const char* path;
  };
  const Case cases[] = {
      {Host::Desktop, {"/xdg", "/home/a", "/data/x"}, "/xdg/tarvosh/prefs.sqlite3"},
      {Host::Desktop, {"", "/home/a", "/data/x"}, "/home/a/.local/share/tarvosh/prefs.sqlite3"},
      // A relative XDG_DATA_HOME is ignored, as if it were not set.
      {Host::Desktop,
       {"relative/dir", "/home/a", ""},
       "/home/a/.local/share/tarvosh/prefs.sqlite3"},
      {Host::Desktop, {"relative/dir", "", ""}, "tarvosh-prefs.sqlite3"},
      {Host::Desktop, {"", "", "/data/x"}, "tarvosh-prefs.sqlite3"},
      // The phone ignores desktop variables: its own private folder is the only place.
      {Host::Android,
       {"/xdg", "/home/a", "/data/user/0/org.example.tarvoshgame/files"},
       "/data/user/0/org.example.tarvoshgame/files/prefs.sqlite3"},
      {Host::Android, {"/xdg", "/home/a", ""}, "tarvosh-prefs.sqlite3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::default_prefs_path(c.host, c.dirs), std::filesystem::path(c.path));
  }
}

TEST(PlatformPaths, ThisMachineIsADesktop) {
  EXPECT_EQ(platform::this_host(), Host::Desktop);
  EXPECT_EQ(platform::default_prefs_path(),
            platform::default_prefs_path(Host::Desktop, platform::this_host_dirs()));
}

}  // namespace
