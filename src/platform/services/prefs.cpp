// The preference store on SQLite: opening (the lock against a second copy, the move-aside
// of foreign files and of a write-ahead log that is not the store's, the read-only and
// in-memory fallbacks), reading values in the forms an outside tool may have left, writing
// with the set-aside of rows that would otherwise be lost, batches, and the process-wide
// store slot, and the writer thread that makes the commits. Leans on SQLite 3, flock,
// std::thread and platform/log.
//
// Index: SQLite helpers, checking a file and moving a foreign one aside | the writer (its
// connection, statements, what a failed commit kept back) | opening and closing | reading |
// writing
#include "platform/services/prefs.h"

#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <span>
#include <system_error>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"

// The web build has no threads: there a set commits before it returns.
#if defined(__EMSCRIPTEN__) || defined(TARVOSH_PREFS_SYNC)
#define TARVOSH_PREFS_WRITER_THREAD 0
#else
#define TARVOSH_PREFS_WRITER_THREAD 1
#endif

namespace platform {
namespace {

constexpr const char* kMemory = ":memory:";

// The writer runs below the game's priority: a commit waiting on the disk may take a few
// milliseconds of processor now and then, and the game's frame must never wait behind it.
// On Linux (Android too) a thread's nice value is its own. Failing to lower it is harmless.
[[maybe_unused]] void lower_writer_priority() {
#ifdef __linux__
  const auto tid = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int now = getpriority(PRIO_PROCESS, tid);
  if (errno == 0) setpriority(PRIO_PROCESS, tid, std::min(now + 10, 19));
#endif
}

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind TEXT NOT NULL CHECK (kind IN ('int', 'string')),"
    " value NOT NULL)";
// Rows the game could not read, copied here before it saved over them: nothing a player
// had is ever dropped without a trace. `at` is the unix time of the copy.
constexpr const char* kCreateSetAside =
    "CREATE TABLE IF NOT EXISTS prefs_set_aside ("
    " key TEXT NOT NULL, kind, value, at INTEGER NOT NULL)";
// Types first: a text or blob, in `kind` as in `value`, is measured (sqlite3_blob_bytes reads
// only the row's header) before it is read, so an oversized one never reaches memory.
constexpr const char* kSelect =
    "SELECT rowid, typeof(kind), typeof(value),"
    " CASE WHEN typeof(value) IN ('integer', 'real') THEN value END"
    " FROM prefs WHERE key = ?1";
// Each column only when asked for (?2 the value, ?3 the kind): CASE does not load the other.
constexpr const char* kSelectValue =
    "SELECT CASE WHEN ?2 THEN value END, CASE WHEN ?3 THEN kind END FROM prefs WHERE rowid = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kSetAside =
    "INSERT INTO prefs_set_aside (key, kind, value, at)"
    " SELECT key, kind, value, ?2 FROM prefs WHERE key = ?1";

// Only an outside tool writing to the file can hold it (a second copy of the game is kept
// out by the lock file), and a save must never hold up a frame for long: a save that
// finds the file busy is kept in memory and tried again with the next one.
constexpr int kBusyTimeoutMs = 100;
// At the end of the run there is no frame left to hold up.
constexpr int kClosingBusyTimeoutMs = 2000;
// How long the writer stays awake after a commit for the next one (see writer_loop).
constexpr std::chrono::milliseconds kWriterDoze{20};

// A store's header says it is one of ours ("Trvs" as its application_id) and which one
// (a random user_version), so that a write-ahead log found beside it can be checked.
constexpr std::uint32_t kApplicationId = 0x54727673;

// The longest full path SQLite's file layer opens, for the store as for its side files.
constexpr std::size_t kMaxPathBytes = 512;

std::string errmsg(sqlite3* db) {
  return db != nullptr ? sqlite3_errmsg(db) : "out of memory";
}

// sqlite3_bind_text binds NULL for a null pointer, and an empty string_view may carry one.
int bind_text(sqlite3_stmt* stmt, int index, std::string_view text) {
  const char* data = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text64(stmt, index, data, static_cast<sqlite3_uint64>(text.size()),
                             SQLITE_STATIC, SQLITE_UTF8);
}

std::string column_text(sqlite3_stmt* stmt, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// Runs a statement that returns rows, handing each row to `on_row`. Returns the final
// result code (SQLITE_DONE on success).
template <typename OnRow>
int for_each_row(sqlite3* db, const char* sql, OnRow on_row) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(stmt);
    return rc;
  }
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) on_row(stmt);
  sqlite3_finalize(stmt);
  return rc;
}

// Failures that say something about this run (no memory, no disk, no right to write, a
// lock) rather than about the file: a file that fails otherwise cannot be read by SQLite
// at all ("file is not a database", "unsupported file format", a damaged header).
bool is_passing_trouble(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_INTERRUPT:
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

// The disk failed or is full: what can be read is still the player's, and the file may be
// writable again later in the run.
bool is_disk_trouble(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_IOERR || primary == SQLITE_FULL;
}

// The file or its folder cannot be written by this process.
bool is_read_only(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_PERM;
}

// What looking at an existing file found.
struct Verdict {
  enum class Kind { Usable, Foreign, Failed } kind = Kind::Usable;
  std::string reason;
  int rc = SQLITE_OK;
};

// Reads the file before anything is written to it: a store we cannot make sense of must be
// kept exactly as it was, so that the player's old data can still be rescued by hand.
Verdict inspect(sqlite3* db) {
  std::string check_result;
  // The whole check, not the quick one: only it compares the table with its index, and a
  // store is a few pages.
  int rc = for_each_row(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
    if (check_result.empty()) check_result = column_text(s, 0);
  });
  if (rc != SQLITE_DONE && !is_passing_trouble(rc)) {
    return {Verdict::Kind::Foreign, "SQLite cannot read it: " + errmsg(db), rc};
  }
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db), rc};
  if (check_result != "ok") return {Verdict::Kind::Foreign, "damaged database: " + check_result};

  // The game makes neither: a trigger would run its own code on the game's writes, and a
  // view reading the table is somebody else's design of it.
  std::string code;
  rc = for_each_row(db,
                    "SELECT type, name FROM sqlite_master WHERE (type = 'trigger' AND"
                    " lower(tbl_name) IN ('prefs', 'prefs_set_aside')) OR (type = 'view' AND"
                    " lower(sql) LIKE '%prefs%')",
                    [&](sqlite3_stmt* s) {
                      if (code.empty()) code = column_text(s, 0) + " '" + column_text(s, 1) + "'";
                    });
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db), rc};
  if (!code.empty())
    return {Verdict::Kind::Foreign, "it carries a " + code + " on its prefs table"};

  std::string type;
  rc = for_each_row(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'",
                    [&](sqlite3_stmt* s) { type = column_text(s, 0); });
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db), rc};
  if (type.empty()) return {};  // a database without our table: it is simply created
  if (type != "table")
    return {Verdict::Kind::Foreign, "its 'prefs' is a " + type + ", not a table"};

  struct Column {
    std::string name;
    std::string type;
    int pk;
  };
  std::vector<Column> columns;
  rc = for_each_row(
      db, "SELECT name, type, pk FROM pragma_table_info('prefs')", [&](sqlite3_stmt* s) {
        columns.push_back({column_text(s, 0), column_text(s, 1), sqlite3_column_int(s, 2)});
      });
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db), rc};

  const bool shape_ok = columns.size() == 3 && columns[0].name == "key" && columns[0].pk == 1 &&
                        sqlite3_stricmp(columns[0].type.c_str(), "TEXT") == 0 &&
                        columns[1].name == "kind" && columns[1].pk == 0 &&
                        columns[2].name == "value" && columns[2].pk == 0;
  if (shape_ok) {
    sqlite3_stmt* probe = nullptr;
    const int prc = sqlite3_prepare_v2(db, "SELECT rowid FROM prefs", -1, &probe, nullptr);
    sqlite3_finalize(probe);
    if (prc == SQLITE_OK) return {};
    return {Verdict::Kind::Foreign, "its prefs table is WITHOUT ROWID"};
  }
  std::string found;
  for (const Column& c : columns) {
    if (!found.empty()) found += ", ";
    found += c.name;
    if (!c.type.empty()) found += " " + c.type;
    if (c.pk != 0) found += " PRIMARY KEY";
  }
  return {Verdict::Kind::Foreign, "its prefs table has columns (" + found +
                                      ") instead of (key TEXT PRIMARY KEY, kind, value)"};
}

