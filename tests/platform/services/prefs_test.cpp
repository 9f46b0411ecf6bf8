// Tests of the preference store on real SQLite files in a temporary folder: values, keys,
// hostile text, what another process sees, and what happens to files that are not ours.
// Leans on the sqlite3 shell (installed with the test tools) to look at files from outside.
#include "platform/services/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;
using platform::Prefs;

std::string read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// Runs SQL through its own connection, as a tool would.
void exec_sql(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  const std::string message = err != nullptr ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The sqlite3 shell's output for one statement, trailing newline removed.
std::string shell(const fs::path& file, const std::string& sql) {
  const std::string command = "sqlite3 '" + file.string() + "' \"" + sql + "\" 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "<popen failed>";
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  pclose(pipe);
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

// A store of ours with 99 diamonds, then `bytes` written over its header at `offset`.
void damage_header(const fs::path& file, std::size_t offset, const std::string& bytes) {
  {
    Prefs p(file);
    p.set_int("diamond_count", 99);
  }
  std::string all = read_bytes(file);
  ASSERT_GE(all.size(), offset + bytes.size());
  all.replace(offset, bytes.size(), bytes);
  write_bytes(file, all);
  std::filesystem::remove(file.string() + ".lock");
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::log::set_echo(false);
    platform::log::clear();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("tarvosh_prefs_" + std::to_string(getpid()) + "_" +
                                        info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.sqlite3";
  }
  void TearDown() override {
    platform::log::set_echo(true);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Files in the folder whose name starts with `prefix`.
  std::vector<fs::path> files_starting(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    return out;
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(PrefsTest, ValuesSurviveReopeningAndKeepTheirKind) {
  {
    Prefs p(file_);
    EXPECT_EQ(p.path(), file_);
    p.set_int("diamond_count", 42);
    p.set_int("low", INT_MIN);
    p.set_int("high", INT_MAX);
    p.set_string("Language_Code", "ARA");
    p.set_string("empty", "");
    p.set_int("changes", 1);
    p.set_string("changes", "now text");
  }
  Prefs p(file_);
  EXPECT_EQ(p.get_int("diamond_count"), 42);
  EXPECT_EQ(p.get_int("low"), INT_MIN);
  EXPECT_EQ(p.get_int("high"), INT_MAX);
  EXPECT_EQ(p.get_string("Language_Code", "ENG"), "ARA");
  EXPECT_TRUE(p.has_key("empty"));
  EXPECT_EQ(p.get_string("empty", "default"), "");
  EXPECT_EQ(p.get_string("changes"), "now text");
  EXPECT_EQ(p.get_int("changes", -1), -1);

  EXPECT_FALSE(p.has_key("absent"));
  EXPECT_EQ(p.get_int("absent", 4), 4);
  EXPECT_EQ(p.get_string("absent", "ENG"), "ENG");
  EXPECT_FALSE(p.row("absent").has_value());
  ASSERT_TRUE(p.row("diamond_count").has_value());
  EXPECT_EQ(p.row("diamond_count")->kind, "int");
  EXPECT_EQ(p.row("diamond_count")->value, "42");
  EXPECT_EQ(shell(file_, "PRAGMA journal_mode"), "wal");
}

TEST_F(PrefsTest, KeysAreCaseSensitiveAndKindsDoNotMix) {
  Prefs p(file_);
  p.set_int("Key", 1);
  p.set_int("key", 2);
  p.set_string("text", "12");
  EXPECT_EQ(p.get_int("Key"), 1);
  EXPECT_EQ(p.get_int("key"), 2);
  EXPECT_FALSE(p.has_key("KEY"));
  // Reading the other kind gives the default, even when the text looks like a number.
  EXPECT_EQ(p.get_int("text", 7), 7);
  EXPECT_EQ(p.get_string("Key", "dflt"), "dflt");
}

TEST_F(PrefsTest, KeysAndValuesAreOnlyEverText) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"x'); DROP TABLE prefs; --", "'; DELETE FROM prefs; --"},
      {"quote\"double", "it's"},
      {"", "empty key"},
      {"ünï €", "日本語"},
      {"12#A34", "a code text as key"},
  };
  {
    Prefs p(file_);
    p.set_int("guard", 5);
    for (const auto& [key, value] : cases) p.set_string(key, value);
  }
  Prefs p(file_);
  EXPECT_EQ(p.get_int("guard"), 5);
  for (const auto& [key, value] : cases) EXPECT_EQ(p.get_string(key), value) << key;
  EXPECT_EQ(shell(file_, "select count(*) from prefs"), std::to_string(cases.size() + 1));
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'x''); DROP TABLE prefs; --'"),
            "'; DELETE FROM prefs; --");
}

TEST_F(PrefsTest, ValuesWrittenByOneProcessAreSeenAfterItExits) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      Prefs p(file_);
      p.set_int("Max_mission_number", 17);
      p.set_string("FriendCode", "12K345");
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(shell(file_, "select kind, value from prefs where key = 'Max_mission_number'"),
            "int|17");
  EXPECT_EQ(shell(file_, "select kind, value from prefs where key = 'FriendCode'"),
            "string|12K345");
  Prefs p(file_);
  EXPECT_EQ(p.get_int("Max_mission_number"), 17);
  EXPECT_EQ(p.get_string("FriendCode"), "12K345");
}

TEST_F(PrefsTest, ReadsAStoreSeededFromOutside) {
  exec_sql(file_,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind IN "
           "('int', 'string')), value NOT NULL);"
           "INSERT INTO prefs VALUES ('Max_mission_number', 'int', 10),"
           " ('Language_Code', 'string', 'TUR'), ('typed_as_text', 'int', '42'),"
           " ('not_a_number', 'int', '4x');");
  Prefs p(file_);
  EXPECT_EQ(p.get_int("Max_mission_number", 4), 10);
  EXPECT_EQ(p.get_string("Language_Code", "ENG"), "TUR");
  EXPECT_EQ(p.get_int("typed_as_text"), 42);
  EXPECT_EQ(p.get_int("not_a_number", -3), -3);
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
}

