// The preference store: the game's saved keys (case-sensitive names holding an int or a
// string) in one SQLite table, so they survive restarts and outside tools can read them.
// Leans on SQLite 3, POSIX advisory locks and the log. Single-threaded, like the rest of
// the game.
//
// What it promises: a set is committed before it returns (a batch commits all its sets at
// once), so killing the process at any moment leaves the file whole with every value that
// was set before. A file that is not a preference store is moved aside, never deleted. A
// value stored in a form the reader cannot take is reported and, before the key is saved
// again, copied to the side table `prefs_set_aside (key, kind, value, at)` in the same file.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

namespace prefs_detail {
struct Stored;  // one row as SQLite holds it
}

class Prefs {
 public:
  enum class Mode {
    Saved,     // the file is open for reading and writing
    ReadOnly,  // the file (or its folder) cannot be written: saved values read, changes kept
               // in memory for this run
    InUse,     // another copy of the game holds the file: read-only, as above
    Memory,    // a throwaway store (":memory:", or nothing could be opened)
  };

  // Opens (creating if needed) the store at `path`; ":memory:" gives a throwaway store.
  // The file is locked (NAME.lock) for as long as the store lives; a second store on the
  // same file gets Mode::InUse at once instead of waiting. A file that is not a preference
  // database is moved aside to NAME.corrupt-<unix time> (with its -wal, -shm and -journal)
  // and the store starts empty; a file or folder that cannot be written is read as it is.
  // Problems are logged, never thrown: the game runs on regardless.
  explicit Prefs(const std::filesystem::path& path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  Prefs(Prefs&&) = delete;
  Prefs& operator=(Prefs&&) = delete;

  // Absent keys and keys holding a value that is not of the asked kind give the default.
  // An int reads from a whole number that fits 32 bits, stored as an integer, as a real
  // (57.0) or as text ('57'); anything else under the key is logged once as a warning.
  int get_int(std::string_view key, int default_value = 0) const;
  std::string get_string(std::string_view key, std::string_view default_value = "") const;
  // The int under the key, or nothing when it is absent or does not read as an int.
  std::optional<int> find_int(std::string_view key) const;
  bool has_key(std::string_view key) const;

  // Each set is committed on its own before it returns, unless a batch is open.
  void set_int(std::string_view key, int value);
  void set_string(std::string_view key, std::string_view value);

  // Sets made while a batch lives are committed together when the last open batch ends:
  // after a crash either all of them are in the file or none is.
  class Batch {
   public:
    explicit Batch(Prefs& prefs);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Prefs& prefs_;
  };

  // The raw row, for tools and play scripts: kind as stored, value as text.
  struct Row {
    std::string kind;
    std::string value;
  };
  std::optional<Row> row(std::string_view key) const;
  // Every row in key order (a recording starts from the store as it was).
  std::vector<std::pair<std::string, Row>> rows() const;

  // The file in use: ":memory:" for a throwaway store, also after a fallback.
  const std::filesystem::path& path() const { return path_; }
  Mode mode() const { return mode_; }
  // Whether changes reach the file (false also for a throwaway store).
  bool saves() const { return mode_ == Mode::Saved; }

 private:
  struct Value {
    bool is_int = false;
    int int_value = 0;
    std::string text;
  };

  std::optional<prefs_detail::Stored> fetch(std::string_view key) const;
  std::optional<prefs_detail::Stored> fetch_file(std::string_view key) const;
  void report_unreadable(std::string_view key, const prefs_detail::Stored& s,
                         const char* wanted) const;
  bool open(const std::filesystem::path& path);
  bool open_read_only(const std::filesystem::path& path, const std::string& why);
  void open_memory();
  bool take_lock(const std::filesystem::path& path);
  bool prepare(bool writable);
  void close();
  void set(std::string_view key, Value value);
  bool write(const std::string& key, const Value& value);
  bool exec(const char* sql);
  void begin_batch();
  void end_batch();
  void flush_unsaved();
  void persist_to_browser();  // the browser build: copy the save folder to IndexedDB

  std::filesystem::path path_;
  Mode mode_ = Mode::Memory;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* set_aside_ = nullptr;
  int lock_fd_ = -1;
  int batch_depth_ = 0;
  bool in_transaction_ = false;
  // Values set in this run that are not (yet) in the file: all of them in a read-only
  // store, and those whose commit failed (the file was busy) until a later set succeeds.
  std::map<std::string, Value, std::less<>> unsaved_;
  // Sets of the open batch, kept until it commits in case the commit fails.
  std::map<std::string, Value, std::less<>> batch_;
  // Keys whose stored value has been reported unreadable, so each is reported once.
  mutable std::set<std::string, std::less<>> reported_;
};

// The store the running game uses: an in-memory store until one is installed.
Prefs& prefs();
// The caller keeps ownership of `p` and must uninstall it (nullptr) before destroying it.
// nullptr brings back the in-memory default.
void install_prefs(Prefs* p);

}  // namespace platform