// Whether the prefs table takes the rows the game writes (an int and a string under a new
// key, then saved over), tried in a savepoint that is rolled back: a CHECK of the file's
// own that fails them would fail every commit.
Verdict refuses_saves(sqlite3* db) {
  if (sqlite3_exec(db, "SAVEPOINT tarvosh_probe", nullptr, nullptr, nullptr) != SQLITE_OK)
    return {};
  std::string refused;
  for (const char* sql :
       {"INSERT INTO prefs (key, kind, value) VALUES (' tarvosh probe', 'int', 1)",
        "INSERT INTO prefs (key, kind, value) VALUES (' tarvosh probe', 'string', 'x')"
        " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        "INSERT INTO prefs (key, kind, value) VALUES (' tarvosh probe 2', 'string', '')"}) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK) continue;
    if ((sqlite3_errcode(db) & 0xff) == SQLITE_CONSTRAINT && refused.empty()) refused = errmsg(db);
  }
  sqlite3_exec(db, "ROLLBACK TO tarvosh_probe; RELEASE tarvosh_probe", nullptr, nullptr, nullptr);
  if (refused.empty()) return {};
  return {Verdict::Kind::Foreign, "its prefs table refuses what the game saves: " + refused};
}

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

constexpr std::string_view kSiblings[] = {"", "-wal", "-shm", "-journal"};

// A name NAME.corrupt-<unix time> that neither it nor any of its side files takes yet (a
// counter is added when it is taken).
std::optional<std::filesystem::path> free_aside_name(const std::filesystem::path& path,
                                                     std::string& failure) {
  namespace fs = std::filesystem;
  const std::string stamp =
      ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  for (int n = 1; n < 1000; ++n) {
    fs::path candidate = with_suffix(path, n == 1 ? stamp : stamp + "." + std::to_string(n));
    bool taken = false;
    for (std::string_view s : kSiblings) {
      std::error_code ec;
      if (fs::exists(fs::symlink_status(with_suffix(candidate, s), ec))) taken = true;
    }
    if (!taken) return candidate;
  }
  failure = "no free name to move it to";
  return std::nullopt;
}

// Moves the file and SQLite's side files to NAME.corrupt-<unix time> (with -wal/-shm/-journal
// after it). Never overwrites: when that name is taken, a counter is added.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path,
                                                std::string& failure) {
  namespace fs = std::filesystem;
  std::optional<fs::path> target = free_aside_name(path, failure);
  if (!target) return std::nullopt;
  for (std::string_view s : kSiblings) {
    const fs::path from = with_suffix(path, s);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, with_suffix(*target, s), ec);
    if (ec) {
      failure = "cannot rename " + from.string() + ": " + ec.message();
      return std::nullopt;
    }
  }
  return target;
}

// Why the file is certainly not an SQLite database (it is not empty and does not start with
// SQLite's header text), or nothing.
std::string not_sqlite(const std::filesystem::path& path) {
  static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return {};
  char head[sizeof kMagic] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  if (n == 0 || (n == sizeof head && std::memcmp(head, kMagic, sizeof head) == 0)) return {};
  return "not an SQLite database";
}

// What a path is when it is not a regular file, for the log line.
const char* kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::uint32_t be32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

std::uint32_t le32(const unsigned char* p) {
  return (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) |
         std::uint32_t{p[0]};
}

// SQLite's running checksum over a write-ahead log: pairs of 32-bit words, big-endian when
// the log's magic number ends in 1.
void wal_checksum(bool big_endian, const unsigned char* data, std::size_t n, std::uint32_t sum[2]) {
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    const std::uint32_t x0 = big_endian ? be32(data + i) : le32(data + i);
    const std::uint32_t x1 = big_endian ? be32(data + i + 4) : le32(data + i + 4);
    sum[0] += x0 + sum[1];
    sum[1] += x1 + sum[0];
  }
}

// Up to `n` bytes of an open file from `offset`.
std::vector<unsigned char> read_at(int fd, off_t offset, std::size_t n) {
  std::vector<unsigned char> out(n);
  std::size_t got = 0;
  while (got < n) {
    const ssize_t r = ::pread(fd, out.data() + got, n - got, offset + static_cast<off_t>(got));
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  out.resize(got);
  return out;
}

int open_regular(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// What looking at a log (-wal) or journal (-journal) beside the store found.
struct LogVerdict {
  enum class Kind {
    Ours,     // the store's own, or nothing SQLite would take from it: left to SQLite
    Foreign,  // another database's: moved aside on its own, the store is kept
    Stale,    // the store's, but older than the file (changed through another name since)
    Damaged,  // damaged: moved aside with a copy of the store, never left to SQLite to delete
  } kind = Kind::Ours;
  std::string reason;
};

// The first page of the store as it is in the file, or less when the file is shorter.
std::vector<unsigned char> store_head(const std::filesystem::path& path, std::size_t n) {
  const int db = open_regular(path.string());
  std::vector<unsigned char> head = db >= 0 ? read_at(db, 0, n) : std::vector<unsigned char>{};
  if (db >= 0) ::close(db);
  return head;
}

std::uint32_t page_size_of(const std::vector<unsigned char>& head) {
  const std::uint32_t p = (std::uint32_t{head[16]} << 8) | head[17];
  return p == 1 ? 65536u : p;
}

// A store's identity: "Trvs" as application_id and, in the upper half of user_version, a
// random number of its own. The lower half changes with every run of the game, so that
// two histories of one file (played through two names) never write the same first page.
struct Identity {
  std::uint32_t application_id = 0;
  std::uint32_t user_version = 0;
  bool ours() const { return application_id == kApplicationId && (user_version >> 16) != 0; }
  bool none() const { return application_id == 0 && user_version == 0; }
  bool same_store(const Identity& o) const {
    return application_id == o.application_id && (user_version >> 16) == (o.user_version >> 16);
  }
};

Identity identity_of(const unsigned char* page) {
  return {be32(page + 68), be32(page + 60)};
}

// Why the write-ahead log beside the store may not be replayed into it. SQLite would replay
// any log it finds whose pages have the right size: another database's log would put that
// database's rows (its diamonds, its first start) into this one. Every commit of ours
// rewrites the header page, so each transaction in the store's log holds that page with the
// store's identity, and its change counter (bytes 24-27, one up at every commit). Only what
// SQLite itself would replay is looked at: frames whose salts and running checksum hold, up
// to the last commit. The log is the store's own when every header page in it carries the
// store's identity, or none at all before the first that does (the table-creation commits
// of a new store's first log), and the file's own history agrees: its first page is one the
// log wrote (a checkpoint copied it), or the one just before the log's first.
LogVerdict check_log(const std::filesystem::path& path) {
  using K = LogVerdict::Kind;
  const int wal = open_regular(path.string() + "-wal");
  if (wal < 0) return {};
  struct stat st {};
  ::fstat(wal, &st);
  const std::vector<unsigned char> header = read_at(wal, 0, 32);
  const std::uint32_t magic = header.size() == 32 ? be32(header.data()) : 0;
  // Something SQLite would throw away unread (it starts a new log over it): if it holds more
  // than a header, it may have been the store's log, so it is kept.
  const bool has_frames = st.st_size >= 32 + 24 + 512;
  if ((magic & 0xfffffffe) != 0x377f0682) {
    ::close(wal);
    if (!has_frames ||
        std::all_of(header.begin(), header.end(), [](unsigned char c) { return c == 0; })) {
      return {};
    }
    return {K::Damaged, "its write-ahead log does not start like one"};
  }
  const bool big_endian = (magic & 1) != 0;
  const std::uint32_t page_size = be32(header.data() + 8);
  std::uint32_t sum[2] = {0, 0};
  wal_checksum(big_endian, header.data(), 24, sum);
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0 ||
      sum[0] != be32(header.data() + 24) || sum[1] != be32(header.data() + 28)) {
    ::close(wal);
    if (!has_frames) return {};
    return {K::Damaged, "its write-ahead log has a damaged header"};
  }

  const std::vector<unsigned char> head = store_head(path, 65536);
  const bool store_whole = head.size() >= 100 && head.size() >= page_size_of(head);
  struct PageOne {
    Identity id;
    std::uint32_t counter = 0;
    bool is_store_page = false;  // byte for byte the store's first page
  };
  std::vector<PageOne> committed;
  std::vector<PageOne> open_transaction;
  long frames = 0;
  bool any_committed = false;
  for (off_t at = 32;; at += 24 + static_cast<off_t>(page_size)) {
    const std::vector<unsigned char> frame = read_at(wal, at, 24 + page_size);
    if (frame.size() != 24 + page_size) break;
    const std::uint32_t page = be32(frame.data());
    if (std::memcmp(frame.data() + 8, header.data() + 16, 8) != 0) {
      // A log started again leaves the frames of the one before after its own, their first
      // salt one lower (and a copy taken as it starts again may hold the old header before
      // a new frame, one higher); any other salt in the first frame means a damaged header
      // or frame.
      const std::uint32_t salt = be32(frame.data() + 8);
      const std::uint32_t header_salt = be32(header.data() + 16);
      if (frames == 0 && salt + 1 != header_salt && salt != header_salt + 1) {
        ::close(wal);
        return {K::Damaged, "the frames of its write-ahead log do not match the log's header"};
      }
      break;
    }
    if (page == 0) break;
    wal_checksum(big_endian, frame.data(), 8, sum);
    wal_checksum(big_endian, frame.data() + 24, page_size, sum);
    if (sum[0] != be32(frame.data() + 16) || sum[1] != be32(frame.data() + 20)) break;
    ++frames;
    if (page == 1) {
      const unsigned char* data = frame.data() + 24;
      open_transaction.push_back({identity_of(data), be32(data + 24),
                                  store_whole && std::memcmp(data, head.data(), page_size) == 0});
    }
    if (be32(frame.data() + 4) != 0) {  // the last frame of a commit
      committed.insert(committed.end(), open_transaction.begin(), open_transaction.end());
      open_transaction.clear();
      any_committed = true;
    }
  }
  ::close(wal);
  if (!any_committed) return {};

  if (head.size() < 100) return {K::Foreign, "a write-ahead log lies beside an empty file"};
  if (page_size_of(head) != page_size) {
    return {K::Foreign, "its write-ahead log is for pages of " + std::to_string(page_size) +
                            " bytes, the store's are " + std::to_string(page_size_of(head))};
  }
  const Identity own = identity_of(head.data());
  // A store from before stores knew themselves, or somebody else's database: nothing to
  // compare with.
  if (!own.ours()) return {};
  const LogVerdict foreign{K::Foreign, "its write-ahead log belongs to another database"};
  if (committed.empty()) return foreign;
  bool seen_own = false;
  bool seen_none = false;
  bool store_page_written = false;
  for (const PageOne& p : committed) {
    if (p.id.same_store(own)) {
      seen_own = true;
    } else if (p.id.none() && !seen_own) {
      seen_none = true;
    } else {
      return foreign;
    }
    store_page_written = store_page_written || p.is_store_page;
  }
  // A log without the identity at its start is only taken once a checkpoint has shown it
  // to be the one this file came from.
  if (seen_none && !store_page_written) return foreign;
  if (!store_page_written &&
      std::uint32_t{be32(head.data() + 24)} + 1 != committed.front().counter) {
    return {K::Stale,
            "its write-ahead log is older than the file, which was saved through another name "
            "since"};
  }
  return {};
}

// SQLite's rollback journal header: its magic number, then the record count, the checksum
// seed, the page count before the transaction, the sector size and the page size.
constexpr unsigned char kJournalMagic[8] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7};

