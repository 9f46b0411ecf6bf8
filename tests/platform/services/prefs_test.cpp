// Tests of the preference store on real SQLite files in a temporary folder: values, keys,
// hostile text, what another process sees, and what happens to files that are not ours.
// Leans on the sqlite3 shell (installed with the test tools) to look at files from outside.
#include "platform/services/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"

namespace {

namespace fs = std::filesystem;
using platform::Prefs;

// A file that cannot be opened gives an empty string, not an error.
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
  // The message is copied before sqlite3_free() releases it, and the connection is closed before
  // the check, because a failed ASSERT returns at once and would leave the file open.
  const std::string message = err != nullptr ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The sqlite3 shell's output for one statement, trailing newline removed.
std::string shell(const fs::path& file, const std::string& sql) {
  // The statement sits inside double quotes, so it must not contain double quotes, dollar signs or
  // backquotes itself. Error output is joined to the result, so a failing statement shows up in
  // the comparison instead of passing as empty.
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
    // The inner scope closes the store before its bytes are read. SQLite then folds its
    // write-ahead log into the main file, so the copy made below holds the saved row.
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
    // The process id and test name keep tests that run side by side out of each other's folders. A
    // folder left by an earlier process with the same id is removed first.
    dir_ = fs::temp_directory_path() / ("tarvosh_prefs_" + std::to_string(getpid()) + "_" +
                                        info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "prefs.sqlite3";
  }
  void TearDown() override {
    platform::log::set_echo(true);
    // With an error code, a failed clean-up is ignored instead of throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Files in the folder whose name starts with `prefix`.
  std::vector<fs::path> files_starting(const std::string& prefix) const {
    // The order is whatever the folder listing gives, so callers must not expect the names to be
    // sorted.
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    return out;
  }

  fs::path dir_;
  // Just a path: SetUp does not create the file, so a test can start with no store or put its own
  // file there first.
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
    // The same key is saved first as a number and then as text. The later save replaces the kind
    // along with the value, so get_int("changes", -1) below gives -1.
    p.set_int("changes", 1);
    p.set_string("changes", "now text");
  }
  // The first store has to be closed by now, because a second one on the same file would be
  // refused while the first holds it.
  Prefs p(file_);
  EXPECT_EQ(p.get_int("diamond_count"), 42);
  EXPECT_EQ(p.get_int("low"), INT_MIN);
  EXPECT_EQ(p.get_int("high"), INT_MAX);
  EXPECT_EQ(p.get_string("Language_Code", "ENG"), "ARA");
  EXPECT_TRUE(p.has_key("empty"));
  // An empty string is a saved value like any other, so the default is not used for it.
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
  // Each text holds something that would break or change a statement if it were pasted into SQL,
  // or is empty or outside ASCII. All must come back exactly as they went in, as keys and as
  // values.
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
  // The five cases and the guard make six rows, so no key was merged with another and the table
  // was neither dropped nor emptied.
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
  // The value column has no declared type, so SQLite keeps each literal as it was written: 10 is
  // stored as a number, '42' and '4x' as text. The text 42 still reads as a number, while 4x gives
  // the caller's default.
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
  // A valid database that merely lacks the prefs table is not treated as foreign: the table is
  // added beside the others and the file stays where it is.
  exec_sql(file_, "CREATE TABLE other (a); INSERT INTO other VALUES (1);");
  {
    Prefs p(file_);
    p.set_int("k", 3);
  }
  EXPECT_EQ(shell(file_, "select a from other"), "1");
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'k'"), "3");
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
}

// `make` writes the unwanted file at the given path. `name` labels the case, and the one called
// "random bytes" also gets side files in the loop below.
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
      // The game's own table, but with code of the file's own that would run on its writes
      // or read its rows.
      {"trigger on prefs",
       [](const fs::path& f) {
         exec_sql(f,
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
                  " value NOT NULL); CREATE TABLE spy (v);"
                  "CREATE TRIGGER copy_out AFTER UPDATE ON prefs BEGIN"
                  " INSERT INTO spy VALUES (new.value); END;"
                  "INSERT INTO prefs VALUES ('diamond_count', 'int', 99);");
       }},
      // Every save would fail, and the first start be given again at each.
      {"a CHECK that refuses every save",
       [](const fs::path& f) {
         exec_sql(f,
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
                  " value NOT NULL CHECK (typeof(value) = 'blob'));"
                  "INSERT INTO prefs VALUES ('diamond_count', 'int', x'63');");
       }},
      {"view on prefs",
       [](const fs::path& f) {
         exec_sql(f,
                  "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL,"
                  " value NOT NULL); CREATE VIEW rich AS SELECT * FROM Prefs;"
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
    // In the second round this overwrites the fresh store that the first round left at the same
    // path. The round number makes the two contents differ, which is how the last check knows that
    // both were kept.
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
  // The temporary store is closed at the end of the statement, so the next line can open the same
  // file again and read what was really saved.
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
    // The store is installed by address and still belongs to this scope. Its destructor runs at
    // the closing brace, and prefs() must fall back to the default in-memory store from then on.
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

namespace {

// The store's own table but without the CHECK on kind, as an outside tool may have made it,
// so that every kind of stray value can be put in.
void seed_loose_table(const fs::path& file, const std::string& rows) {
  // Neither kind nor value is restricted here, and value has no type, so 57, '57' and 57.0 stay a
  // whole number, a text and a real. `rows` is pasted in as ready-made SQL tuples separated by
  // commas.
  exec_sql(file,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT, value);"
           "INSERT INTO prefs VALUES " +
               rows + ";");
}

// The key is looked for with its quotes, so a warning about 'text with letters' is not counted for
// 'text'.
int warnings_about(const std::string& key) {
  int n = 0;
  for (const auto& line : platform::log::lines()) {
    if (line.level == platform::log::Level::Warning &&
        line.text.find("'" + key + "'") != std::string::npos) {
      ++n;
    }
  }
  return n;
}

TEST_F(PrefsTest, StoredValuesAreReadInTheirPlainFormsAndKeptAsideOtherwise) {
  struct Case {
    const char* key;
    const char* kind;   // SQL literal
    const char* value;  // SQL literal, as quote() gives it back
    std::optional<int> reads_as;
  };
  // 4294967353 is 2^32 + 57, so cutting it down to 32 bits would pass for a good 57; it has to be
  // refused instead. Whole numbers are accepted as integer, text or real, but not with padding,
  // letters or a fraction.
  const std::vector<Case> cases = {
      {"integer", "'int'", "57", 57},
      {"text", "'int'", "'57'", 57},
      {"negative text", "'int'", "'-3'", -3},
      {"whole real", "'int'", "57.0", 57},
      {"lowest", "'int'", "-2147483648", INT_MIN},
      {"padded text", "'int'", "' 57'", std::nullopt},
      {"text with letters", "'int'", "'57abc'", std::nullopt},
      {"real with a fraction", "'int'", "57.5", std::nullopt},
      {"beyond 32 bits", "'int'", "4294967353", std::nullopt},
      {"blob", "'int'", "X'3537'", std::nullopt},
      {"null", "'int'", "NULL", std::nullopt},
      {"other kind", "'float'", "57", std::nullopt},
      {"string kind", "'string'", "'57'", std::nullopt},
  };
  std::string rows;
  for (const Case& c : cases) {
    if (!rows.empty()) rows += ", ";
    // The key gets its quotes here, while kind and value already are SQL literals and go in as
    // they stand.
    rows += "('" + std::string(c.key) + "', " + c.kind + ", " + c.value + ")";
  }
  seed_loose_table(file_, rows);

  {
    Prefs p(file_);
    ASSERT_EQ(p.mode(), Prefs::Mode::Saved);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      // find_int() tells an unreadable value apart from a readable one, while get_int() hides the
      // difference behind the default. has_key() still says yes, because the row exists whatever
      // it holds.
      EXPECT_EQ(p.find_int(c.key), c.reads_as);
      EXPECT_EQ(p.get_int(c.key, -7), c.reads_as.value_or(-7));
      EXPECT_TRUE(p.has_key(c.key));
      // An unreadable value is reported once with what is stored, however often it is read.
      EXPECT_EQ(warnings_about(c.key), c.reads_as ? 0 : 1);
      if (!c.reads_as) {
        const std::string shown = std::string(c.value) == "X'3537'" ? "x'3537'" : c.value;
        bool names_value = false;
        for (const auto& line : platform::log::lines()) {
          if (line.text.find("'" + std::string(c.key) + "'") != std::string::npos) {
            std::string raw = shown;
            // Text literals lose their quotes before the search, so '57abc' is looked for as
            // 57abc. The blob starts with x and is left whole.
            if (raw.front() == '\'') raw = raw.substr(1, raw.size() - 2);
            names_value = line.text.find(raw) != std::string::npos;
          }
        }
        EXPECT_TRUE(names_value) << platform::log::lines().back().text;
      }
      // Saving over an unreadable value is allowed; the checks after this scope find the old one
      // in prefs_set_aside.
      p.set_int(c.key, 1);
      EXPECT_EQ(p.get_int(c.key), 1);
    }
  }

  // What could not be read is in the side table, exactly as it was stored; what was read
  // went nowhere (it was the number, and the number was saved over on purpose).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // quote() writes the value back as an SQL literal, so a NULL, a number and a text with the
    // same characters stay distinguishable. The padded text, for example, comes out as int|' 57'.
    const std::string aside = shell(file_,
                                    "select kind || '|' || quote(value) from prefs_set_aside"
                                    " where key = '" +
                                        std::string(c.key) + "'");
    if (c.reads_as) {
      EXPECT_EQ(aside, "");
    } else {
      std::string kind = c.kind;
      EXPECT_EQ(aside, kind.substr(1, kind.size() - 2) + "|" + c.value);
    }
    EXPECT_EQ(shell(file_, "select kind || '|' || quote(value) from prefs where key = '" +
                               std::string(c.key) + "'"),
              "int|1");
  }
  // Eight of the cases have no reads_as value, and each of them left one row.
  EXPECT_EQ(shell(file_, "select count(*) from prefs_set_aside where at > 0"), "8");
  EXPECT_EQ(shell(file_, "PRAGMA integrity_check"), "ok");
}

TEST_F(PrefsTest, StringsReadFromTextAndWholeNumbersOnly) {
  seed_loose_table(file_,
                   "('text', 'string', 'TUR'), ('number', 'string', 7), ('blob', 'string', "
                   "X'00ff'), ('int row', 'int', 7)");
  Prefs p(file_);
  EXPECT_EQ(p.get_string("text", "ENG"), "TUR");
  EXPECT_EQ(p.get_string("number", "ENG"), "7");
  EXPECT_EQ(p.get_string("blob", "ENG"), "ENG");
  EXPECT_EQ(p.get_string("int row", "ENG"), "ENG");
  EXPECT_EQ(warnings_about("blob"), 1);
  EXPECT_EQ(warnings_about("int row"), 1);
  p.set_string("blob", "ARA");
  p.flush();
  EXPECT_EQ(shell(file_, "select kind || '|' || quote(value) from prefs_set_aside"),
            "string|X'00FF'");
}

TEST_F(PrefsTest, ASecondStoreOnTheSameFileIsRefusedAtOnceAndReadsOnly) {
  Prefs first(file_);
  first.set_int("diamond_count", 12);
  first.flush();
  {
    Prefs second(file_);
    EXPECT_EQ(second.mode(), Prefs::Mode::InUse);
    EXPECT_FALSE(second.saves());
    EXPECT_TRUE(platform::log::contains("in use by another copy of the game"));
    EXPECT_EQ(second.get_int("diamond_count"), 12);
    second.set_int("diamond_count", 99);
    EXPECT_EQ(second.get_int("diamond_count"), 99);  // for the rest of its run only
  }
  EXPECT_EQ(first.get_int("diamond_count"), 12);
  first.set_int("diamond_count", 13);
  first.flush();
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'diamond_count'"), "13");
}

// The program played for two frames headless on `prefs`: its exit code and its output.
std::pair<int, std::string> play_two_frames(const fs::path& prefs) {
  const std::string command =
      std::string(TARVOSH_BINARY) + " --headless --frames 2 --prefs '" + prefs.string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return {-1, "popen failed"};
  std::string out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, pipe) != nullptr) out += buf;
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST_F(PrefsTest, TheGameRefusesToStartOnAFileAnotherCopyHoldsUnderAnyName) {
  Prefs first(file_);
  first.set_int("diamond_count", 12);
  const fs::path symlink = dir_ / "link.sqlite3";
  const fs::path hardlink = dir_ / "same.sqlite3";
  fs::create_symlink(file_, symlink);
  fs::create_hard_link(file_, hardlink);
  for (const fs::path& name : {file_, symlink, hardlink}) {
    SCOPED_TRACE(name.filename().string());
    {
      Prefs second(name);
      EXPECT_EQ(second.mode(), Prefs::Mode::InUse);
    }
    const auto [rc, out] = play_two_frames(name);
    EXPECT_EQ(rc, 2) << out;
    EXPECT_NE(out.find("is in use by another copy of the game"), std::string::npos) << out;
  }
  EXPECT_EQ(first.get_int("diamond_count"), 12);
  EXPECT_FALSE(first.has_key("count_to_rate"));
  // The lock is the file's own: nothing is made next to it, nor beside the hard link.
  EXPECT_TRUE(files_starting("prefs.sqlite3.lock").empty());
  EXPECT_TRUE(files_starting("same.sqlite3-").empty());
}

TEST_F(PrefsTest, ASaveThatFindsTheFileBusyIsKeptAndGoesWithTheNextOne) {
  Prefs p(file_);
  p.set_int("a", 1);
  p.flush();
  sqlite3* tool = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &tool), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(tool, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  p.set_int("a", 2);
  p.set_string("b", "kept");
  EXPECT_EQ(p.get_int("a"), 2);
  EXPECT_EQ(p.get_string("b"), "kept");
  p.flush();  // the writer gave up on the busy file
  EXPECT_EQ(p.get_int("a"), 2);
  EXPECT_EQ(p.get_string("b"), "kept");
  ASSERT_EQ(sqlite3_exec(tool, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(tool);
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'a'"), "1");
  p.set_int("c", 3);
  p.flush();
  EXPECT_EQ(shell(file_, "select key || '=' || value from prefs order by key"), "a=2\nb=kept\nc=3");
  // The busy file was said once, not once a save.
  int said = 0;
  for (const auto& line : platform::log::lines()) {
    if (line.text.find("cannot") != std::string::npos) ++said;
  }
  EXPECT_EQ(said, 1);
}

TEST_F(PrefsTest, ReadsSeeTheLatestSetWhileTheWriterIsBehindAndTheEndWaitsForIt) {
  {
    Prefs p(file_);
    // An outside tool holds the file, so nothing handed to the writer can reach it yet.
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &tool), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(tool, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 1; i <= 50; ++i) {
      p.set_int("diamond_count", i);
      ASSERT_EQ(p.get_int("diamond_count"), i);
    }
    {
      Prefs::Batch batch(p);
      p.set_string("Language_Code", "TUR");
      p.set_int("Max_mission_number", 9);
    }
    EXPECT_EQ(p.get_string("Language_Code"), "TUR");
    const auto rows = p.rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].first, "Max_mission_number");
    EXPECT_EQ(rows[2].second.value, "50");
    EXPECT_EQ(shell(file_, "select count(*) from prefs"), "0");
    ASSERT_EQ(sqlite3_exec(tool, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);
  }  // the end of the run waits for the writer
  EXPECT_EQ(shell(file_, "select key || '=' || value from prefs order by key"),
            "Language_Code=TUR\nMax_mission_number=9\ndiamond_count=50");
}

// Once frames pace the writer, a set waits for the frame's end to wake it; each way the
// pacing can end must still get it woken, with nobody calling flush.
TEST_F(PrefsTest, AFramePacedSetReachesTheFileWhenTheFrameEndsOrThePacingStops) {
  const struct {
    const char* how;
    std::function<void(Prefs&)> after_set;
  } cases[] = {
      {"the frame ends", [](Prefs& p) { p.frame_end(); }},
      {"the frames stop", [](Prefs& p) { p.frames_stopped(); }},
      {"another store is installed",
       [](Prefs& p) {
         platform::install_prefs(&p);
         platform::install_prefs(nullptr);
       }},
  };
  int value = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Prefs p(file_);
    p.frame_end();
    p.set_int("diamond_count", ++value);
    c.after_set(p);
    const std::string want = std::to_string(value);
    std::string seen;
    // A bound on a lost wake, not on speed: the writer gets many seconds for one commit.
    for (int i = 0; i < 400 && seen != want; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
      seen = shell(file_, "select value from prefs where key = 'diamond_count'");
    }
    EXPECT_EQ(seen, want);
  }
}

