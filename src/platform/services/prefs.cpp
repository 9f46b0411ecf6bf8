// The preference store on SQLite: opening (with the move-aside of foreign files and the
// in-memory fallback), the two prepared statements every read and write goes through, and
// the process-wide store slot. Leans on SQLite 3 and platform/log.
#include "platform/services/prefs.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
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
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Wait this long for a lock held by another process (a tool reading the file) before a
// statement gives up.
constexpr int kBusyTimeoutMs = 2000;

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

bool is_not_a_database(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// What looking at an existing file found.
struct Verdict {
  enum class Kind { Usable, Foreign, Failed } kind = Kind::Usable;
  std::string reason;
};

// Reads the file before anything is written to it: a store we cannot make sense of must be
// kept exactly as it was, so that the player's old data can still be rescued by hand.
Verdict inspect(sqlite3* db) {
  std::string check_result;
  int rc = for_each_row(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
    if (check_result.empty()) check_result = column_text(s, 0);
  });
  if (is_not_a_database(rc)) return {Verdict::Kind::Foreign, "not a database: " + errmsg(db)};
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db)};
  if (check_result != "ok") return {Verdict::Kind::Foreign, "damaged database: " + check_result};

  std::string type;
  rc = for_each_row(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'",
                    [&](sqlite3_stmt* s) { type = column_text(s, 0); });
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db)};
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
  if (rc != SQLITE_DONE) return {Verdict::Kind::Failed, errmsg(db)};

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

Prefs*& installed() {
  static Prefs* p = nullptr;
  return p;
}

}  // namespace

Prefs::Prefs(const std::filesystem::path& path) {
  if (path == kMemory) {
    open_memory();
    return;
  }
  if (!open(path)) {
    log::error("prefs: settings are kept in memory for this run and will not be saved");
    open_memory();
  }
}

Prefs::~Prefs() {
  if (installed() == this) installed() = nullptr;
  close();
}

void Prefs::close() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  select_ = nullptr;
  upsert_ = nullptr;
  sqlite3_close(db_);  // nullptr is a no-op
  db_ = nullptr;
}

void Prefs::open_memory() {
  close();
  path_ = kMemory;
  if (sqlite3_open(kMemory, &db_) != SQLITE_OK ||
      sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !prepare()) {
    log::error("prefs: cannot create an in-memory store: " + errmsg(db_));
    close();
  }
}

bool Prefs::prepare() {
  return sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) ==
             SQLITE_OK;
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

  // At most two tries: the file as found, and a fresh one after moving a foreign file aside.
  for (int attempt = 0; attempt < 2; ++attempt) {
    close();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      log::error("prefs: cannot open " + name + ": " + errmsg(db_));
      close();
      return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    const Verdict verdict = inspect(db_);
    if (verdict.kind == Verdict::Kind::Failed) {
      log::error("prefs: cannot read " + name + ": " + verdict.reason);
      close();
      return false;
    }
    if (verdict.kind == Verdict::Kind::Foreign) {
      close();
      if (attempt > 0) {
        log::error("prefs: the fresh store " + name + " is unusable: " + verdict.reason);
        return false;
      }
      std::string failure;
      const auto moved = move_aside(path, failure);
      if (!moved) {
        log::error("prefs: " + name + " is not a usable preference store (" + verdict.reason +
                   ") and could not be moved aside (" + failure + "); it was left untouched");
        return false;
      }
      log::error("prefs: " + name + " is not a usable preference store (" + verdict.reason +
                 "); moved it aside to " + moved->string() + " and starting with an empty store");
      continue;
    }

    std::string mode;
    const int rc = for_each_row(db_, "PRAGMA journal_mode = WAL",
                                [&](sqlite3_stmt* s) { mode = column_text(s, 0); });
    if (rc != SQLITE_DONE ||
        sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK || !prepare()) {
      log::error("prefs: cannot set up " + name + ": " + errmsg(db_));
      close();
      return false;
    }
    if (mode != "wal") log::warning("prefs: " + name + " runs in journal mode '" + mode + "'");
    path_ = path;
    return true;
  }
  return false;
}

std::optional<Prefs::Row> Prefs::row(std::string_view key) const {
  if (select_ == nullptr) return std::nullopt;
  std::optional<Row> out;
  if (bind_text(select_, 1, key) == SQLITE_OK) {
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
      out = Row{column_text(select_, 0), column_text(select_, 1)};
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

int Prefs::get_int(std::string_view key, int default_value) const {
  if (select_ == nullptr) return default_value;
  int out = default_value;
  if (bind_text(select_, 1, key) == SQLITE_OK && sqlite3_step(select_) == SQLITE_ROW &&
      column_text(select_, 0) == "int") {
    switch (sqlite3_column_type(select_, 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(select_, 1);
        if (v >= INT_MIN && v <= INT_MAX) out = static_cast<int>(v);
        break;
      }
      case SQLITE_TEXT: {
        // A row seeded by hand ('int', '42') keeps its value as text; accept a clean number.
        const std::string text = column_text(select_, 1);
        int v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) out = v;
        break;
      }
      default:
        break;
    }
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return out;
}

std::string Prefs::get_string(std::string_view key, std::string_view default_value) const {
  if (select_ == nullptr) return std::string(default_value);
  std::string out(default_value);
  if (bind_text(select_, 1, key) == SQLITE_OK && sqlite3_step(select_) == SQLITE_ROW &&
      column_text(select_, 0) == "string") {
    out = column_text(select_, 1);
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return out;
}

bool Prefs::has_key(std::string_view key) const {
  return row(key).has_value();
}

void Prefs::set(std::string_view key, const char* kind, int int_value, std::string_view text_value,
                bool is_int) {
  if (upsert_ == nullptr) return;
  int rc = bind_text(upsert_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_text(upsert_, 2, kind, -1, SQLITE_STATIC);
  if (rc == SQLITE_OK) {
    rc = is_int ? sqlite3_bind_int(upsert_, 3, int_value) : bind_text(upsert_, 3, text_value);
  }
  // Outside a transaction the single statement commits on its own.
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  if (rc != SQLITE_DONE) {
    log::error("prefs: cannot save key '" + std::string(key) + "' in " + path_.string() + ": " +
               errmsg(db_));
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

void Prefs::set_int(std::string_view key, int value) {
  set(key, "int", value, {}, true);
}

void Prefs::set_string(std::string_view key, std::string_view value) {
  set(key, "string", 0, value, false);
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