// Why the rollback journal beside the store may not be played back into it. A journal SQLite
// finds "hot" (left by a writer that died) is copied over the file at the next open, so
// another database's journal would write that database's pages into the store. A journal
// of ours holds the store's first page, with its identity, as it was before the
// transaction. One SQLite would not play back (empty, or a zero first byte) is left alone.
LogVerdict check_journal(const std::filesystem::path& path) {
  using K = LogVerdict::Kind;
  const int fd = open_regular(path.string() + "-journal");
  if (fd < 0) return {};
  struct stat st {};
  ::fstat(fd, &st);
  const std::vector<unsigned char> header = read_at(fd, 0, 28);
  if (header.empty() || header[0] == 0) {
    ::close(fd);
    return {};
  }
  if (header.size() < 28 || std::memcmp(header.data(), kJournalMagic, 8) != 0) {
    ::close(fd);
    return {K::Damaged, "its rollback journal does not start like one"};
  }
  const std::uint32_t records_said = be32(header.data() + 8);
  const std::uint32_t sector = be32(header.data() + 20);
  const std::uint32_t page_size = be32(header.data() + 24);
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0 || sector < 32 ||
      sector > 65536) {
    ::close(fd);
    return {K::Damaged, "its rollback journal has a damaged header"};
  }
  const std::vector<unsigned char> head = store_head(path, 100);
  if (head.size() < 100 || page_size_of(head) != page_size) {
    ::close(fd);
    return {K::Foreign,
            "its rollback journal is for pages of " + std::to_string(page_size) +
                " bytes, the store's are " +
                (head.size() < 100 ? std::string("none") : std::to_string(page_size_of(head)))};
  }
  const Identity own = identity_of(head.data());
  const std::uint64_t record = 8ull + page_size;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  std::uint64_t records = records_said;
  // An unsynced journal says 0 (or all ones) and SQLite counts what is in the file.
  if (records == 0 || records == 0xffffffffu)
    records = size > sector ? (size - sector) / record : 0;
  std::vector<Identity> firsts;
  for (std::uint64_t i = 0; i < records; ++i) {
    const off_t at = static_cast<off_t>(sector + i * record);
    const std::vector<unsigned char> pgno = read_at(fd, at, 4);
    if (pgno.size() < 4) break;
    if (be32(pgno.data()) != 1) continue;
    const std::vector<unsigned char> page = read_at(fd, at + 4, 100);
    if (page.size() == 100) firsts.push_back(identity_of(page.data()));
  }
  ::close(fd);
  if (!own.ours()) return {};
  // A store of ours keeps its log in WAL (header bytes 18 and 19 are 2) and writes no
  // journal. One left in another journal mode (an outside tool's doing) journals its first
  // page in every commit; a kill before that leaves a journal without it, which is its own
  // only if it gives the store the page count it has.
  if (firsts.empty()) {
    const bool wal_mode = head[18] == 2 && head[19] == 2;
    if (!wal_mode && be32(header.data() + 16) == be32(head.data() + 28)) return {};
    return {K::Foreign, "its rollback journal belongs to another database"};
  }
  for (const Identity& id : firsts) {
    if (!id.same_store(own))
      return {K::Foreign, "its rollback journal belongs to another database"};
  }
  return {};
}

// Whether another connection has the store's log open: every SQLite connection on a log
// holds a read lock on one byte of its -shm (offset 128) for as long as it is connected.
// Asked with an open-file-description lock, which conflicts with locks this process holds
// too. A descriptor found held is kept open: closing it would drop this process's own
// locks on the file.
bool log_held_elsewhere(const std::filesystem::path& path) {
#ifdef F_OFD_GETLK
  const int fd = open_regular(path.string() + "-shm");
  if (fd < 0) return false;
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = 128;
  fl.l_len = 1;
  const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
  if (!held) ::close(fd);
  return held;
#else
  (void)path;
  return false;
#endif
}

// Where SQLite really keeps the file and its side files: it follows a symbolic link to its
// target (relative to the link's folder), as many links deep as it goes.
std::filesystem::path real_store_path(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  fs::path out = path;
  for (int depth = 0; depth < 100; ++depth) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(out, ec))) return out;
    const fs::path target = fs::read_symlink(out, ec);
    if (ec) return out;
    out = target.is_absolute() ? target : out.parent_path() / target;
  }
  return out;
}

// Moves a file we cannot use out of the way, saying so; false when it has to stay.
bool move_foreign(const std::filesystem::path& path, const std::string& reason) {
  const std::string name = path.string();
  std::string failure;
  const auto moved = move_aside(path, failure);
  if (!moved) {
    log::error("prefs: " + name + " is not a usable preference store (" + reason +
               ") and could not be moved aside (" + failure + "); it was left untouched");
    return false;
  }
  log::error("prefs: " + name + " is not a usable preference store (" + reason +
             "); moved it aside to " + moved->string() + " and starting with an empty store");
  return true;
}