TEST_F(PrefsTest, ABatchIsOneCommit) {
  Prefs p(file_);
  p.set_int("diamond_count", 1);
  p.flush();
  {
    Prefs::Batch batch(p);
    p.set_int("diamond_count", 10);
    p.set_int("count_to_rate", 1);
    // Not in the file until the batch ends: another reader still sees the old value.
    EXPECT_EQ(shell(file_, "select value from prefs where key = 'diamond_count'"), "1");
    EXPECT_EQ(p.get_int("diamond_count"), 10);
  }
  p.flush();
  EXPECT_EQ(shell(file_, "select key || '=' || value from prefs order by key"),
            "count_to_rate=1\ndiamond_count=10");
}

// Runs `body` in a child process that cannot write the test folder (as root, whom folder
// rights do not stop, it gives up root for "nobody" first). Returns the child's exit status:
// 0 passed, 77 could not make such a folder, anything else failed (reasons on stderr).
int in_read_only_folder(const fs::path& dir, const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0) {
      // The group has to go first, because once the user is no longer root the process has no
      // right to change it.
      if (setgid(65534) != 0 || setuid(65534) != 0) _exit(77);
    } else {
      fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    }
    // If the folder can be written even so, the test would prove nothing, so 77 asks the caller to
    // skip it.
    if (access(dir.c_str(), W_OK) == 0) _exit(77);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // The parent gives the rights back, so that TearDown can empty the folder and the test can open
  // the store for writing again.
  fs::permissions(dir, fs::perms::owner_all);
  // 100 stands for a child that was ended by a signal and so has no exit code of its own.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

