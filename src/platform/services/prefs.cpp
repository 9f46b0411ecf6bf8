// The preference store on SQLite: opening (the lock against a second copy, the move-aside
// of foreign files, the read-only and in-memory fallbacks), reading values in the forms an
// outside tool may have left, writing with the set-aside of rows that would otherwise be
// lost, batches, and the process-wide store slot. Leans on SQLite 3, flock and platform/log.
#include "platform/services/prefs.h"

#include <fcntl.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <vector>

#include "platform/core/log.h"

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
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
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
  if (shape_ok) return {};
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
};

namespace {

using prefs_detail::Stored;

Stored stored_at(sqlite3_stmt* stmt) {
  Stored s;
  s.kind = column_text(stmt, 0);
  s.type = sqlite3_column_type(stmt, 1);
  switch (s.type) {
    case SQLITE_INTEGER:
      s.integer = sqlite3_column_int64(stmt, 1);
      break;
    case SQLITE_FLOAT:
      s.real = sqlite3_column_double(stmt, 1);
      break;
    case SQLITE_TEXT:
      s.bytes = column_text(stmt, 1);
      break;
    case SQLITE_BLOB: {
      const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
      if (data != nullptr) {
        s.bytes.assign(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
      }
      break;
    }
    default:
      break;
  }
  return s;
}

bool fits_int(sqlite3_int64 v) {
  return v >= INT_MIN && v <= INT_MAX;
}

// Only the forms that cannot mean anything but the number: an integer, a real without a
// fraction ('57.0' as a real), and text that is exactly a decimal number ('57', '-3').
// ' 57', '57abc', 57.5 or a blob could be many things and are not guessed at.
std::optional<int> as_int(const Stored& s) {
  if (s.kind != "int") return std::nullopt;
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
  if (s.kind != "string") return std::nullopt;
  if (s.type == SQLITE_TEXT) return s.bytes;
  if (s.type == SQLITE_INTEGER) return std::to_string(s.integer);
  return std::nullopt;
}

// The row for a log line: kind and value as they are in the file.
std::string describe(const Stored& s) {
  std::string out = "kind '" + s.kind + "', ";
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

}  // namespace

// ---------------------------------------------------------------------------------------
// Opening and closing.

Prefs::Prefs(const std::filesystem::path& path) {
  if (path == kMemory) {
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
  if (saves() && !unsaved_.empty()) {
    sqlite3_busy_timeout(db_, kClosingBusyTimeoutMs);
    begin_batch();
    end_batch();
    for (const auto& [key, value] : unsaved_) {
      log::error("prefs: key '" + key + "' could not be saved in " + path_.string() +
                 " before the end of the run");
    }
  }
  close();
  if (lock_fd_ >= 0) ::close(lock_fd_);  // releases the lock
}

void Prefs::close() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(set_aside_);
  select_ = nullptr;
  upsert_ = nullptr;
  set_aside_ = nullptr;
  sqlite3_close(db_);  // nullptr is a no-op
  db_ = nullptr;
  in_transaction_ = false;
}

void Prefs::open_memory() {
  close();
  path_ = kMemory;
  mode_ = Mode::Memory;
  if (sqlite3_open(kMemory, &db_) != SQLITE_OK || !exec(kCreateTable) || !exec(kCreateSetAside) ||
      !prepare(true)) {
    log::error("prefs: cannot create an in-memory store: " + errmsg(db_));
    close();
  }
}

bool Prefs::exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Prefs::prepare(bool writable) {
  const auto prep = [&](const char* sql, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) == SQLITE_OK;
  };
  if (!prep(kSelect, &select_)) return false;
  if (!writable) return true;
  return prep(kUpsert, &upsert_) && prep(kSetAside, &set_aside_);
}

// An advisory lock on NAME.lock, held while the store lives: two copies of the game writing
// one file would each overwrite what the other earned, and the second would wait on every
// save. The lock file stays (removing it would let a third copy lock a different file).
bool Prefs::take_lock(const std::filesystem::path& path) {
  const std::string lock = path.string() + ".lock";
  int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A folder we cannot write: nothing will be saved there by this copy anyway.
    log::warning("prefs: cannot create " + lock + " (" + std::strerror(errno) +
                 "); a second copy of the game on this file would not be noticed");
    return true;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return false;
    log::warning("prefs: cannot lock " + lock + " (" + std::strerror(err) +
                 "); a second copy of the game on this file would not be noticed");
    return true;
  }
  lock_fd_ = fd;
  return true;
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

  if (!take_lock(path)) {
    mode_ = Mode::InUse;
    log::error("prefs: " + name +
               " is in use by another copy of the game; this copy cannot save to it");
    return open_read_only(path, "in use by another copy of the game");
  }