// Moves a log or journal SQLite must not take out of the way (with the -shm that indexes a
// log), so that the store is opened as the file holds it, saying so; false when it has to
// stay. A damaged one goes with a copy of the store: the two may be rescued together.
bool move_log_aside(const std::filesystem::path& path, std::string_view suffix,
                    const LogVerdict& verdict) {
  namespace fs = std::filesystem;
  const std::string name = path.string();
  const bool damaged = verdict.kind == LogVerdict::Kind::Damaged;
  std::vector<std::string_view> parts = {suffix};
  if (suffix == "-wal") parts.push_back("-shm");
  std::string failure;
  std::optional<fs::path> target = free_aside_name(path, failure);
  std::error_code ec;
  if (target && damaged) {
    fs::copy_file(path, *target, ec);
    if (ec) failure = "cannot copy " + name + ": " + ec.message();
  }
  for (std::size_t i = 0; target && failure.empty() && i < parts.size(); ++i) {
    const fs::path from = with_suffix(path, parts[i]);
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, with_suffix(*target, parts[i]), ec);
    if (ec) failure = "cannot rename " + from.string() + ": " + ec.message();
  }
  if (!target || !failure.empty()) {
    log::error("prefs: " + name + ": " + verdict.reason + ", and it could not be moved aside (" +
               failure + "); reading the store without it, changes cannot be saved");
    return false;
  }
  log::error("prefs: " + name + ": " + verdict.reason + "; moved it aside to " +
             with_suffix(*target, suffix).string() +
             (damaged
                  ? " with a copy of the store, and going on with the store as the file holds it"
                  : " and going on with the store as the file holds it"));
  return true;
}

// Schema objects of the file (views, triggers, defaults, generated columns) may call only
// functions that cannot reach outside the database: the file may come from anyone.
void distrust_schema(sqlite3* db) {
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, static_cast<int*>(nullptr));
}

// A URI for sqlite3_open_v2 with SQLITE_OPEN_URI: the path with the characters a URI gives
// a meaning to escaped.
std::string file_uri(const std::filesystem::path& path, std::string_view query) {
  std::string out = "file:";
  for (const char c : path.string()) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '?' || c == '#' || u < 0x20 || u >= 0x7f) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", u);
      out += buf;
    } else {
      out += c;
    }
  }
  out += "?";
  out += query;
  return out;
}

}  // namespace

struct prefs_detail::Stored {
  std::string kind;
  int type = SQLITE_NULL;
  sqlite3_int64 integer = 0;
  double real = 0.0;
  std::string bytes;  // text or blob
  // The length of a text or blob too long to be read (then `bytes` is empty).
  std::size_t oversize = 0;
  // The same for the kind (then `kind` is empty).
  std::size_t kind_oversize = 0;
};

namespace {

using prefs_detail::Stored;

bool fits_int(sqlite3_int64 v) {
  return v >= INT_MIN && v <= INT_MAX;
}

// Only the forms that cannot mean anything but the number: an integer, a real without a
// fraction ('57.0' as a real), and text that is exactly a decimal number ('57', '-3').
// ' 57', '57abc', 57.5 or a blob could be many things and are not guessed at.
std::optional<int> as_int(const Stored& s) {
  if (s.kind != "int" || s.oversize != 0) return std::nullopt;
  switch (s.type) {
    case SQLITE_INTEGER:
      if (fits_int(s.integer)) return static_cast<int>(s.integer);
      return std::nullopt;
    case SQLITE_FLOAT:
      if (std::isfinite(s.real) && std::trunc(s.real) == s.real && s.real >= INT_MIN &&
          s.real <= INT_MAX) {
        return static_cast<int>(s.real);
      }
      return std::nullopt;
    case SQLITE_TEXT: {
      int v = 0;
      const char* first = s.bytes.data();
      const char* last = first + s.bytes.size();
      const auto [end, ec] = std::from_chars(first, last, v);
      if (!s.bytes.empty() && ec == std::errc() && end == last) return v;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

std::optional<std::string> as_string(const Stored& s) {
  if (s.kind != "string" || s.oversize != 0) return std::nullopt;
  if (s.type == SQLITE_TEXT) return s.bytes;
  if (s.type == SQLITE_INTEGER) return std::to_string(s.integer);
  return std::nullopt;
}

// The row for a log line: kind and value as they are in the file.
std::string describe(const Stored& s) {
  std::string out = s.kind_oversize != 0
                        ? "a kind of " + std::to_string(s.kind_oversize) + " bytes (more than " +
                              std::to_string(Prefs::kMaxValueBytes) + "), "
                        : "kind '" + s.kind.substr(0, 200) + (s.kind.size() > 200 ? "…', " : "', ");
  if (s.oversize != 0) {
    return out + (s.type == SQLITE_TEXT ? "a text of " : "a blob of ") +
           std::to_string(s.oversize) + " bytes (more than " +
           std::to_string(Prefs::kMaxValueBytes) + ")";
  }
  switch (s.type) {
    case SQLITE_INTEGER:
      return out + "integer " + std::to_string(s.integer);
    case SQLITE_FLOAT: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", s.real);
      return out + "real " + buf;
    }
    case SQLITE_TEXT:
      return out + "text '" + s.bytes.substr(0, 200) + (s.bytes.size() > 200 ? "…'" : "'");
    case SQLITE_BLOB: {
      out += "blob x'";
      for (std::size_t i = 0; i < s.bytes.size() && i < 64; ++i) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(s.bytes[i]));
        out += buf;
      }
      return out + (s.bytes.size() > 64 ? "…'" : "'");
    }
    default:
      return out + "NULL";
  }
}

const char* kind_name(bool is_int) {
  return is_int ? "int" : "string";
}

Prefs*& installed() {
  static Prefs* p = nullptr;
  return p;
}

bool prepare_persistent(sqlite3* db, const char* sql, sqlite3_stmt** out) {
  return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
}

// The row under `key` through `db` (with its kSelect and kSelectValue statements). A text or
// blob longer than Prefs::kMaxValueBytes is measured, not read. Measuring costs more than the
// read itself, so keys found short once are remembered in `short_keys` (when given): the
// game never writes a long value, only an outside tool could while it runs.
std::optional<Stored> read_row(sqlite3* db, sqlite3_stmt* select, sqlite3_stmt* select_value,
                               std::string_view key,
                               std::set<std::string, std::less<>>* short_keys = nullptr) {
  if (select == nullptr) return std::nullopt;
  std::optional<Stored> out;
  sqlite3_int64 rowid = 0;
  bool long_kind_possible = false;
  if (bind_text(select, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
      Stored s;
      rowid = sqlite3_column_int64(select, 0);
      const std::string kind_type = column_text(select, 1);
      long_kind_possible = kind_type == "text" || kind_type == "blob";
      const std::string type = column_text(select, 2);
      if (type == "integer") {
        s.type = SQLITE_INTEGER;
        s.integer = sqlite3_column_int64(select, 3);
      } else if (type == "real") {
        s.type = SQLITE_FLOAT;
        s.real = sqlite3_column_double(select, 3);
      } else if (type == "text") {
        s.type = SQLITE_TEXT;
      } else if (type == "blob") {
        s.type = SQLITE_BLOB;
      }
      out = std::move(s);
    } else if (rc != SQLITE_DONE) {
      log::error("prefs: cannot read key '" + std::string(key) + "': " + errmsg(db));
    }
  }
  sqlite3_reset(select);
  sqlite3_clear_bindings(select);
  if (!out) return out;
  const bool bytes_value = out->type == SQLITE_TEXT || out->type == SQLITE_BLOB;

  if (short_keys == nullptr || short_keys->find(key) == short_keys->end()) {
    const auto measure = [&](const char* column, bool possible) -> std::size_t {
      if (!possible) return 0;
      sqlite3_blob* blob = nullptr;
      std::size_t bytes = 0;
      if (sqlite3_blob_open(db, "main", "prefs", column, rowid, 0, &blob) == SQLITE_OK) {
        bytes = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
      }
      sqlite3_blob_close(blob);  // nullptr is a no-op
      return bytes > Prefs::kMaxValueBytes ? bytes : 0;
    };
    out->oversize = measure("value", bytes_value);
    out->kind_oversize = measure("kind", long_kind_possible);
    if (short_keys != nullptr && out->oversize == 0 && out->kind_oversize == 0) {
      short_keys->emplace(key);
    }
  }
  const bool read_value = bytes_value && out->oversize == 0;
  const bool read_kind = out->kind_oversize == 0;
  if (!read_value && !read_kind) return out;
  sqlite3_bind_int64(select_value, 1, rowid);
  sqlite3_bind_int(select_value, 2, read_value ? 1 : 0);
  sqlite3_bind_int(select_value, 3, read_kind ? 1 : 0);
  if (sqlite3_step(select_value) == SQLITE_ROW) {
    if (read_kind) out->kind = column_text(select_value, 1);
    if (read_value && out->type == SQLITE_TEXT) {
      out->bytes = column_text(select_value, 0);
    } else if (read_value) {
      if (const auto* data = static_cast<const char*>(sqlite3_column_blob(select_value, 0))) {
        out->bytes.assign(data, static_cast<std::size_t>(sqlite3_column_bytes(select_value, 0)));
      }
    }
  }
  sqlite3_reset(select_value);
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The writer: one connection, its statements, and what a failed commit kept back.

struct Prefs::Writer {
  sqlite3* db = nullptr;
  bool owns_db = false;
  sqlite3_stmt* select = nullptr;
  sqlite3_stmt* select_value = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* set_aside = nullptr;
  // Rewrites the store's identity in its header page inside every commit (check_log).
  sqlite3_stmt* touch = nullptr;
  std::string name;
  // Values whose commit failed (the file was busy): they go with the next commit.
  Values carried;
  // A failing file (full disk, taken away) is reported once until a commit gets through.
  bool failure_said = false;

  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    for (sqlite3_stmt* s : {select, select_value, upsert, set_aside, touch}) sqlite3_finalize(s);
    if (owns_db) sqlite3_close(db);
  }

  bool prepare(const std::string& touch_sql) {
    // Each commit reaches the disk (the log is synced) before the next is started: what a
    // power cut can take is only what was still queued, as for a kill.
    exec("PRAGMA synchronous = FULL");
    return prepare_persistent(db, kSelect, &select) &&
           prepare_persistent(db, kSelectValue, &select_value) &&
           prepare_persistent(db, kUpsert, &upsert) &&
           prepare_persistent(db, kSetAside, &set_aside) &&
           prepare_persistent(db, touch_sql.c_str(), &touch);
  }

  bool exec(const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }

  void failed(const std::string& what) {
    if (failure_said) return;
    failure_said = true;
    log::error("prefs: " + what);
  }

  // `sets` and everything carried over as one transaction: in the file all of it or none.
  bool commit(const Values& sets) {
    for (const auto& [key, value] : sets) carried.insert_or_assign(key, value);
    if (carried.empty()) return true;
    if (!exec("BEGIN IMMEDIATE")) {
      failed("cannot start a save in " + name + ": " + errmsg(db) +
             "; the values are kept for this run and tried again with the next save");
      return false;
    }
    // A commit without the header page would make this store's log look like another's.
    int rc = sqlite3_step(touch);
    sqlite3_reset(touch);
    bool ok = rc == SQLITE_DONE;
    if (!ok) failed("cannot start a save in " + name + ": " + errmsg(db));
    for (auto it = carried.begin(); ok && it != carried.end(); ++it)
      ok = write(it->first, it->second);
    if (ok && !exec("COMMIT")) {
      failed("cannot commit a save in " + name + ": " + errmsg(db) +
             "; the values are kept for this run and tried again with the next save");
      ok = false;
    }
    if (!ok) {
      exec("ROLLBACK");
      return false;
    }
    carried.clear();
    failure_said = false;
    return true;
  }

  // One row, inside the open transaction. A row the readers cannot take, or one of the
  // other kind, is copied aside first.
  bool write(const std::string& key, const Value& value) {
    const char* kind = kind_name(value.is_int);
    const std::optional<Stored> old = read_row(db, select, select_value, key);
    if (old && (old->kind != kind || (!as_int(*old) && !as_string(*old)))) {
      int rc = bind_text(set_aside, 1, key);
      if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_aside, 2, std::time(nullptr));
      if (rc == SQLITE_OK) rc = sqlite3_step(set_aside);
      sqlite3_reset(set_aside);
      sqlite3_clear_bindings(set_aside);
      if (rc != SQLITE_DONE) {
        failed("cannot copy key '" + key + "' to prefs_set_aside in " + name + ": " + errmsg(db) +
               "; it is not saved over");
        return false;
      }
      if (old->kind != kind && (as_int(*old) || as_string(*old))) {
        log::info("prefs: key '" + key + "' held " + describe(*old) + " and now holds a " + kind +
                  "; the old row is kept in prefs_set_aside");
      } else {
        log::warning("prefs: key '" + key + "' held " + describe(*old) +
                     ", which the game cannot read; it is kept in prefs_set_aside");
      }
    }
    int rc = bind_text(upsert, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert, 2, kind, -1, SQLITE_STATIC);
    if (rc == SQLITE_OK) {
      rc = value.is_int ? sqlite3_bind_int(upsert, 3, value.int_value)
                        : bind_text(upsert, 3, value.text);
    }
    if (rc == SQLITE_OK) rc = sqlite3_step(upsert);
    sqlite3_reset(upsert);
    sqlite3_clear_bindings(upsert);
    if (rc != SQLITE_DONE) {
      failed("cannot save key '" + key + "' in " + name + ": " + errmsg(db) +
             "; it is kept for this run and tried again with the next save");
      return false;
    }
    return true;
  }
};