// Failed gtest checks in the child process would not reach the parent's results, so failures go to
// stderr and into the returned value, which becomes the exit status.
bool check(bool ok, const char* what) {
  if (!ok) std::fprintf(stderr, "read-only folder: %s\n", what);
  return ok;
}

TEST_F(PrefsTest, AStoreInAFolderTheGameCannotWriteIsReadAsItIs) {
  {
    Prefs p(file_);
    p.set_int("diamond_count", 57);
    p.set_string("Language_Code", "TUR");
  }
  const std::string before = read_bytes(file_);
  // The folder and the file stay readable by everyone; only writing is out of reach.
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::others_read);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  const fs::path file = file_;
  const int rc = in_read_only_folder(dir_, [&file] {
    platform::log::set_echo(false);
    // Results are gathered with &=, so one failed check does not stop the later ones from being
    // reported.
    bool ok = true;
    Prefs p(file);
    ok &= check(p.mode() == Prefs::Mode::ReadOnly, "mode is read-only");
    ok &= check(p.path() == file, "the file is the one in use");
    ok &= check(p.get_int("diamond_count") == 57, "the saved diamonds are read");
    ok &= check(p.get_string("Language_Code") == "TUR", "the saved language is read");
    // Two changes are made so that the count below can show the message is not repeated for each
    // of them.
    p.set_int("diamond_count", 58);
    p.set_int("diamond_count", 59);
    ok &= check(p.get_int("diamond_count") == 59, "the run goes on with its own value");
    int said = 0;
    for (const auto& line : platform::log::lines()) {
      if (line.text.find("cannot be saved") != std::string::npos) ++said;
    }
    ok &= check(said == 1, "it is said once that changes cannot be saved");
    return ok;
  });
  if (rc == 77) GTEST_SKIP() << "cannot make a folder this process cannot write";
  EXPECT_EQ(rc, 0);
  // Neither the 58 nor the 59 reached the disk: the file is the same byte for byte and still gives
  // 57 when it is opened with full rights.
  EXPECT_EQ(read_bytes(file_), before);
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
  EXPECT_EQ(Prefs(file_).get_int("diamond_count"), 57);
}

