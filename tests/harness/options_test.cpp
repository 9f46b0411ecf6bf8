// The command line's asset folder: --assets picks it, the settings file follows it unless
// given, and a folder without the game is a one-line error.
#include "harness/options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class Options : public ::testing::Test {
 protected:
  void SetUp() override {
    // ctest runs each test in its own process at the same time: one folder per test.
    root_ = fs::temp_directory_path() /
            (std::string("tarvosh_options_test_") +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
             std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "game" / "scenes");
    fs::create_directories(root_ / "empty");
    std::ofstream(root_ / "game" / "scenes" / "MainMenu.json") << "{}";
    std::ofstream(root_ / "game" / "settings.json") << "{}";
    std::ofstream(root_ / "mine.json") << "{}";
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

TEST_F(Options, SettingsFollowTheAssetFolder) {
  const auto game = (root_ / "game").string();
  auto r = harness::parse_options({"--assets", game});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.asset_dir, root_ / "game");
  EXPECT_EQ(r.options.settings, root_ / "game" / "settings.json");

  r = harness::parse_options({"--settings", (root_ / "mine.json").string(), "--assets", game});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.settings, root_ / "mine.json");
}

TEST_F(Options, AssetFolderErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error_contains;
  };
  const Case cases[] = {
      {{"--assets", (root_ / "empty").string()}, "--assets names no asset folder"},
      {{"--assets", (root_ / "nowhere").string()}, "--assets names no asset folder"},
      {{"--assets"}, "--assets needs a folder"},
      {{"--assets", ""}, "--assets needs a folder"},
      // The folder is right but holds no settings file.
      {{"--assets", (root_ / "game").string(), "--settings", (root_ / "no.json").string()},
       "settings file not found"},
  };
  for (const Case& c : cases) {
    const auto r = harness::parse_options(c.args);
    EXPECT_NE(r.error.find(c.error_contains), std::string::npos) << r.error;
  }
  // Help and version need no data files.
  for (const char* ask : {"--help", "--version"}) {
    EXPECT_EQ(harness::parse_options({ask, "--assets", (root_ / "empty").string()}).error, "");
  }
}

}  // namespace