// ---------------------------------------------------------------------------------------
// Opening and closing.

Prefs::Prefs(const std::filesystem::path& path) {
  if (path == kMemory) {
    open_memory();
    return;
  }
  const auto in_memory = [&](const std::string& why) {
    log::error("prefs: " + why +
               "; settings are kept in memory for this run and will not be saved");
    open_memory();
  };
  // A FIFO would hold the game in its open for ever, and a device or a folder would get
  // SQLite's side files (and the journal) made next to it: none of them is opened at all.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    in_memory(path.string() + " is " + kind_of(st.st_mode) + ", not a file");
    return;
  }
  // SQLite opens its side files beside the file a symbolic link leads to, and reads a FIFO
  // among them (a hot journal, the log index) until somebody writes to it.
  const std::filesystem::path real = real_store_path(path);
  for (std::string_view suffix : {"-wal", "-shm", "-journal"}) {
    const std::filesystem::path side = with_suffix(real, suffix);
    if (::lstat(side.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
      in_memory(side.string() + " is " + kind_of(st.st_mode) + ", not a file SQLite can use");
      return;
    }
  }
  std::error_code ec;
  const std::string full = std::filesystem::absolute(real, ec).string();
  // Its journal's name (8 bytes longer) must fit too.
  const std::size_t longest = kMaxPathBytes - std::strlen("-journal");
  if (full.size() > longest) {
    in_memory("the path " + path.string() + " is " + std::to_string(full.size()) +
              " bytes long as a full path, and SQLite opens none longer than " +
              std::to_string(longest));
    return;
  }
  if (!open(path)) {
    const bool held = mode_ == Mode::InUse;
    in_memory("nothing could be opened at " + path.string());
    if (held) mode_ = Mode::InUse;
  }
}

Prefs::~Prefs() {
  if (installed() == this) installed() = nullptr;
  // The disk may have room again by the end of the run.
  if (reopen_when_writable_ && batch_depth_ == 0) {
    next_reopen_ = {};
    retry_writable();
  }
  while (batch_depth_ > 0) end_batch();
  stop_writer();
  close();
  release_lock();
}

void Prefs::close() {
  sqlite3_finalize(select_);
  sqlite3_finalize(select_value_);
  select_ = nullptr;
  select_value_ = nullptr;
  sqlite3_close(db_);  // nullptr is a no-op
  db_ = nullptr;
}

// A throwaway store keeps what is set in `pending_`; its database only answers that no
// key is stored.
void Prefs::open_memory() {
  close();
  path_ = kMemory;
  mode_ = Mode::Memory;
  const bool opened = sqlite3_open(kMemory, &db_) == SQLITE_OK;
  if (opened) distrust_schema(db_);
  if (!opened || !exec(kCreateTable) || !prepare()) {
    log::error("prefs: cannot create an in-memory store: " + errmsg(db_));
    close();
  }
}

bool Prefs::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Prefs::prepare() {
  return prepare_persistent(db_, kSelect, &select_) &&
         prepare_persistent(db_, kSelectValue, &select_value_);
}

// An advisory lock on the database file itself, held while the store lives: two copies of
// the game writing one file would each overwrite what the other earned, and the second
// would wait on every save. The lock belongs to the file, not to the name it was opened
// by, so a copy that comes through a symbolic or a hard link finds it held too. (flock is
// apart from the fcntl locks SQLite takes; this descriptor is closed only after SQLite has
// closed the file, since closing any descriptor of a file drops the process's fcntl locks.)
bool Prefs::take_lock(const std::filesystem::path& path) {
  const std::string name = path.string();
  const int flags = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | flags, 0644);
  if (fd < 0) fd = ::open(name.c_str(), O_RDONLY | flags);
  if (fd < 0) {
    // A folder we cannot write and no file yet: nothing will be saved there by this copy.
    log::warning("prefs: cannot open " + name + " to lock it (" + std::strerror(errno) +
                 "); a second copy of the game on this file would not be noticed");
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return false;
    log::warning("prefs: cannot lock " + name + " (" + std::strerror(err) +
                 "); a second copy of the game on this file would not be noticed");
    return true;
  }
  lock_fd_ = fd;
  return true;
}