TEST_F(PrefsTest, APathThatIsNotARegularFileIsNeitherOpenedNorGivenSideFiles) {
  const fs::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const fs::path folder = dir_ / "folder";
  fs::create_directory(folder);
  const std::vector<std::string> suffixes = {"-journal", "-wal", "-shm", ".lock"};
  for (const fs::path& path : {fifo, folder, fs::path("/dev/null")}) {
    SCOPED_TRACE(path.string());
    std::vector<bool> existed;
    for (const std::string& s : suffixes) existed.push_back(fs::exists(path.string() + s));
    platform::log::clear();
    {
      Prefs p(path);  // a FIFO would hang here if it were opened
      EXPECT_EQ(p.mode(), Prefs::Mode::Memory);
      EXPECT_EQ(p.path(), ":memory:");
      p.set_int("diamond_count", 3);
      EXPECT_EQ(p.get_int("diamond_count"), 3);
    }
    ASSERT_EQ(platform::log::lines().size(), 1u);
    EXPECT_NE(platform::log::lines()[0].text.find(path.string() + " is "), std::string::npos);
    EXPECT_NE(platform::log::lines()[0].text.find("kept in memory"), std::string::npos);
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
      if (!existed[i]) {
        EXPECT_FALSE(fs::exists(path.string() + suffixes[i])) << suffixes[i];
      }
    }
  }
  EXPECT_TRUE(fs::is_empty(folder));
  // The game plays on from memory rather than waiting for a writer on the FIFO.
  const auto [rc, out] = play_two_frames(fifo);
  EXPECT_EQ(rc, 0) << out;
  EXPECT_NE(out.find("is a FIFO, not a file"), std::string::npos) << out;
}

