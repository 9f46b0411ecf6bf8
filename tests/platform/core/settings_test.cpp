// The build settings: a probe time-out that would mean "no limit" or nonsense (or is given
// as text) is refused with an error line and the old value kept, from the file and from
// `set` alike, and a key of the wrong kind costs only that key.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace {

TEST(SettingsTest, AProbeTimeoutMustBeSomeSecondsAboveZero) {
  platform::log::set_echo(false);
  const auto file = std::filesystem::temp_directory_path() /
                    ("tarvosh-settings-" + std::to_string(::getpid()) + ".json");
  struct Case {
    const char* value;
    double kept;
  };
  const Case cases[] = {{"2.5", 2.5}, {"600", 600},    {"0", 3},    {"-1", 3},
                        {"1e9", 3},   {R"("2.5")", 3}, {"true", 3}, {"null", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    platform::log::clear();
    {
      std::ofstream out(file);
      out << R"({"probe_url": "http://127.0.0.1:9/x", "probe_timeout_seconds": )" << c.value << "}";
    }
    platform::Settings from_file;
    EXPECT_TRUE(from_file.load(file));
    EXPECT_EQ(from_file.probe_url, "http://127.0.0.1:9/x");
    EXPECT_DOUBLE_EQ(from_file.probe_timeout_seconds, c.kept);
    EXPECT_EQ(platform::log::contains("probe_timeout_seconds"), c.kept == 3);

    platform::Settings by_key;
    std::string why;
    EXPECT_EQ(by_key.set("probe_timeout_seconds", c.value, why), c.kept != 3) << why;
    EXPECT_DOUBLE_EQ(by_key.probe_timeout_seconds, c.kept);
  }
  {
    std::ofstream out(file);
    out << R"({"website": 5, "probe_url": "http://127.0.0.1:9/x", "probe_marker": ["x"]})";
  }
  platform::log::clear();
  platform::Settings mixed;
  EXPECT_TRUE(mixed.load(file));
  EXPECT_EQ(mixed.probe_url, "http://127.0.0.1:9/x");
  EXPECT_EQ(mixed.website, platform::Settings{}.website);
  EXPECT_EQ(mixed.probe_marker, platform::Settings{}.probe_marker);
  EXPECT_TRUE(platform::log::contains("website"));
  EXPECT_TRUE(platform::log::contains("probe_marker"));
  std::filesystem::remove(file);

  platform::Settings s;
  std::string why;
  EXPECT_FALSE(s.set("probe_timeout_seconds", "soon", why));
  EXPECT_FALSE(s.set("probe_address", "http://x/", why));
  EXPECT_NE(why.find("probe_address"), std::string::npos);
  EXPECT_TRUE(s.set("probe_marker", "", why));
  EXPECT_EQ(s.probe_marker, "");
  platform::log::set_echo(true);
}

}  // namespace
