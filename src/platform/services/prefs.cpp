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
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <system_error>
#include <vector>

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
// Kind and type first: a text or blob is measured (sqlite3_blob_bytes reads only the row's
// header) before it is read, so an oversized value never reaches memory.
constexpr const char* kSelect =
    "SELECT rowid, kind, typeof(value),"
    " CASE WHEN typeof(value) IN ('integer', 'real') THEN value END"
    " FROM prefs WHERE key = ?1";
constexpr const char* kSelectValue = "SELECT value FROM prefs WHERE rowid = ?1";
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

// A store's header says it is one of ours ("Trvs" as its application_id) and which one
// (a random user_version), so that a write-ahead log found beside it can be checked.
constexpr std::uint32_t kApplicationId = 0x54727673;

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
  int rc = for_each_row(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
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

std::filesystem::path with_suffix(const std::filesystem::path& p, std::string_view suffix) {
  std::filesystem::path out = p;
  out += std::string(suffix);
  return out;
}

constexpr std::string_view kSiblings[] = {"", "-wal", "-shm", "-journal"};

// Moves the file and SQLite's side files to NAME.corrupt-<unix time> (with -wal/-shm/-journal
// after it). Never overwrites: when that name is taken, a counter is added.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path,
                                                std::string& failure) {
  namespace fs = std::filesystem;
  const std::string stamp =
      ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  fs::path target;
  for (int n = 1; n < 1000; ++n) {
    fs::path candidate = with_suffix(path, n == 1 ? stamp : stamp + "." + std::to_string(n));
    bool taken = false;
    for (std::string_view s : kSiblings) {
      std::error_code ec;
      if (fs::exists(fs::symlink_status(with_suffix(candidate, s), ec))) taken = true;
    }
    if (!taken) {
      target = std::move(candidate);
      break;
    }
  }
  if (target.empty()) {
    failure = "no free name to move it to";
    return std::nullopt;
  }
  for (std::string_view s : kSiblings) {
    const fs::path from = with_suffix(path, s);
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(from, ec))) continue;
    fs::rename(from, with_suffix(target, s), ec);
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