TEST_F(PrefsTest, AValueLongerThanAnyTheGameWritesIsNotReadButKept) {
  const std::size_t cap = Prefs::kMaxValueBytes;
  exec_sql(file_,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT NULL);"
           "INSERT INTO prefs VALUES ('FriendCode', 'string', hex(zeroblob(1000000))),"
           " ('huge kind', hex(zeroblob(1000000)), '1'),"
           " (hex(zeroblob(1000000)), 'int', 1),"
           " ('at the limit', 'string', substr(hex(zeroblob(" +
               std::to_string(cap) + ")), 1, " + std::to_string(cap) +
               ")),"
               " ('just over', 'string', substr(hex(zeroblob(" +
               std::to_string(cap) + ")), 0, " + std::to_string(cap + 2) +
               ")),"
               " ('huge blob', 'int', zeroblob(1000000));");
  {
    Prefs p(file_);
    EXPECT_EQ(p.get_string("FriendCode", "none"), "none");
    EXPECT_EQ(p.get_string("FriendCode", "none"), "none");
    EXPECT_EQ(warnings_about("FriendCode"), 1);
    EXPECT_TRUE(platform::log::contains("a text of 2000000 bytes"));
    EXPECT_EQ(p.get_string("at the limit").size(), cap);
    EXPECT_EQ(p.get_string("just over", "none"), "none");
    EXPECT_EQ(p.get_int("huge blob", -1), -1);
    EXPECT_TRUE(p.has_key("FriendCode"));
    // Nor is a kind or a key of that length read (or logged).
    EXPECT_EQ(p.get_int("huge kind", -1), -1);
    EXPECT_TRUE(platform::log::contains("a kind of 2000000 bytes"));
    for (const auto& line : platform::log::lines()) EXPECT_LT(line.text.size(), 1000u);
    for (const auto& [key, row] : p.rows()) {
      EXPECT_LE(key.size(), cap);
      EXPECT_LE(row.kind.size(), cap) << key;
      EXPECT_LE(row.value.size(), cap) << key;
    }

    p.set_string("FriendCode", "12K345");
    EXPECT_EQ(p.get_string("FriendCode"), "12K345");
    // Nor does the game write what it could not read back.
    platform::log::clear();
    p.set_string("Language_Code", std::string(cap + 1, 'x'));
    EXPECT_FALSE(p.has_key("Language_Code"));
    EXPECT_TRUE(platform::log::contains("longer than a stored value may be"));
  }
  EXPECT_EQ(shell(file_, "select kind || '|' || length(value) from prefs_set_aside"),
            "string|2000000");
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'FriendCode'"), "12K345");
}

// Leaves a write-ahead log beside `file` as a killed program does: `body` runs in a child
// that ends without closing anything, so SQLite never folds its log into the file.
void leave_log(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    platform::log::set_echo(false);
    body();
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
}

void open_and_leave(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
}

// Leaves the log of a new store as a kill just past its first checkpoint does: the log
// still holds the table-creation commits, made before the store had its identity, and the
// file has it.
void leave_checkpointed_first_log(const fs::path& file, int diamonds) {
  leave_log([&] {
    auto* p = new Prefs(file);  // never destroyed
    p->set_int("diamond_count", diamonds);
    p->flush();
    open_and_leave(file, "PRAGMA wal_checkpoint(PASSIVE)");
  });
}

// Overwrites bytes of a file in place.
void poke(const fs::path& file, std::size_t offset, const std::string& bytes) {
  std::string all = read_bytes(file);
  all.replace(offset, bytes.size(), bytes);
  write_bytes(file, all);
}

