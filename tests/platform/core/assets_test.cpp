// The asset folder search (explicit choices must be right, fallbacks are skipped when empty)
// and the one reader every data file goes through.
#include "platform/core/assets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Works on three temporary folders: good and other each hold scenes/MainMenu.json, while bare
// exists but is empty. That separates a folder that is merely there from one that holds the game.
class Assets : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            // ctest runs each test in its own process at the same time: a folder each.
            ("tarvosh_assets_test_" +
             std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
             std::to_string(::getpid()));
    // Removes what an interrupted run with the same name and process id may have left behind.
    fs::remove_all(root_);
    fs::create_directories(good() / "scenes");
    fs::create_directories(other() / "scenes");
    fs::create_directories(bare());
    std::ofstream(good() / "scenes" / "MainMenu.json") << "{}";
    std::ofstream(other() / "scenes" / "MainMenu.json") << "{}";
    // The asset folder is process-wide, so the one in use is kept here for TearDown to put back.
    shipped_ = platform::asset_dir();
  }
  void TearDown() override {
    platform::set_asset_dir(shipped_);
    fs::remove_all(root_);
  }
  fs::path good() const { return root_ / "good"; }
  fs::path other() const { return root_ / "other"; }
  fs::path bare() const { return root_ / "bare"; }

  fs::path root_, shipped_;
};

TEST_F(Assets, SearchTakesTheFirstChoiceThatHoldsTheGame) {
  // An option or env of nullopt means that no choice was made, which lets the search move on. A
  // choice that was made but is wrong ends it with an error.
  struct Case {
    const char* what;
    std::optional<fs::path> option, env;
    std::vector<fs::path> fallbacks;
    fs::path found;              // empty: an error
    const char* error_contains;  // when nothing is found
  };
  const Case cases[] = {
      {"the option wins over everything", good(), other(), {other()}, good(), ""},
      {"the environment comes next", std::nullopt, good(), {other()}, good(), ""},
      {"a wrong option is an error, not a fallback",
       bare(),
       good(),
       {good()},
       {},
       "--assets names no asset folder"},
      {"a wrong environment is an error too",
       std::nullopt,
       bare(),
       {good()},
       {},
       "TARVOSH_ASSETS names no asset folder"},
      {"empty fallbacks are skipped",
       std::nullopt,
       std::nullopt,
       {bare(), other(), good()},
       other(),
       ""},
      {"nothing anywhere names each place",
       std::nullopt,
       std::nullopt,
       {bare(), root_ / "none"},
       {},
       "no asset folder found"},
      {"no place at all", std::nullopt, std::nullopt, {}, {}, "pass --assets DIR"},
  };
  // In the two wrong-choice cases good() is also on offer further down, so a search that quietly
  // fell through would return it and fail the comparison.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::AssetSearchResult r = platform::find_asset_dir({c.option, c.env, c.fallbacks});
    EXPECT_EQ(r.dir, c.found);
    if (c.found.empty()) {
      EXPECT_NE(r.error.find(c.error_contains), std::string::npos) << r.error;
      EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line";
    } else {
      EXPECT_EQ(r.error, "");
    }
  }
  // The error has to spell out the path that was searched, not just say that nothing was found.
  const auto r = platform::find_asset_dir({std::nullopt, std::nullopt, {bare()}});
  EXPECT_NE(r.error.find(bare().string()), std::string::npos) << r.error;
}

TEST_F(Assets, DefaultPlacesAreBesideTheProgramThenItsShareFolder) {
  // On Linux this link leads to the running test program. A program in /x/bin would look in
  // /x/bin/assets first and then in /x/share/tarvosh.
  const fs::path exe_dir = fs::read_symlink("/proc/self/exe").parent_path();
  ASSERT_EQ(platform::executable_dir(), exe_dir);
  const platform::AssetSearch s = platform::default_asset_search(good());
  EXPECT_EQ(s.option, good());
  // More places may follow these two. The assertion also guards the indexing below.
  ASSERT_GE(s.fallbacks.size(), 2u);
  EXPECT_EQ(s.fallbacks[0], exe_dir / "assets");
  EXPECT_EQ(s.fallbacks[1], exe_dir.parent_path() / "share" / "tarvosh");
}

TEST_F(Assets, ReaderReturnsEveryByteOrNothing) {
  // Longer than the reader's buffer, with bytes text streams would change.
  std::string bytes;
  // Since 7 is odd, i * 7 passes through all 256 byte values every 256 steps, zero and line ends
  // among them.
  for (int i = 0; i < 40000; ++i) bytes.push_back(static_cast<char>(i * 7));
  bytes += "\r\n\0end";
  std::ofstream(good() / "blob.bin", std::ios::binary) << bytes;
  // An empty file must read as an empty string, which callers can tell from the nullopt of a
  // missing one.
  std::ofstream(good() / "empty.json");
  platform::set_asset_dir(good());

  // read_asset resolves the name against the folder set above, while read_file takes the full
  // path. Both must return the same bytes.
  EXPECT_EQ(platform::read_asset("blob.bin"), bytes);
  EXPECT_EQ(platform::read_file(good() / "blob.bin"), bytes);
  EXPECT_EQ(platform::read_asset("empty.json"), std::string());
  EXPECT_EQ(platform::read_asset("missing.json"), std::nullopt);
  EXPECT_EQ(platform::read_asset("scenes"), std::nullopt) << "a folder is not a file";
  EXPECT_EQ(platform::read_file(bare() / "missing.json"), std::nullopt);
}

// Every file the game reads whole is a regular file of bounded size: a FIFO would hold the
// start for ever, /dev/zero never ends, and a huge file would take all the memory. Each is
// refused at once with its reason, also through a symbolic link.
TEST_F(Assets, OnlyRegularFilesOfBoundedSizeAreRead) {
  const fs::path fifo = good() / "settings.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const fs::path huge = good() / "huge.json";
  std::ofstream(huge) << "{}";
  fs::resize_file(huge, platform::kMaxReadBytes + 1);  // sparse: no disk is used
  fs::create_symlink("/dev/zero", good() / "zero.json");
  struct Case {
    fs::path path;
    const char* why;
  };
  for (const Case& c : {Case{fifo, "not a regular file"}, Case{"/dev/zero", "not a regular file"},
                        Case{good() / "zero.json", "not a regular file"},
                        Case{good() / "scenes", "a folder"}, Case{huge, "more than a game file"}}) {
    SCOPED_TRACE(c.path.string());
    std::string why;
    EXPECT_EQ(platform::read_file(c.path, &why), std::nullopt);
    EXPECT_NE(why.find(c.why), std::string::npos) << why;
  }
}

}  // namespace