// Why the write-ahead log beside the store is not the store's own, or nothing. SQLite would
// replay any log it finds whose pages have the right size: another database's log would
// put that database's rows (its diamonds, its first start) into this one. Every commit of
// ours rewrites the header page, so the log of one of our stores holds that page with the
// store's identity in each of its transactions. Only what SQLite itself would replay is
// looked at: frames whose salts and running checksum hold, up to the last commit.
std::string foreign_log(const std::filesystem::path& path) {
  const int wal = open_regular(path.string() + "-wal");
  if (wal < 0) return {};
  const std::vector<unsigned char> header = read_at(wal, 0, 32);
  const std::uint32_t magic = header.size() == 32 ? be32(header.data()) : 0;
  if ((magic & 0xfffffffe) != 0x377f0682) {
    ::close(wal);
    return {};  // SQLite takes no frame from it
  }
  const bool big_endian = (magic & 1) != 0;
  const std::uint32_t page_size = be32(header.data() + 8);
  std::uint32_t sum[2] = {0, 0};
  wal_checksum(big_endian, header.data(), 24, sum);
  if (page_size < 512 || page_size > 65536 || (page_size & (page_size - 1)) != 0 ||
      sum[0] != be32(header.data() + 24) || sum[1] != be32(header.data() + 28)) {
    ::close(wal);
    return {};
  }

  // The identity each header page in the log carries: (application_id, user_version).
  using Identity = std::pair<std::uint32_t, std::uint32_t>;
  std::vector<Identity> committed;
  std::vector<Identity> open_transaction;
  long committed_frames = 0;
  long frames = 0;
  for (off_t at = 32;; at += 24 + static_cast<off_t>(page_size)) {
    const std::vector<unsigned char> frame = read_at(wal, at, 24 + page_size);
    if (frame.size() != 24 + page_size) break;
    const std::uint32_t page = be32(frame.data());
    if (page == 0 || std::memcmp(frame.data() + 8, header.data() + 16, 8) != 0) break;
    wal_checksum(big_endian, frame.data(), 8, sum);
    wal_checksum(big_endian, frame.data() + 24, page_size, sum);
    if (sum[0] != be32(frame.data() + 16) || sum[1] != be32(frame.data() + 20)) break;
    ++frames;
    if (page == 1)
      open_transaction.emplace_back(be32(frame.data() + 24 + 68), be32(frame.data() + 24 + 60));
    if (be32(frame.data() + 4) != 0) {  // the last frame of a commit
      committed.insert(committed.end(), open_transaction.begin(), open_transaction.end());
      open_transaction.clear();
      committed_frames = frames;
    }
  }
  ::close(wal);
  if (committed_frames == 0) return {};

  const int db = open_regular(path.string());
  const std::vector<unsigned char> head =
      db >= 0 ? read_at(db, 0, 100) : std::vector<unsigned char>{};
  if (db >= 0) ::close(db);
  if (head.size() < 100) return "a write-ahead log lies beside an empty file";
  const std::uint32_t db_page = (std::uint32_t{head[16]} << 8) | head[17];
  if ((db_page == 1 ? 65536u : db_page) != page_size) {
    return "its write-ahead log is for pages of " + std::to_string(page_size) +
           " bytes, the store's are " + std::to_string(db_page == 1 ? 65536u : db_page);
  }
  const Identity own{be32(head.data() + 68), be32(head.data() + 60)};
  // A store from before stores knew themselves, or somebody else's database: nothing to
  // compare with.
  if (own.first != kApplicationId || own.second == 0) return {};
  if (committed.empty()) return "its write-ahead log belongs to another database";
  for (const Identity& id : committed) {
    if (id != own) return "its write-ahead log belongs to another database";
  }
  return {};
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
  std::string out = "kind '" + s.kind + "', ";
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
  if (bind_text(select, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(select);
    if (rc == SQLITE_ROW) {
      Stored s;
      rowid = sqlite3_column_int64(select, 0);
      s.kind = column_text(select, 1);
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
  if (!out || (out->type != SQLITE_TEXT && out->type != SQLITE_BLOB)) return out;

  if (short_keys == nullptr || short_keys->find(key) == short_keys->end()) {
    sqlite3_blob* blob = nullptr;
    if (sqlite3_blob_open(db, "main", "prefs", "value", rowid, 0, &blob) == SQLITE_OK) {
      const auto bytes = static_cast<std::size_t>(sqlite3_blob_bytes(blob));
      if (bytes > Prefs::kMaxValueBytes) out->oversize = bytes;
    }
    sqlite3_blob_close(blob);  // nullptr is a no-op
    if (out->oversize != 0) return out;
    if (short_keys != nullptr) short_keys->emplace(key);
  }
  sqlite3_bind_int64(select_value, 1, rowid);
  if (sqlite3_step(select_value) == SQLITE_ROW) {
    if (out->type == SQLITE_TEXT) {
      out->bytes = column_text(select_value, 0);
    } else if (const auto* data = static_cast<const char*>(sqlite3_column_blob(select_value, 0))) {
      out->bytes.assign(data, static_cast<std::size_t>(sqlite3_column_bytes(select_value, 0)));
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
  // Rewrites the store's identity in its header page inside every commit (foreign_log).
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
  // A FIFO would hold the game in its open for ever, and a device or a folder would get
  // SQLite's side files (and the journal) made next to it: none of them is opened at all.
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    log::error("prefs: " + path.string() + " is " + kind_of(st.st_mode) +
               ", not a file; settings are kept in memory for this run and will not be saved");
    open_memory();
    return;
  }
  if (!open(path)) {
    log::error("prefs: settings are kept in memory for this run and will not be saved");
    const bool held = mode_ == Mode::InUse;
    open_memory();
    if (held) mode_ = Mode::InUse;
  }
}

Prefs::~Prefs() {
  if (installed() == this) installed() = nullptr;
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

// Gives a store of ours its identity once (see foreign_log) and returns the statement that
// rewrites it in every commit, so that the header page is in each transaction of the log.
// Somebody else's database used as a store keeps its own application_id.
std::string Prefs::adopt_identity() {
  std::uint32_t application_id = 0;
  std::uint32_t user_version = 0;
  for_each_row(db_, "PRAGMA application_id", [&](sqlite3_stmt* s) {
    application_id = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
  });
  for_each_row(db_, "PRAGMA user_version", [&](sqlite3_stmt* s) {
    user_version = static_cast<std::uint32_t>(sqlite3_column_int64(s, 0));
  });
  if (application_id == 0 || (application_id == kApplicationId && user_version == 0)) {
    std::random_device seed;
    std::mt19937 gen(seed());
    const std::uint32_t id = std::uniform_int_distribution<std::uint32_t>(1, 0x7fffffff)(gen);
    const std::string sql =
        "BEGIN IMMEDIATE; PRAGMA application_id = " + std::to_string(kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(id) + "; COMMIT";
    if (exec(sql.c_str())) {
      user_version = id;
    } else {
      exec("ROLLBACK");
    }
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

  const auto in_use = [&] {
    mode_ = Mode::InUse;
    log::error("prefs: " + name +
               " is in use by another copy of the game; this copy cannot save to it");
    return open_read_only(path, "in use by another copy of the game");
  };
  if (!take_lock(path)) return in_use();
  // A file moved aside takes the lock with it: the fresh file is locked anew.
  const auto move_and_relock = [&](const std::string& why) {
    if (!move_foreign(path, why)) return false;
    release_lock();
    return true;
  };

  // At most two tries: the file as found, and a fresh one after moving a foreign file aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    close();
    if (attempt > 0 && lock_fd_ < 0 && !take_lock(path)) return in_use();
    // Something that is not SQLite at all is not handed to SQLite, which would treat side
    // files next to it as its own journal and could change or remove them.
    if (const std::string why = not_sqlite(path); !why.empty()) {
      if (attempt > 0 || !move_and_relock(why)) return false;
      continue;
    }
    // Checked before SQLite opens the file: closing it would checkpoint the log into it.
    if (const std::string why = foreign_log(path); !why.empty()) {
      if (attempt > 0 || !move_and_relock(why)) return false;
      continue;
    }
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    const int open_rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    if (open_rc != SQLITE_OK) {
      const std::string why = errmsg(db_);
      close();
      if (is_read_only(open_rc)) return open_read_only(path, why);
      log::error("prefs: cannot open " + name + ": " + why);
      return false;
    }
    distrust_schema(db_);
    // SQLite quietly opens a file it may not write for reading only; every save would then
    // fail. Such a store is read-only from the start, and says so once.
    if (sqlite3_db_readonly(db_, "main") == 1) {
      close();
      return open_read_only(path, "the file is read-only");
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    const Verdict verdict = inspect(db_);
    if (verdict.kind == Verdict::Kind::Failed) {
      close();
      if (is_read_only(verdict.rc)) return open_read_only(path, verdict.reason);
      log::error("prefs: cannot read " + name + ": " + verdict.reason);
      return false;
    }
    if (verdict.kind == Verdict::Kind::Foreign) {
      close();
      if (attempt > 0) {
        log::error("prefs: the fresh store " + name + " is unusable: " + verdict.reason);
        return false;
      }
      if (!move_and_relock(verdict.reason)) return false;
      continue;
    }

    std::string mode;
#ifdef __EMSCRIPTEN__
    // A page has one connection and no shared memory between processes: in exclusive mode
    // SQLite keeps the WAL's index in its own memory, and no -shm file goes to IndexedDB.
    exec("PRAGMA locking_mode = EXCLUSIVE");
#endif
    int rc = for_each_row(db_, "PRAGMA journal_mode = WAL",
                          [&](sqlite3_stmt* s) { mode = column_text(s, 0); });
    if (rc == SQLITE_DONE) rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kCreateSetAside, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK || !prepare()) {
      const std::string why = errmsg(db_);
      const int code = rc != SQLITE_OK ? rc : sqlite3_errcode(db_);
      close();
      if (is_read_only(code)) return open_read_only(path, why);
      log::error("prefs: cannot set up " + name + ": " + why);
      return false;
    }
    if (mode != "wal") log::warning("prefs: " + name + " runs in journal mode '" + mode + "'");
    path_ = path;
    mode_ = Mode::Saved;
    start_writer(adopt_identity());
    return true;
  }
  return false;
}

// The saved values are still the player's: read them, and keep this run's changes in
// memory. Tried as a plain read-only connection first; a WAL file in a folder we cannot
// write has no shared-memory file to coordinate through, and is then read as immutable.
bool Prefs::open_read_only(const std::filesystem::path& path, const std::string& why) {
  const std::string name = path.string();
  const bool held = mode_ == Mode::InUse;
  for (const char* query : {"mode=ro", "immutable=1"}) {
    close();
    const std::string uri = file_uri(path, query);
    if (sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) !=
        SQLITE_OK) {
      continue;
    }
    distrust_schema(db_);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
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
      return false;
    }
    path_ = path;
    mode_ = held ? Mode::InUse : Mode::ReadOnly;
    if (!held) {
      log::error("prefs: " + name + " cannot be written (" + why +
                 "); playing on with its saved values, but changes made in this run cannot "
                 "be saved");
    }
    return true;
  }
  close();
  return false;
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
  std::vector<std::string> keys;
  const int rc = for_each_row(db_, "SELECT key FROM prefs ORDER BY key",
                              [&](sqlite3_stmt* s) { keys.push_back(column_text(s, 0)); });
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
    if (s && s->oversize == 0) out.emplace_back(key, *row(key));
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

void Prefs::hand_over(Commit commit) {
  ++commits_;
  commit.seq = seq_;  // only this thread changes seq_
  if (thread_.joinable()) {
    {
      const std::lock_guard<std::mutex> hold(mutex_);
      queue_.push_back(std::move(commit));
    }
    work_.notify_one();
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
  std::unique_lock<std::mutex> lock(mutex_);
  std::uint64_t last_seq = 0;
  for (;;) {
    work_.wait(lock, [&] { return stop_ || !queue_.empty(); });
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

void Prefs::flush() {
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

void install_prefs(Prefs* p) {
  installed() = p;
}

}  // namespace platform
