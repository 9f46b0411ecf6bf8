// The preference store: the game's saved keys (case-sensitive names holding an int or a
// string) in one SQLite table, so they survive restarts and outside tools can read them.
// Leans on SQLite 3 and the log. Single-threaded, like the rest of the game.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class Prefs {
 public:
  // Opens (creating if needed) the store at `path`; ":memory:" gives a throwaway store.
  // A file that is not a preference database is moved aside to NAME.corrupt-<unix time>
  // and the store starts empty; a store that cannot be opened at all falls back to memory.
  // Problems are logged as errors, never thrown: the game runs on regardless.
  explicit Prefs(const std::filesystem::path& path);
  ~Prefs();
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;
  Prefs(Prefs&&) = delete;
  Prefs& operator=(Prefs&&) = delete;

  // Absent keys and keys holding the other kind of value give the default.
  int get_int(std::string_view key, int default_value = 0) const;
  std::string get_string(std::string_view key, std::string_view default_value = "") const;
  bool has_key(std::string_view key) const;

  // Each set is committed on its own before it returns.
  void set_int(std::string_view key, int value);
  void set_string(std::string_view key, std::string_view value);

  // The raw row, for tools and play scripts: kind is "int" or "string", value as text.
  struct Row {
    std::string kind;
    std::string value;
  };
  std::optional<Row> row(std::string_view key) const;
  // Every row in key order (a recording starts from the store as it was).
  std::vector<std::pair<std::string, Row>> rows() const;

  // The file in use: ":memory:" for a throwaway store, also after a fallback.
  const std::filesystem::path& path() const { return path_; }

 private:
  bool open(const std::filesystem::path& path);
  void open_memory();
  bool prepare();
  void close();
  void set(std::string_view key, const char* kind, int int_value, std::string_view text_value,
           bool is_int);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// The store the running game uses: an in-memory store until one is installed.
Prefs& prefs();
// The caller keeps ownership of `p` and must uninstall it (nullptr) before destroying it.
// nullptr brings back the in-memory default.
void install_prefs(Prefs* p);

}  // namespace platform