void Prefs::release_lock() {
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

// Gives a store of ours its identity once (see check_log) and returns the statement that
// rewrites it in every commit, so that the header page is in each transaction of the log.
// The store's own number is the upper half of user_version; the lower half is this run's,
// so that no two runs write the same header page. Somebody else's database used as a store
// keeps its own application_id.
std::string Prefs::adopt_identity() {
  std::uint32_t application_id = 0;
  std::uint32_t user_version = 0;
  for_each_row(db_, "PRAGMA application_id", [&](sqlite3_stmt* s) {
    application_id = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
  });
  for_each_row(db_, "PRAGMA user_version", [&](sqlite3_stmt* s) {
    user_version = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
  });
  std::random_device seed;
  std::mt19937 gen(seed());
  const std::uint32_t run = std::uniform_int_distribution<std::uint32_t>(0, 0xffff)(gen);
  if (application_id == 0 || (application_id == kApplicationId && (user_version >> 16) == 0)) {
    const std::uint32_t id =
        std::uniform_int_distribution<std::uint32_t>(1, 0x7fff)(gen) << 16 | run;
    const std::string sql =
        "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(id) + "; COMMIT";
    if (exec(sql.c_str())) {
      user_version = id;
    } else {
      exec("ROLLBACK");
    }
  }
  if (application_id == 0 || application_id == kApplicationId) {
    user_version = (user_version & 0xffff0000u) | run;
  }
  return "PRAGMA user_version = " + std::to_string(static_cast<std::int32_t>(user_version));
}

bool Prefs::open(const std::filesystem::path& path) {
  const std::string name = path.string();
  if (path.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) {
      log::error("prefs: cannot create the folder " + path.parent_path().string() + " for " + name +
                 ": " + ec.message());
      return false;
    }
  }

  // The names SQLite really uses for the file's side files (beside a symbolic link's
  // target); a file moved aside is moved there too.
  const std::filesystem::path real = real_store_path(path);
  const auto in_use = [&] {
    mode_ = Mode::InUse;
    log::error("prefs: " + name +
               " is in use by another copy of the game (or another program holds its lock); "
               "this copy cannot save to it");
    // The copy that holds it keeps its log beside the name it opened; through another name
    // (a hard link) there is none, and the file is read as it is without making one.
    std::error_code ec;
    const bool log_here = std::filesystem::exists(with_suffix(real, "-wal"), ec);
    return open_read_only(path, "in use by another copy of the game",
                          log_here ? ReadAs::Shared : ReadAs::FileOnly);
  };
  std::error_code ec;
  const bool existed = std::filesystem::exists(real, ec);
  if (!take_lock(path)) return in_use();
  // A running game whose file was renamed keeps its log beside the old name; a second copy
  // on that name would find an empty file beside a live log and move the log aside.
  if (store_head(real, 100).size() < 100 && log_held_elsewhere(real)) {
    release_lock();
    if (!existed) std::filesystem::remove(real, ec);  // made by the lock: leave nothing
    mode_ = Mode::InUse;
    log::error("prefs: the log beside " + name +
               " is in use by another copy of the game (its file was renamed or removed "
               "while it runs); this copy cannot save to it");
    return false;
  }
  // A file moved aside takes the lock with it: the fresh file is locked anew.
  const auto move_and_relock = [&](const std::string& why) {
    if (!move_foreign(real, why)) return false;
    release_lock();
    return true;
  };

  // At most two tries: the file as found, and a fresh one after moving a foreign file aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    close();
    if (attempt > 0 && lock_fd_ < 0 && !take_lock(path)) return in_use();
    // Something that is not SQLite at all is not handed to SQLite, which would treat side
    // files next to it as its own journal and could change or remove them.
    if (const std::string why = not_sqlite(real); !why.empty()) {
      if (attempt > 0 || !move_and_relock(why)) return false;
      continue;
    }
    // Checked before SQLite opens the file: it would replay the log or play the journal back
    // into it, or drop a damaged one without a word.
    bool file_only = false;
    for (std::string_view suffix : {"-wal", "-journal"}) {
      const LogVerdict v = suffix == "-wal" ? check_log(real) : check_journal(real);
      if (v.kind == LogVerdict::Kind::Ours) continue;
      if (!move_log_aside(real, suffix, v)) file_only = true;
    }
    if (file_only) {
      return open_read_only(path, "a log beside it cannot be moved aside", ReadAs::FileOnly);
    }
#ifdef __EMSCRIPTEN__
    // A page has one connection (the page lets one copy of the game run) and keeps the WAL's
    // index in memory, below: a shared-memory file left by an older build is only dead
    // weight copied to IndexedDB with every save.
    ::unlink((name + "-shm").c_str());
#endif
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int open_rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (open_rc != SQLITE_OK) {
      const std::string why = errmsg(db_);
      close();
      if (is_read_only(open_rc)) return open_read_only(path, why);
      if (is_disk_trouble(open_rc)) return open_read_only(path, why, ReadAs::UntilWritable);
      log::error("prefs: cannot open " + name + ": " + why);
      return false;
    }
    distrust_schema(db_);
#ifdef __EMSCRIPTEN__
    // In exclusive mode SQLite keeps the WAL's index in its own memory instead of a -shm
    // file; it must be set before the first read, which already opens the log.
    exec("PRAGMA locking_mode = EXCLUSIVE");
#endif
    // SQLite quietly opens a file it may not write for reading only; every save would then
    // fail. Such a store is read-only from the start, and says so once.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      close();
      return open_read_only(path, "the file is read-only");
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    Verdict verdict = inspect(db_);
    if (verdict.kind == Verdict::Kind::Failed) {
      close();
      if (is_read_only(verdict.rc)) return open_read_only(path, verdict.reason);
      if (is_disk_trouble(verdict.rc)) {
        return open_read_only(path, verdict.reason, ReadAs::UntilWritable);
      }
      log::error("prefs: cannot read " + name + ": " + verdict.reason);
      return false;
    }
    const auto foreign = [&](const std::string& reason) {
      close();
      if (attempt > 0) {
        log::error("prefs: the fresh store " + name + " is unusable: " + reason);
        return false;
      }
      return move_and_relock(reason);
    };
    // A table whose own checks refuse what the game saves would fail every commit of every
    // run, and the first start would be given again at each.
    if (verdict.kind == Verdict::Kind::Usable) verdict = refuses_saves(db_);
    if (verdict.kind == Verdict::Kind::Foreign) {
      if (!foreign(verdict.reason)) return false;
      continue;
    }

    std::string mode;
    int rc = for_each_row(db_, "PRAGMA journal_mode = WAL",
                          [&](sqlite3_stmt* s) { mode = column_text(s, 0); });
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateSetAside, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || !prepare()) {
      const std::string why = errmsg(db_);
      const int code = rc != SQLITE_OK ? rc : sqlite3_errcode(db_);
      close();
      if (is_read_only(code)) return open_read_only(path, why);
      if (is_disk_trouble(code)) return open_read_only(path, why, ReadAs::UntilWritable);
      log::error("prefs: cannot set up " + name + ": " + why);
      return false;
    }
    if (mode != "wal") log::warning("prefs: " + name + " runs in journal mode '" + mode + "'");
    path_ = path;
    mode_ = Mode::Saved;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) store_file_ = {st.st_dev, st.st_ino};
    start_writer(adopt_identity());
    return true;
  }
  return false;
}