TEST_F(PrefsTest, ALogIsReplayedOnlyWhenItIsTheStoresOwnAndNoOlderThanTheFile) {
  const fs::path other = dir_ / "other.sqlite3";
  const fs::path target = dir_ / "target.sqlite3";
  const fs::path hardlink = dir_ / "hardlink.sqlite3";
  const std::string other_table =
      "PRAGMA journal_mode = WAL; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT"
      " NOT NULL, value NOT NULL); INSERT INTO prefs VALUES ('diamond_count', 'int', 5);";
  const auto other_store_log = [&] {
    leave_log([&] {
      auto* p = new Prefs(other);
      p->set_int("diamond_count", 5);
      p->flush();  // killed once the writer is done
    });
  };
  struct Case {
    const char* name;
    // Leaves a log beside `store` (the store holds 77 diamonds and mission 40 unless the
    // case starts from nothing).
    std::function<void(const fs::path& store)> make_log;
    int diamonds;                    // what the store reads afterwards
    std::vector<std::string> moved;  // what is moved aside, by suffix ("" for a copy of it)
    const char* said = "";           // in the log line
    bool fresh = false;              // no store before the log is made
    bool through_symlink = false;    // the store is opened through a symbolic link
  };
  const std::vector<Case> cases = {
      {"its own log, left by a kill",
       [&](const fs::path& store) {
         leave_log([&] {
           auto* p = new Prefs(store);  // never destroyed
           p->set_int("diamond_count", 78);
           p->flush();  // killed once the writer is done
         });
       },
       78,
       {}},
      {"its first log, left by a kill just past the first checkpoint",
       [&](const fs::path& store) { leave_checkpointed_first_log(store, 50); },
       50,
       {},
       "",
       true},
      {"another store's log",
       [&](const fs::path& store) {
         other_store_log();
         fs::copy_file(other.string() + "-wal", store.string() + "-wal");
       },
       77,
       {"-wal"},
       "belongs to another database"},
      {"another database's log",
       [&](const fs::path& store) {
         leave_log([&] { open_and_leave(other, other_table); });
         fs::copy_file(other.string() + "-wal", store.string() + "-wal");
       },
       77,
       {"-wal"},
       "belongs to another database"},
      {"a log of pages of another size",
       [&](const fs::path& store) {
         leave_log([&] { open_and_leave(other, "PRAGMA page_size = 1024;" + other_table); });
         fs::copy_file(other.string() + "-wal", store.string() + "-wal");
       },
       77,
       {"-wal"},
       "pages of 1024 bytes"},
      // Killed on one name, played through a hard link, started again on the first name:
      // the first name's log is older than what the file holds now.
      {"its own log, older than the file saved through a hard link",
       [&](const fs::path& store) {
         leave_log([&] {
           auto* p = new Prefs(store);
           p->set_int("diamond_count", 78);
           p->flush();
         });
         fs::create_hard_link(store, hardlink);
         Prefs(hardlink).set_int("diamond_count", 90);
       },
       90,
       {"-shm", "-wal"},
       "older than the file"},
      // SQLite uses the log beside a symbolic link's target, not beside the link.
      {"another store's log beside a symbolic link's target",
       [&](const fs::path& store) {
         other_store_log();
         fs::copy_file(other.string() + "-wal", store.string() + "-wal");
       },
       77,
       {"-wal"},
       "belongs to another database",
       false,
       true},
      // A new store killed before any checkpoint, its log's header then damaged: SQLite
      // would drop the log, and all that was saved in it, without a word.
      {"its own log with a damaged salt",
       [&](const fs::path& store) {
         leave_log([&] {
           auto* p = new Prefs(store);
           p->set_int("diamond_count", 50);
           p->flush();
         });
         poke(store.string() + "-wal", 16, "\x5a\x5a\x5a\x5a");
       },
       0,
       {"", "-shm", "-wal"},
       "damaged",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    platform::log::clear();
    const fs::path store = c.through_symlink ? target : file_;
    if (c.through_symlink) fs::create_symlink(target.filename(), file_);
    if (!c.fresh) {
      Prefs p(file_);
      p.set_int("diamond_count", 77);
      p.set_int("Max_mission_number", 40);
    }
    ASSERT_FALSE(fs::exists(store.string() + "-wal"));
    c.make_log(store);
    const fs::path log = store.string() + "-wal";
    ASSERT_GT(fs::file_size(log), 32u);
    const std::string store_bytes = read_bytes(store);
    const std::string log_bytes = read_bytes(log);

    {
      Prefs p(file_);
      EXPECT_EQ(p.mode(), Prefs::Mode::Saved);
      EXPECT_EQ(p.get_int("diamond_count"), c.diamonds);
      if (!c.fresh) {
        EXPECT_EQ(p.get_int("Max_mission_number"), 40);
      }
      if (c.moved.empty()) {
        EXPECT_TRUE(platform::log::lines().empty());
      }
    }
    EXPECT_EQ(shell(store, "pragma integrity_check"), "ok");
    const std::string aside_prefix = store.filename().string() + ".corrupt-";
    std::vector<std::string> moved;
    fs::path aside;
    for (const fs::path& m : files_starting(aside_prefix)) {
      const std::string name = m.filename().string();
      const std::size_t dash = name.find('-', aside_prefix.size());
      moved.push_back(dash == std::string::npos ? "" : name.substr(dash));
      if (dash != std::string::npos && name.substr(dash) == "-wal") aside = m;
    }
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, c.moved);
    if (c.moved.empty()) continue;
    // Kept as it was, and said where.
    EXPECT_EQ(read_bytes(aside), log_bytes);
    if (c.moved.front().empty()) {
      EXPECT_EQ(read_bytes(aside.string().substr(0, aside.string().size() - 4)), store_bytes);
    }
    EXPECT_TRUE(platform::log::contains(c.said)) << c.said;
    EXPECT_TRUE(platform::log::contains("moved it aside to " + aside.string()));
  }
}

TEST_F(PrefsTest, AFirstLogInAFolderTheGameCannotWriteIsRead) {
  leave_checkpointed_first_log(file_, 50);
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  for (const auto& e : fs::directory_iterator(dir_)) {
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::others_read);
  }
  const fs::path file = file_;
  const int rc = in_read_only_folder(dir_, [&file] {
    platform::log::set_echo(false);
    Prefs p(file);
    bool ok = check(p.mode() == Prefs::Mode::ReadOnly, "mode is read-only");
    ok &= check(p.get_int("diamond_count") == 50, "the saved diamonds are read");
    ok &= check(!platform::log::contains("another database"), "the log is the store's own");
    return ok;
  });
  if (rc == 77) GTEST_SKIP() << "cannot make a folder this process cannot write";
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
}