TEST_F(PrefsTest, ADatabaseWithoutOurTableKeepsItsOtherTables) {
  exec_sql(file_, "CREATE TABLE other (a); INSERT INTO other VALUES (1);");
  {
    Prefs p(file_);
    p.set_int("k", 3);
  }
  EXPECT_EQ(shell(file_, "select a from other"), "1");
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'k'"), "3");
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
}

struct ForeignFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

TEST_F(PrefsTest, AFileThatIsNotOurStoreIsMovedAsideUntouched) {
  const std::vector<ForeignFile> cases = {
      {"random bytes",
       [](const fs::path& f) {
         std::mt19937 gen(7);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(gen() & 0xff);
         write_bytes(f, bytes);
       }},
      {"other prefs table",
       [](const fs::path& f) {
         exec_sql(f,
                  "CREATE TABLE prefs (name TEXT, val INTEGER); INSERT INTO prefs VALUES "
                  "('diamond_count', 99);");
       }},
      {"key without primary key",
       [](const fs::path& f) {
         exec_sql(f,
                  "CREATE TABLE prefs (key TEXT, kind TEXT, value);"
                  "INSERT INTO prefs VALUES ('diamond_count', 'int', 99);");
       }},
      // A store of ours whose header was damaged: SQLite refuses it with "unsupported file
      // format" (the schema format number) or "file is not a database" (the page size).
      {"schema format 9 in the header",
       [](const fs::path& f) { damage_header(f, 44, std::string("\0\0\0\x09", 4)); }},
      {"page size 7 in the header",
       [](const fs::path& f) { damage_header(f, 16, std::string("\0\x07", 2)); }},
  };
  for (const ForeignFile& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    platform::log::clear();
    c.make(file_);
    const std::string old_bytes = read_bytes(file_);
    // Side files a crashed run may have left go with the file they belong to.
    const bool leftovers = std::string(c.name) == "random bytes";
    if (leftovers) {
      write_bytes(file_.string() + "-journal", "leftover journal");
      write_bytes(file_.string() + "-wal", "leftover log");
    }

    {
      Prefs p(file_);
      EXPECT_EQ(p.path(), file_);
      EXPECT_EQ(p.get_int("diamond_count", 0), 0);
      p.set_int("diamond_count", 5);
    }

    const auto moved = files_starting("prefs.sqlite3.corrupt-");
    ASSERT_EQ(moved.size(), leftovers ? 3u : 1u);
    const fs::path aside = *std::min_element(moved.begin(), moved.end());
    EXPECT_EQ(read_bytes(aside), old_bytes);
    if (leftovers) {
      EXPECT_EQ(read_bytes(aside.string() + "-journal"), "leftover journal");
      EXPECT_EQ(read_bytes(aside.string() + "-wal"), "leftover log");
    }
    ASSERT_FALSE(platform::log::lines().empty());
    bool logged = false;
    for (const auto& line : platform::log::lines()) {
      if (line.level == platform::log::Level::Error &&
          line.text.find(file_.string()) != std::string::npos &&
          line.text.find("moved it aside to " + aside.string()) != std::string::npos) {
        logged = true;
      }
    }
    EXPECT_TRUE(logged) << platform::log::lines().back().text;
    // The fresh store is a proper one and keeps what is saved in it.
    EXPECT_EQ(Prefs(file_).get_int("diamond_count"), 5);
  }
}

TEST_F(PrefsTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  // Two damaged files within the same second must both be kept.
  for (int round = 0; round < 2; ++round) {
    write_bytes(file_,
                "definitely not sqlite, round " + std::to_string(round) + std::string(600, 'x'));
    Prefs p(file_);
  }
  const auto moved = files_starting("prefs.sqlite3.corrupt-");
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_NE(read_bytes(moved[0]), read_bytes(moved[1]));
}

TEST_F(PrefsTest, CreatesMissingFoldersAndFallsBackToMemoryWhenItCannot) {
  const fs::path nested = dir_ / "a" / "b" / "prefs.sqlite3";
  Prefs(nested).set_int("k", 1);
  EXPECT_EQ(Prefs(nested).get_int("k"), 1);

  // A regular file where the folder should be: nothing can be opened there.
  write_bytes(dir_ / "blocker", "x");
  const std::string blocker_bytes = read_bytes(dir_ / "blocker");
  Prefs p(dir_ / "blocker" / "prefs.sqlite3");
  EXPECT_EQ(p.path(), ":memory:");
  EXPECT_TRUE(platform::log::contains("kept in memory"));
  p.set_int("k", 9);
  EXPECT_EQ(p.get_int("k"), 9);
  EXPECT_EQ(read_bytes(dir_ / "blocker"), blocker_bytes);
}

TEST_F(PrefsTest, InstalledStoreIsTheGamesUntilRemoved) {
  platform::prefs().set_int("default_store_key", 1);
  {
    Prefs p(file_);
    platform::install_prefs(&p);
    EXPECT_EQ(&platform::prefs(), &p);
    EXPECT_FALSE(platform::prefs().has_key("default_store_key"));
  }
  // A destroyed store uninstalls itself rather than leaving a dangling one behind.
  EXPECT_TRUE(platform::prefs().has_key("default_store_key"));
  EXPECT_EQ(platform::prefs().path(), ":memory:");
  platform::install_prefs(nullptr);
}

}  // namespace
