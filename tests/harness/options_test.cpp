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
  // Help, version and the list of play-script commands need no data files.
  for (const char* ask : {"--help", "--version", "--script-words"}) {
    EXPECT_EQ(harness::parse_options({ask, "--assets", (root_ / "empty").string()}).error, "");
  }
}

TEST_F(Options, RecordingAndBotOptions) {
  const auto game = (root_ / "game").string();
  const auto script = (root_ / "mine.json").string();  // any file will do as a script
  auto r = harness::parse_options({"--assets", game, "--autoplay", "--missions", "3-17"});
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.options.autoplay);
  EXPECT_EQ(r.options.missions_from, 3);
  EXPECT_EQ(r.options.missions_to, 17);
  r = harness::parse_options({"--assets", game, "--record", (root_ / "r.play").string()});
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options.record, root_ / "r.play");

  struct Case {
    std::vector<std::string> args;
    std::string error_contains;
  };
  const std::vector<Case> cases = {
      {{"--missions", "0-5"}, "--missions needs A-B"},
      {{"--missions", "5-101"}, "--missions needs A-B"},
      {{"--missions", "9-3"}, "--missions needs A-B"},
      {{"--missions", "7"}, "--missions needs A-B"},
      {{"--missions"}, "--missions needs A-B"},
      {{"--record"}, "--record needs a file"},
      {{"--autoplay", "--script", script}, "--autoplay cannot be used"},
      // A recording written over the script it plays would destroy the script.
      {{"--script", script, "--record", script}, "would write over the play script"},
      // The window's sound goes to the device; only a headless run renders it to a file.
      {{"--audio-out", "fight.wav"}, "--audio-out is for headless runs"},
      {{"--headless", "--audio-out"}, "--audio-out needs a file"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--assets", game};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto result = harness::parse_options(args);
    EXPECT_NE(result.error.find(c.error_contains), std::string::npos) << result.error;
  }
}

}  // namespace