  // At most two tries: the file as found, and a fresh one after moving a foreign file aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    close();
    // Something that is not SQLite at all is not handed to SQLite, which would treat side
    // files next to it as its own journal and could change or remove them.
    if (const std::string why = not_sqlite(path); !why.empty()) {
      if (attempt > 0 || !move_foreign(path, why)) return false;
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
      if (!move_foreign(path, verdict.reason)) return false;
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
    if (rc != SQLITE_OK || !prepare(true)) {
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
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    const Verdict verdict = inspect(db_);
    if (verdict.kind == Verdict::Kind::Failed) continue;
    if (verdict.kind == Verdict::Kind::Foreign) {
      log::error("prefs: " + name + " is not a usable preference store (" + verdict.reason +
                 ") and cannot be moved aside (" + why + "); it was left untouched");
      close();
      return false;
    }
    if (!prepare(false)) {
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
  if (auto it = unsaved_.find(key); it != unsaved_.end()) {
    Stored s;
    s.kind = kind_name(it->second.is_int);
    s.type = it->second.is_int ? SQLITE_INTEGER : SQLITE_TEXT;
    s.integer = it->second.int_value;
    s.bytes = it->second.text;
    return s;
  }
  return fetch_file(key);
}

std::optional<Stored> Prefs::fetch_file(std::string_view key) const {
  if (select_ == nullptr) return std::nullopt;
  std::optional<Stored> out;
  if (bind_text(select_, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
      out = stored_at(select_);
    } else if (rc != SQLITE_DONE) {
      log::error("prefs: cannot read key '" + std::string(key) + "': " + errmsg(db_));
    }
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return out;
}

std::vector<std::pair<std::string, Prefs::Row>> Prefs::rows() const {
  std::vector<std::pair<std::string, Row>> out;
  if (db_ == nullptr) return out;
  const int rc =
      for_each_row(db_, "SELECT key, kind, value FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
        out.push_back({column_text(s, 0), Row{column_text(s, 1), column_text(s, 2)}});
      });
  if (rc != SQLITE_DONE) log::error("prefs: cannot list the keys: " + errmsg(db_));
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
      return Row{s->kind, s->bytes};
  }
}

// ---------------------------------------------------------------------------------------
// Writing.

void Prefs::set_int(std::string_view key, int value) {
  set(key, Value{true, value, {}});
}

void Prefs::set_string(std::string_view key, std::string_view value) {
  set(key, Value{false, 0, std::string(value)});
}

void Prefs::set(std::string_view key, Value value) {
  if (mode_ == Mode::ReadOnly || mode_ == Mode::InUse) {
    // Said once when the store was opened; the run goes on with the value.
    unsaved_.insert_or_assign(std::string(key), std::move(value));
    return;
  }
  if (upsert_ == nullptr) return;
  Batch batch(*this);
  const std::string k(key);
  if (saves() && !in_transaction_) {
    // The file is busy: keep the value, the next save takes it along.
    unsaved_.insert_or_assign(k, std::move(value));
  } else if (write(k, value)) {
    unsaved_.erase(k);
    if (in_transaction_) batch_.insert_or_assign(k, std::move(value));
  } else {
    unsaved_.insert_or_assign(k, std::move(value));
  }
}

// One row into the file, inside the open transaction (or on its own when none could be
// opened). A row the readers cannot take, or one of the other kind, is copied aside first.
bool Prefs::write(const std::string& key, const Value& value) {
  const char* kind = kind_name(value.is_int);
  const std::optional<Stored> old = fetch_file(key);
  if (old && (old->kind != kind || (!as_int(*old) && !as_string(*old)))) {
    int rc = bind_text(set_aside_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(set_aside_, 2, std::time(nullptr));
    if (rc == SQLITE_OK) rc = sqlite3_step(set_aside_);
    sqlite3_reset(set_aside_);
    sqlite3_clear_bindings(set_aside_);
    if (rc != SQLITE_DONE) {
      log::error("prefs: cannot copy key '" + key + "' to prefs_set_aside in " + path_.string() +
                 ": " + errmsg(db_) + "; it is not saved over");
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

  int rc = bind_text(upsert_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, kind, -1, SQLITE_STATIC);
  if (rc == SQLITE_OK) {
    rc = value.is_int ? sqlite3_bind_int(upsert_, 3, value.int_value)
                      : bind_text(upsert_, 3, value.text);
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  const bool ok = rc == SQLITE_DONE;
  if (!ok) {
    log::error("prefs: cannot save key '" + key + "' in " + path_.string() + ": " + errmsg(db_) +
               "; it is kept for this run and tried again with the next save");
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return ok;
}

Prefs::Batch::Batch(Prefs& prefs) : prefs_(prefs) {
  prefs_.begin_batch();
}

Prefs::Batch::~Batch() {
  prefs_.end_batch();
}

void Prefs::begin_batch() {
  if (batch_depth_++ > 0 || !saves() || db_ == nullptr) return;
  in_transaction_ = exec("BEGIN IMMEDIATE");
  if (!in_transaction_) {
    log::error("prefs: cannot start a save in " + path_.string() + ": " + errmsg(db_));
    return;
  }
  flush_unsaved();
}

void Prefs::end_batch() {
  if (batch_depth_ == 0 || --batch_depth_ > 0 || !in_transaction_) return;
  in_transaction_ = false;
  if (exec("COMMIT")) {
    batch_.clear();
    persist_to_browser();
    return;
  }
  log::error("prefs: cannot commit a save in " + path_.string() + ": " + errmsg(db_) +
             "; the values are kept for this run and tried again with the next save");
  exec("ROLLBACK");
  for (auto& [key, value] : batch_) unsaved_.insert_or_assign(key, std::move(value));
  batch_.clear();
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

// Values whose save failed earlier (the file was busy) go into the open transaction.
void Prefs::flush_unsaved() {
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    if (write(it->first, it->second)) {
      batch_.insert_or_assign(it->first, std::move(it->second));
      it = unsaved_.erase(it);
    } else {
      ++it;
    }
  }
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
