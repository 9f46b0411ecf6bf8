// The preference store: the game's saved keys (case-sensitive names holding an int or a
// string) in one SQLite table, so they survive restarts and outside tools can read them.
// Leans on SQLite 3, POSIX advisory locks, std::thread and the log. Called from the game
// thread only; the commits are made on a writer thread of the store's own.
//
// The file itself is locked (flock), not its name, so every name of it (a symbolic or hard
// link) finds it held. Only a regular file is ever opened as a store. The store is opened
// with schema code distrusted, and a store knows its own identity (application_id and
// user_version in its header; every commit rewrites that page) so that a write-ahead log
// left beside it by another database is recognised and never replayed into it.
//
// What it promises: a set (or a batch, all its sets at once) is handed to the writer and
// the game goes on at once; the writer commits what it is handed in order, each commit
// whole and durable (WAL, synchronous FULL) before the next. Reads see the latest value set
// even while the writer is behind, and the store's end (quit) waits for the writer. So a
// kill at any moment leaves the file whole, holding a state the game passed through: every
// commit the writer finished, and of those still queued none. Built with TARVOSH_PREFS_SYNC
// (or for the web, which has no threads) a set commits before it returns, as the writer
// would. A file that is not a preference store is moved aside, never deleted. A
// value stored in a form the reader cannot take is reported and, before the key is saved
// again, copied to the side table `prefs_set_aside (key, kind, value, at)` in the same file.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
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
  // The file is locked for as long as the store lives; a second store on the same file,
  // under whatever name, gets Mode::InUse at once instead of waiting. A path that is not a
  // regular file (a FIFO, a device, a folder) is not touched: the store is kept in memory.
  // A file that is not a preference database (or whose write-ahead log is another
  // database's) is moved aside to NAME.corrupt-<unix time> (with its -wal, -shm and
  // -journal) and the store starts empty; a file or folder that cannot be written is read
  // as it is. Problems are logged, never thrown: the game runs on regardless.
  explicit Prefs(const std::filesystem::path& path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  Prefs(Prefs&&) = delete;
  Prefs& operator=(Prefs&&) = delete;

  // The longest text or blob read from the file: far beyond anything the game writes, so a
  // longer value is damage (or mischief) and is treated like any other unreadable value.
  static constexpr std::size_t kMaxValueBytes = 64 * 1024;

  // Absent keys and keys holding a value that is not of the asked kind give the default.
  // An int reads from a whole number that fits 32 bits, stored as an integer, as a real
  // (57.0) or as text ('57'); anything else under the key is logged once as a warning.
  int get_int(std::string_view key, int default_value = 0) const;
  std::string get_string(std::string_view key, std::string_view default_value = "") const;
  // The int under the key, or nothing when it is absent or does not read as an int.
  std::optional<int> find_int(std::string_view key) const;
  bool has_key(std::string_view key) const;

  // Each set is one commit of its own, unless a batch is open. A text longer than
  // kMaxValueBytes is refused with an error line.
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
  // Commits handed to the writer by this store, each one written whole or not at all
  // (what belongs together is one).
  long commits() const { return commits_; }
  // Waits until the writer has tried everything handed to it so far (tests, tools; the
  // store's end does it on its own). A commit the busy file held back stays kept.
  void flush();
  // The game's frame is over: the writer is woken for what the frame handed over. Once a
  // store has seen a frame end, sets only queue their commits and the writer is woken at
  // most once a frame, so it never takes the processor from the game in the middle of
  // one; frames_stopped() (the engine going, the store uninstalled) goes back to waking it
  // at every set. Nothing else changes: the commits, their order and what a kill leaves.
  void frame_end();
  void frames_stopped();

 private:
  struct Value {
    bool is_int = false;
    int int_value = 0;
    std::string text;
  };
  using Values = std::map<std::string, Value, std::less<>>;
  // A value set in this run that the file may not hold yet, and the set that made it.
  struct Pending {
    Value value;
    std::uint64_t seq = 0;
  };
  // What the game hands over in one piece, up to the set numbered `seq`.
  struct Commit {
    Values sets;
    std::uint64_t seq = 0;
  };
  // The connection that writes, with its statements (prefs.cpp).
  struct Writer;

  std::optional<prefs_detail::Stored> fetch(std::string_view key) const;
  std::optional<prefs_detail::Stored> fetch_file(std::string_view key) const;
  void report_unreadable(std::string_view key, const prefs_detail::Stored& s,
                         const char* wanted) const;
  bool open(const std::filesystem::path& path);
  // How a store that cannot be written is read.
  enum class ReadAs {
    Shared,         // with its log, as other connections see it
    FileOnly,       // the file alone: its log is not to be taken, or it is another copy's
    UntilWritable,  // as Shared, and tried again for writing now and then (a full disk)
  };
  bool open_read_only(const std::filesystem::path& path, const std::string& why,
                      ReadAs how = ReadAs::Shared);
  void retry_writable();
  bool store_in_place() const;
  void follow_name();
  void open_memory();
  bool take_lock(const std::filesystem::path& path);
  void release_lock();
  std::string adopt_identity();
  void start_writer(const std::string& touch_sql);
  void stop_writer();
  void writer_loop();
  bool prepare();
  void close();
  void set(std::string_view key, Value value);
  void hand_over(Commit commit);
  void committed(std::uint64_t seq);
  void persist_to_browser();  // the browser build: copy the save folder to IndexedDB
  bool exec(const char* sql);
  void begin_batch();
  void end_batch();

  std::filesystem::path path_;
  Mode mode_ = Mode::Memory;
  // The game thread's connection: it opens and inspects the file, then only reads.
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* select_value_ = nullptr;
  int lock_fd_ = -1;
  // Read-only for a passing reason (a full disk): sets try the file again, at most once
  // before `next_reopen_`.
  bool reopen_when_writable_ = false;
  std::chrono::steady_clock::time_point next_reopen_{};
  bool quiet_ = false;  // a retry reopens read-only without saying it again
  // The file (device, inode) the name led to when the store was opened for saving.
  std::optional<std::pair<std::uint64_t, std::uint64_t>> store_file_;
  int batch_depth_ = 0;
  long commits_ = 0;
  std::unique_ptr<Writer> writer_;
  // Sets of the open batch, handed over together when it ends.
  Values batch_;

  // Shared with the writer thread, under `mutex_`.
  mutable std::mutex mutex_;
  std::condition_variable work_;  // the writer waits for commits
  std::condition_variable idle_;  // flush waits for the writer
  std::deque<Commit> queue_;
  bool writing_ = false;
  bool stop_ = false;
  bool sleeping_ = false;  // the writer waits for a wake (not dozing after a commit)
  // Game thread only: woken once a frame, and whether this frame handed something over.
  bool paced_ = false;
  bool wake_due_ = false;
  std::uint64_t seq_ = 0;
  // What reads see before the file: every value set and not yet known to be committed
  // (in a read-only or in-memory store, every value set in this run).
  std::map<std::string, Pending, std::less<>> pending_;
  std::thread thread_;

  // Keys whose stored value has been reported unreadable, so each is reported once.
  mutable std::set<std::string, std::less<>> reported_;
  // Keys whose stored text or blob was measured and found short enough to read.
  mutable std::set<std::string, std::less<>> short_keys_;
};

// The store the running game uses: an in-memory store until one is installed.
Prefs& prefs();
// The caller keeps ownership of `p` and must uninstall it (nullptr) before destroying it.
// nullptr brings back the in-memory default.
void install_prefs(Prefs* p);

}  // namespace platform