// The saved values are still the player's: read them, and keep this run's changes in
// memory. Tried as a plain read-only connection first; then with the log's index in the
// connection's own memory (no -shm to make or grow: a full disk, a folder we cannot
// write), and last as immutable, the file alone. ReadAs::FileOnly reads the file alone
// from the start (its log is not to be taken, or it is another copy's).
bool Prefs::open_read_only(const std::filesystem::path& path, const std::string& why, ReadAs how) {
  const std::string name = path.string();
  const bool held = mode_ == Mode::InUse;
  struct Way {
    const char* query;
    bool exclusive;
  };
  static constexpr Way kShared[] = {{"mode=ro", false}, {"mode=ro", true}, {"immutable=1", false}};
  static constexpr Way kFileOnly[] = {{"immutable=1", false}};
  const auto ways =
      how == ReadAs::FileOnly ? std::span<const Way>(kFileOnly) : std::span<const Way>(kShared);
  for (const Way& way : ways) {
    close();
    const std::string uri = file_uri(path, way.query);
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
      continue;
    }
    distrust_schema(db_);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (way.exclusive) exec("PRAGMA locking_mode = EXCLUSIVE");
    const Verdict verdict = inspect(db_);
    if (verdict.kind == Verdict::Kind::Failed) continue;
    if (verdict.kind == Verdict::Kind::Foreign) {
      log::error("prefs: " + name + " is not a usable preference store (" + verdict.reason +
                 ") and cannot be moved aside (" + why + "); it was left untouched");
      close();
      return false;
    }
    if (!prepare()) {
      // No prefs table: nothing was ever saved here.
      close();
      if (how != ReadAs::UntilWritable) return false;
      break;
    }
    path_ = path;
    mode_ = held ? Mode::InUse : Mode::ReadOnly;
    if (how == ReadAs::UntilWritable) {
      reopen_when_writable_ = true;
      if (!quiet_)
        log::error("prefs: " + name + " cannot be written for now (" + why +
                   "); playing on with its saved values, and this run's changes are saved "
                   "once it can be written again");
    } else if (!held) {
      log::error("prefs: " + name + " cannot be written (" + why +
                 "); playing on with its saved values, but changes made in this run cannot "
                 "be saved");
    }
    return true;
  }
  close();
  if (how != ReadAs::UntilWritable) return false;
  // Nothing to read yet (no file, or no table in it): the run starts from nothing and is
  // saved once the disk takes it.
  open_memory();
  path_ = path;
  mode_ = Mode::ReadOnly;
  reopen_when_writable_ = true;
  if (!quiet_)
    log::error("prefs: " + name + " cannot be written for now (" + why +
               "); this run's changes are saved once it can be written");
  return true;
}

// A full disk at the start, or one the store could not be set up on: every so often a set
// tries the file again, and once it can be written, what this run set is saved in one
// commit. Tried on the game thread, at most once a second: opening costs a millisecond.
void Prefs::retry_writable() {
  const auto now = std::chrono::steady_clock::now();
  if (now < next_reopen_) return;
  next_reopen_ = now + std::chrono::seconds(1);
  // The read-only connection may hold the file locked (its log index in its own memory).
  const std::filesystem::path path = path_;
  close();
  sqlite3* probe = nullptr;
  bool writable =
      sqlite3_open_v2(path.c_str(), &probe, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
  if (writable) {
    sqlite3_busy_timeout(probe, kBusyTimeoutMs);
    writable = sqlite3_exec(probe, "BEGIN IMMEDIATE; SELECT count(*) FROM sqlite_master; ROLLBACK",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(probe);
  if (!writable) {
    quiet_ = true;
    open_read_only(path, {}, ReadAs::UntilWritable);
    quiet_ = false;
    return;
  }
  release_lock();
  reopen_when_writable_ = false;
  mode_ = Mode::Memory;
  if (!open(path)) {
    // Said by open(); this run goes on in memory.
    open_memory();
    return;
  }
  log::info("prefs: " + path.string() + " can be written again; this run's changes are saved");
  Commit commit;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (const auto& [key, pending] : pending_) commit.sets.emplace(key, pending.value);
  }
  if (!commit.sets.empty()) hand_over(std::move(commit));
}

// ---------------------------------------------------------------------------------------
// Reading.

std::optional<Stored> Prefs::fetch(std::string_view key) const {
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    if (auto it = pending_.find(key); it != pending_.end()) {
      const Value& v = it->second.value;
      Stored s;
      s.kind = kind_name(v.is_int);
      s.type = v.is_int ? SQLITE_INTEGER : SQLITE_TEXT;
      s.integer = v.int_value;
      s.bytes = v.text;
      return s;
    }
  }
  // Not pending: the file holds the latest value (a commit is taken off `pending_` only
  // once it is in the file).
  return fetch_file(key);
}

std::optional<Stored> Prefs::fetch_file(std::string_view key) const {
  return read_row(db_, select_, select_value_, key, &short_keys_);
}

std::vector<std::pair<std::string, Prefs::Row>> Prefs::rows() const {
  std::vector<std::pair<std::string, Row>> out;
  if (db_ == nullptr) return out;
  // A key is measured before it is read, as a value is: one longer than any value may be is
  // no key of the game's, and is left out.
  std::vector<std::string> keys;
  const int rc = for_each_row(db_, "SELECT rowid FROM prefs", [&](sqlite3_stmt* s) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db_, "main", "prefs", "key", sqlite3_column_int64(s, 0), 0, &blob) ==
        SQLITE_OK) {
      const int bytes = sqlite3_blob_bytes(blob);
      if (static_cast<std::size_t>(bytes) <= kMaxValueBytes) {
        std::string key(static_cast<std::size_t>(bytes), '\0');
        if (sqlite3_blob_read(blob, key.data(), bytes, 0) == SQLITE_OK) keys.push_back(key);
      }
    }
    sqlite3_blob_close(blob);
  });
  if (rc != SQLITE_DONE) log::error("prefs: cannot list the keys: " + errmsg(db_));
  // The values of this run that are not in the file yet are listed as they read.
  std::set<std::string, std::less<>> all(keys.begin(), keys.end());
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (const auto& [key, value] : pending_) all.insert(key);
  }
  for (const std::string& key : all) {
    // A value too long to read is left out, as it is left out of the game.
    const std::optional<Stored> s = fetch(key);
    if (s && s->oversize == 0 && s->kind_oversize == 0) out.emplace_back(key, *row(key));
  }
  return out;
}

void Prefs::report_unreadable(std::string_view key, const Stored& s, const char* wanted) const {
  if (reported_.find(key) != reported_.end()) return;
  reported_.emplace(key);
  log::warning("prefs: key '" + std::string(key) + "' holds " + describe(s) + ", which is not " +
               wanted + "; the default is used, and the row is copied to prefs_set_aside " +
               "before the key is saved again");
}

std::optional<int> Prefs::find_int(std::string_view key) const {
  const std::optional<Stored> s = fetch(key);
  if (!s) return std::nullopt;
  std::optional<int> v = as_int(*s);
  if (!v) report_unreadable(key, *s, "a whole number of 32 bits");
  return v;
}

int Prefs::get_int(std::string_view key, int default_value) const {
  return find_int(key).value_or(default_value);
}

std::string Prefs::get_string(std::string_view key, std::string_view default_value) const {
  const std::optional<Stored> s = fetch(key);
  if (!s) return std::string(default_value);
  if (std::optional<std::string> v = as_string(*s)) return *v;
  report_unreadable(key, *s, "a string");
  return std::string(default_value);
}

bool Prefs::has_key(std::string_view key) const {
  return fetch(key).has_value();
}

std::optional<Prefs::Row> Prefs::row(std::string_view key) const {
  const std::optional<Stored> s = fetch(key);
  if (!s) return std::nullopt;
  switch (s->type) {
    case SQLITE_INTEGER:
      return Row{s->kind, std::to_string(s->integer)};
    case SQLITE_FLOAT: {
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.17g", s->real);
      return Row{s->kind, buf};
    }
    default:
      if (s->oversize != 0) return Row{s->kind, "(" + std::to_string(s->oversize) + " bytes)"};
      return Row{s->kind, s->bytes};
  }
}

// ---------------------------------------------------------------------------------------
// Writing.

void Prefs::set_int(std::string_view key, int value) {
  set(key, Value{true, value, {}});
}

void Prefs::set_string(std::string_view key, std::string_view value) {
  if (value.size() > kMaxValueBytes) {
    // It could not be read back: the store would hold what it then sets aside.
    log::error("prefs: key '" + std::string(key) + "' was not saved: its text of " +
               std::to_string(value.size()) + " bytes is longer than a stored value may be (" +
               std::to_string(kMaxValueBytes) + ")");
    return;
  }
  set(key, Value{false, 0, std::string(value)});
}

void Prefs::set(std::string_view key, Value value) {
  std::string k(key);
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    pending_.insert_or_assign(k, Pending{value, ++seq_});
  }
  if (reopen_when_writable_) retry_writable();
  // A read-only, held or throwaway store keeps the value for the run (said once when it
  // was opened).
  if (!saves() || writer_ == nullptr) return;
  if (batch_depth_ > 0) {
    batch_.insert_or_assign(std::move(k), std::move(value));
    return;
  }
  Commit commit;
  commit.sets.emplace(std::move(k), std::move(value));
  hand_over(std::move(commit));
}