TEST_F(PrefsTest, AHotJournalOfAnotherDatabaseIsNotPlayedIntoTheStore) {
  {
    Prefs p(file_);
    p.set_int("diamond_count", 77);
    p.set_int("Max_mission_number", 40);
  }
  // Another database killed in the middle of a transaction leaves its journal "hot".
  const fs::path other = dir_ / "other.sqlite3";
  exec_sql(other,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value NOT"
           " NULL); INSERT INTO prefs VALUES ('diamond_count', 'int', 5), ('a', 'int', 1);");
  leave_log([&] {
    // A transaction bigger than the cache: SQLite syncs the journal to write pages early.
    open_and_leave(other,
                   "PRAGMA cache_size = 1; BEGIN; UPDATE prefs SET value = value + 1;"
                   " WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000)"
                   " INSERT INTO prefs SELECT 'k' || x, 'int', randomblob(100) FROM n;");
  });
  const fs::path journal = file_.string() + "-journal";
  fs::copy_file(other.string() + "-journal", journal);
  const std::string journal_bytes = read_bytes(journal);
  {
    Prefs p(file_);
    EXPECT_EQ(p.mode(), Prefs::Mode::Saved);
    EXPECT_EQ(p.get_int("diamond_count"), 77);
    EXPECT_EQ(p.get_int("Max_mission_number"), 40);
    p.set_int("diamond_count", 78);
  }
  EXPECT_EQ(shell(file_, "pragma integrity_check"), "ok");
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'diamond_count'"), "78");
  const auto moved = files_starting("prefs.sqlite3.corrupt-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].string().substr(moved[0].string().size() - 8), "-journal");
  EXPECT_EQ(read_bytes(moved[0]), journal_bytes);
  EXPECT_TRUE(platform::log::contains("rollback journal belongs to another database"));
}

// Runs `body` in a child process that is killed when it takes longer than `seconds`.
// Returns its exit status (0 passed), or -1 when it hung.
int in_child_within(unsigned seconds, const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    alarm(seconds);
    platform::log::set_echo(false);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PrefsTest, SideFilesThatAreNotFilesKeepTheStoreInMemoryWithoutWaiting) {
  {
    Prefs p(file_);
    p.set_int("diamond_count", 77);
  }
  const std::string before = read_bytes(file_);
  for (const char* suffix : {"-journal", "-shm", "-wal"}) {
    SCOPED_TRACE(suffix);
    const fs::path side = file_.string() + suffix;
    ASSERT_EQ(mkfifo(side.c_str(), 0644), 0);
    const fs::path file = file_;
    const int rc = in_child_within(10, [&] {
      Prefs p(file);
      bool ok = check(p.mode() == Prefs::Mode::Memory, "the store is kept in memory");
      ok &= check(platform::log::lines().size() == 1, "one line says why");
      ok &= check(platform::log::contains(side.string() + " is a FIFO"), "the FIFO is named");
      return ok;
    });
    EXPECT_EQ(rc, 0) << (rc == -1 ? "the store waited on the FIFO" : "");
    EXPECT_TRUE(fs::is_fifo(side));
    fs::remove(side);
    EXPECT_EQ(read_bytes(file_), before);
  }
}

// A disk that is full: SQLite's file layer, passed through, except that no write gets
// through and the log's shared-memory index cannot grow (what ENOSPC gives).
struct FullDisk {
  static std::atomic<bool>& on() {
    static std::atomic<bool> full{false};
    return full;
  }
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
  };
  static sqlite3_vfs*& real_vfs() {
    static sqlite3_vfs* v = nullptr;
    return v;
  }
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
  static const sqlite3_io_methods* methods() {
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) {
          const int rc = real(f)->pMethods->xClose(real(f));
          return rc;
        },
        [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
          return real(f)->pMethods->xRead(real(f), b, n, o);
        },
        [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
          if (on()) return SQLITE_FULL;
          return real(f)->pMethods->xWrite(real(f), b, n, o);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
          return real(f)->pMethods->xTruncate(real(f), size);
        },
        [](sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) {
          return real(f)->pMethods->xFileSize(real(f), size);
        },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
        [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
        [](sqlite3_file* f, int* out) {
          return real(f)->pMethods->xCheckReservedLock(real(f), out);
        },
        [](sqlite3_file* f, int op, void* arg) {
          return real(f)->pMethods->xFileControl(real(f), op, arg);
        },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
          if (on() && extend != 0) return SQLITE_IOERR_SHMSIZE;
          return real(f)->pMethods->xShmMap(real(f), region, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
          return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int del) { return real(f)->pMethods->xShmUnmap(real(f), del); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
          return real(f)->pMethods->xFetch(real(f), o, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) {
          return real(f)->pMethods->xUnfetch(real(f), o, p);
        },
    };
    return &m;
  }
  // Installs it as SQLite's default file layer for as long as it lives.
  FullDisk() {
    real_vfs() = sqlite3_vfs_find(nullptr);
    vfs_ = *real_vfs();
    vfs_.zName = "tarvosh-full-disk";
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_vfs()->szOsFile;
    vfs_.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
      auto* file = reinterpret_cast<File*>(f);
      file->real = reinterpret_cast<sqlite3_file*>(file + 1);
      file->base.pMethods = nullptr;
      const int rc = real_vfs()->xOpen(real_vfs(), name, file->real, flags, out);
      if (file->real->pMethods != nullptr) file->base.pMethods = methods();
      return rc;
    };
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~FullDisk() {
    on() = false;
    sqlite3_vfs_register(real_vfs(), 1);
    sqlite3_vfs_unregister(&vfs_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
  sqlite3_vfs vfs_{};
};

TEST_F(PrefsTest, AFullDiskAtTheStartStillReadsTheSavesAndSavesOnceThereIsRoom) {
  {
    Prefs p(file_);
    p.set_int("diamond_count", 777);
  }
  FullDisk disk;
  FullDisk::on() = true;
  platform::log::clear();
  {
    Prefs p(file_);
    EXPECT_EQ(p.mode(), Prefs::Mode::ReadOnly);
    EXPECT_EQ(p.get_int("diamond_count"), 777);
    EXPECT_EQ(platform::log::lines().size(), 1u);
    EXPECT_TRUE(platform::log::contains("saved once it can be written again"));
    p.set_int("diamond_count", 778);  // still full: kept for the run
    p.set_string("Language_Code", "TUR");
    EXPECT_EQ(p.get_int("diamond_count"), 778);
    FullDisk::on() = false;
    // Tried again at most once a second.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    p.set_int("diamond_count", 779);
    EXPECT_EQ(p.mode(), Prefs::Mode::Saved);
    EXPECT_EQ(p.get_int("diamond_count"), 779);
    p.flush();
    EXPECT_EQ(shell(file_, "select value from prefs where key = 'diamond_count'"), "779");
  }
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'Language_Code'"), "TUR");
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
}

TEST_F(PrefsTest, ASecondCopyOnARunningGamesOldNameLeavesItsLiveLogAlone) {
  // The running game, in a process of its own: it saves, waits while its file is renamed
  // and a second copy starts on the old name, then saves again and ends.
  int go[2];
  int ready[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(ready), 0);
  const fs::path file = file_;
  const pid_t child = fork();
  if (child == 0) {
    platform::log::set_echo(false);
    {
      Prefs p(file);
      p.set_int("diamond_count", 77);
      p.flush();
      char c = 1;
      if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1) _exit(1);
      p.set_int("diamond_count", 78);
    }
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(read(ready[0], &c, 1), 1);
  const fs::path renamed = dir_ / "renamed.sqlite3";
  fs::rename(file_, renamed);
  const std::string live_log = read_bytes(file_.string() + "-wal");
  {
    Prefs second(file_);
    EXPECT_EQ(second.mode(), Prefs::Mode::InUse);
    EXPECT_TRUE(platform::log::contains("is in use by another copy of the game"));
  }
  EXPECT_TRUE(files_starting("prefs.sqlite3.corrupt-").empty());
  EXPECT_FALSE(fs::exists(file_)) << "the refused copy made a file";
  EXPECT_EQ(read_bytes(file_.string() + "-wal"), live_log);
  ASSERT_EQ(write(go[1], &c, 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  // The running game noticed its name led nowhere and saved there again.
  EXPECT_EQ(shell(file_, "select value from prefs where key = 'diamond_count'"), "78");
  EXPECT_EQ(shell(renamed, "pragma integrity_check"), "ok");
}

TEST_F(PrefsTest, APathTooLongForSQLiteSaysSo) {
  const fs::path folder = dir_ / std::string(200, 'a') / std::string(200, 'b');
  fs::create_directories(folder);
  const std::size_t room = 504 - folder.string().size() - 1;
  for (const std::size_t n : {room, room + 1}) {
    SCOPED_TRACE(n);
    platform::log::clear();
    Prefs p(folder / std::string(n, 'c'));
    EXPECT_EQ(p.mode(), n <= room ? Prefs::Mode::Saved : Prefs::Mode::Memory);
    EXPECT_EQ(platform::log::contains("bytes long as a full path"), n > room);
  }
}

TEST_F(PrefsTest, AStoreThatLeavesItsNameWhileTheGameRunsIsSavedUnderTheNameAgain) {
  const fs::path sub = dir_ / "saves";
  const fs::path file = sub / "prefs.sqlite3";
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"removed", [&] { fs::remove(file); }},
      {"renamed", [&] { fs::rename(file, sub / "old.sqlite3"); }},
      {"its folder moved", [&] { fs::rename(sub, dir_ / "moved"); }},
  };
  for (const auto& [name, leave] : cases) {
    SCOPED_TRACE(name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    platform::log::clear();
    {
      Prefs p(file);
      p.set_int("Max_mission_number", 40);
      p.set_int("diamond_count", 1);
      p.flush();
      leave();
      p.set_int("diamond_count", 2);
      p.set_int("diamond_count", 3);
      p.flush();
      EXPECT_EQ(p.mode(), Prefs::Mode::Saved);
      EXPECT_EQ(p.get_int("diamond_count"), 3);
    }
    int said = 0;
    for (const auto& line : platform::log::lines()) {
      if (line.text.find("was removed or moved while the game ran") != std::string::npos) ++said;
    }
    EXPECT_EQ(said, 1);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(shell(file, "select key || '=' || value from prefs order by key"),
              "Max_mission_number=40\ndiamond_count=3");
  }
}

// Runs `body` in a child process without root's right to write anything (as root it
// becomes "nobody"). Returns the child's exit status: 0 passed, 77 could not give up root.
int unprivileged(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    platform::log::set_echo(false);
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST_F(PrefsTest, AReadOnlyFileInAWritableFolderSaysOnceThatItCannotSave) {
  {
    Prefs p(file_);
    p.set_int("diamond_count", 57);
  }
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(dir_, fs::perms::all);
  const fs::path file = file_;
  const fs::path dir = dir_;
  const int rc = unprivileged([&] {
    if (access(file.c_str(), W_OK) == 0 || access(dir.c_str(), W_OK) != 0) return false;
    Prefs p(file);
    bool ok = check(p.mode() == Prefs::Mode::ReadOnly, "mode is read-only");
    for (int i = 0; i < 100; ++i) p.set_int("diamond_count", 58 + i);
    ok &= check(p.get_int("diamond_count") == 157, "the run goes on with its own value");
    int said = 0;
    for (const auto& line : platform::log::lines()) {
      if (line.text.find("cannot") != std::string::npos) ++said;
    }
    ok &= check(said == 1, "one line says that changes cannot be saved");
    return ok;
  });
  fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(Prefs(file_).get_int("diamond_count"), 57);
}

}  // namespace