// Whether the name the store was opened by still leads to the file it writes. A file
// removed, renamed or moved away with its folder while the game runs keeps taking commits
// that nobody will ever find under the name.
bool Prefs::store_in_place() const {
  if (!store_file_) return true;
  struct stat st {};
  return ::stat(path_.c_str(), &st) == 0 && st.st_dev == store_file_->first &&
         st.st_ino == store_file_->second;
}

// The store left its name: everything it holds (the file as the connection still sees it,
// with every commit so far) is copied to a new file under the name, and the saves go there.
void Prefs::follow_name() {
  const std::string name = path_.string();
  log::error("prefs: " + name +
             " was removed or moved while the game ran; its saves go on in a new file under "
             "that name");
  flush();
  stop_writer();
  std::error_code ec;
  if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
  char* sql = sqlite3_mprintf("VACUUM INTO %Q", name.c_str());
  const bool copied = sql != nullptr && exec(sql);
  sqlite3_free(sql);
  if (!copied) log::error("prefs: cannot copy the store to " + name + ": " + errmsg(db_));
  const std::filesystem::path path = path_;
  close();
  release_lock();
  store_file_.reset();
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    stop_ = false;
  }
  mode_ = Mode::Memory;
  if (!open(path)) {
    const bool held = mode_ == Mode::InUse;
    log::error("prefs: settings are kept in memory for the rest of this run and will not be saved");
    open_memory();
    if (held) mode_ = Mode::InUse;
    return;
  }
  // What this run set and the copy may lack goes with the next commit.
  Commit commit;
  {
    const std::lock_guard<std::mutex> hold(mutex_);
    for (const auto& [key, pending] : pending_) commit.sets.emplace(key, pending.value);
  }
  if (!commit.sets.empty()) hand_over(std::move(commit));
}

void Prefs::hand_over(Commit commit) {
  if (mode_ == Mode::Saved && !store_in_place()) {
    follow_name();
    if (!saves() || writer_ == nullptr) return;
  }
  ++commits_;
  commit.seq = seq_;  // only this thread changes seq_
  if (thread_.joinable()) {
    bool sleeping = false;
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      queue_.push_back(std::move(commit));
      sleeping = sleeping_;
    }
    // A writer that is writing or dozing takes the commit on its own.
    if (!sleeping) return;
    if (paced_) {
      wake_due_ = true;
    } else {
      work_.notify_one();
    }
    return;
  }
  if (writer_->commit(commit.sets)) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      committed(commit.seq);
    }
    persist_to_browser();
  }
}

// In a browser the file lives in memory until the page copies its folder to IndexedDB:
// the page does that after every commit (one copy at a time, another after it when more
// commits came meanwhile), so a reload or a closed tab keeps what was saved.
void Prefs::persist_to_browser() {
#ifdef __EMSCRIPTEN__
  // The log folded back into the file and cut to nothing: the page copies what changed,
  // and an ever longer log would be copied whole after every save.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  EM_ASM({
    if (Module.tarvoshPersist) Module.tarvoshPersist();
  });
#endif
}

// Everything set up to `seq` is in the file: reads may go there again. Called with
// `mutex_` held.
void Prefs::committed(std::uint64_t seq) {
  for (auto it = pending_.begin(); it != pending_.end();) {
    it = it->second.seq <= seq ? pending_.erase(it) : std::next(it);
  }
}

// The writer takes everything queued at once and commits it as one transaction: the queue
// stays short however fast the game sets, and what the file holds after each commit is
// still a state the game passed through.
void Prefs::writer_loop() {
  lower_writer_priority();
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t last_seq = 0;
  const auto ready = [&] { return stop_ || !queue_.empty(); };
  bool wrote = false;
  for (;;) {
    // After a commit the writer dozes a little more than a frame: saves come in bursts (a
    // reward and the count it changes, a code and its diamonds, one a frame while a counter
    // runs up), and one that comes meanwhile is taken without the game thread having to
    // wake anybody. Only a writer sound asleep is woken.
    if (wrote && !ready()) work_.wait_for(lock, kWriterDoze, ready);
    if (!ready()) {
      sleeping_ = true;
      work_.wait(lock, ready);
      sleeping_ = false;
    }
    if (queue_.empty()) break;  // stopping, and nothing is left to write
    Values sets;
    while (!queue_.empty()) {
      for (auto& [key, value] : queue_.front().sets) sets.insert_or_assign(key, std::move(value));
      last_seq = queue_.front().seq;
      queue_.pop_front();
    }
    writing_ = true;
    lock.unlock();
    const bool ok = writer_->commit(sets);
    lock.lock();
    writing_ = false;
    wrote = true;
    if (ok) committed(last_seq);
    idle_.notify_all();
  }
  // The end of the run: what the busy file held back gets a last, longer try.
  if (!writer_->carried.empty()) {
    lock.unlock();
    sqlite3_busy_timeout(writer_->db, kClosingBusyTimeoutMs);
    const bool ok = writer_->commit({});
    lock.lock();
    if (ok) committed(last_seq);
  }
}

void Prefs::start_writer(const std::string& touch_sql) {
  auto writer = std::make_unique<Writer>();
  writer->name = path_.string();
#if TARVOSH_PREFS_WRITER_THREAD
  // The writer has a connection of its own, so that reads on the game thread never wait
  // for a commit (WAL lets them read the last committed state meanwhile).
  if (sqlite3_open_v2(path_.c_str(), &writer->db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    writer->owns_db = true;
    distrust_schema(writer->db);
    sqlite3_busy_timeout(writer->db, kBusyTimeoutMs);
    if (writer->prepare(touch_sql)) {
      writer_ = std::move(writer);
      thread_ = std::thread([this] { writer_loop(); });
      return;
    }
  }
  log::warning("prefs: no connection of its own for the writer (" + errmsg(writer->db) +
               "); saves are made on the game thread");
  writer = std::make_unique<Writer>();
  writer->name = path_.string();
#endif
  writer->db = db_;
  if (writer->prepare(touch_sql)) {
    writer_ = std::move(writer);
  } else {
    log::error("prefs: cannot prepare the saves in " + path_.string() + ": " + errmsg(db_) +
               "; changes made in this run cannot be saved");
  }
}

// Waits for the writer to finish what it was handed (the quit of the game included) and
// says which values never reached the file.
void Prefs::stop_writer() {
  if (writer_ == nullptr) return;
  if (thread_.joinable()) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    work_.notify_one();
    thread_.join();
  } else if (!writer_->carried.empty()) {
    sqlite3_busy_timeout(writer_->db, kClosingBusyTimeoutMs);
    writer_->commit({});
  }
  for (const auto& [key, value] : writer_->carried) {
    log::error("prefs: key '" + key + "' could not be saved in " + path_.string() +
               " before the end of the run");
  }
  writer_.reset();
}

void Prefs::frame_end() {
  paced_ = true;
  if (!wake_due_) return;
  wake_due_ = false;
  work_.notify_one();
}

void Prefs::frames_stopped() {
  paced_ = false;
  if (!wake_due_) return;
  wake_due_ = false;
  work_.notify_one();
}

void Prefs::flush() {
  wake_due_ = false;
  work_.notify_one();  // asleep or dozing, the writer goes to work now
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [&] { return queue_.empty() && !writing_; });
}

Prefs::Batch::Batch(Prefs& prefs) : prefs_(prefs) {
  prefs_.begin_batch();
}

Prefs::Batch::~Batch() {
  prefs_.end_batch();
}

void Prefs::begin_batch() {
  ++batch_depth_;
}

void Prefs::end_batch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0 || batch_.empty()) return;
  Commit commit;
  commit.sets = std::move(batch_);
  batch_.clear();
  hand_over(std::move(commit));
}

Prefs& prefs() {
  static Prefs fallback(kMemory);
  Prefs* p = installed();
  return p != nullptr ? *p : fallback;
}

namespace {

// Wakes the running store's writer once at the end of each engine frame, so that what a
// frame saves is handed over together, and lets it go back to waking at every set when
// the engine goes.
class PrefsFramePace final : public Subsystem {
 public:
  ~PrefsFramePace() override { prefs().frames_stopped(); }
  void frame_step(Scene&, float) override { prefs().frame_end(); }
  void covered_step(Scene&, double) override { prefs().frame_end(); }
};
const SubsystemRegistration kPrefsFramePace(SubsystemPlace::Saves,
                                            [] { return std::make_unique<PrefsFramePace>(); });

}  // namespace

void install_prefs(Prefs* p) {
  if (Prefs* old = installed(); old != nullptr && old != p) old->frames_stopped();
  installed() = p;
}

}  // namespace platform
