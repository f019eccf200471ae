#pragma once
// The preference store: small named ints, floats and strings that outlive the program (coins, unlocks,
// moods, settings). Backed by an SQLite file; every write is committed before the call returns, so a
// kill of the process right afterwards keeps it. Reads come from a cache filled at open.
//
// A key holds one value of one type: reading it as another type gives the caller's default (so a
// key reused with a new meaning starts fresh rather than misread), and setting it with another
// type replaces it.
//
// Nothing here throws. A damaged file is moved aside (path + ".damaged-YYYYMMDD-HHMMSS", local time) with a log
// line and the store starts fresh; when no file can be used at all the store lives in memory for the run.
// Not thread-safe: the game calls it from its main loop only.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sp {

namespace detail {
class SqliteFile;
}

class PrefStore {
 public:
  // Never returns null. Creates the file and its folder when missing.
  static std::unique_ptr<PrefStore> Open(const std::string& path);
  // A store that forgets everything at exit (tests, and the fallback when no file can be used).
  static std::unique_ptr<PrefStore> InMemory();
  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  int GetInt(const std::string& key, int def = 0) const;
  float GetFloat(const std::string& key, float def = 0) const;
  std::string GetString(const std::string& key, std::string def = "") const;
  bool HasKey(const std::string& key) const;

  void SetInt(const std::string& key, int value);
  void SetFloat(const std::string& key, float value);
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Makes everything set so far as durable as the disk allows; the app calls it before it may go
  // away.
  void Flush();

  // False when the store fell back to memory (nothing will be kept after exit).
  bool persistent() const;
  const std::string& path() const;

 private:
  struct Impl;
  explicit PrefStore(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The process-wide store. Until SetPrefs installs one, an in-memory store answers.
// Installing a new store invalidates references obtained from Prefs() before.
PrefStore& Prefs();
void SetPrefs(std::unique_ptr<PrefStore> store);

// The familiar static spelling for game code; forwards to Prefs().
struct PlayerPrefs {
  static int GetInt(const std::string& key, int def = 0) { return Prefs().GetInt(key, def); }
  static float GetFloat(const std::string& key, float def = 0) { return Prefs().GetFloat(key, def); }
  static std::string GetString(const std::string& key, std::string def = "") {
    return Prefs().GetString(key, std::move(def));
  }
  static bool HasKey(const std::string& key) { return Prefs().HasKey(key); }
  static void SetInt(const std::string& key, int value) { Prefs().SetInt(key, value); }
  static void SetFloat(const std::string& key, float value) { Prefs().SetFloat(key, value); }
  static void SetString(const std::string& key, const std::string& value) { Prefs().SetString(key, value); }
  static void DeleteKey(const std::string& key) { Prefs().DeleteKey(key); }
  static void DeleteAll() { Prefs().DeleteAll(); }
};

namespace detail {

// The SQLite file shared by the platform's stores (preferences, analytics log). Not for game code:
// it lives here only so that SQLite itself stays out of every header.
using SqlParam = std::variant<std::monostate, std::int64_t, double, std::string_view>;
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;

struct TableShape {
  std::string_view name;
  std::vector<std::string_view> columns;
};

class SqliteFile {
 public:
  // `label` starts every log line ("Preferences"). A new or empty file gets `createSql`; an existing
  // one must hold exactly the tables of `shape`, else it counts as damaged and is moved aside.
  // Never returns null; falls back to an in-memory database with a log line.
  static std::unique_ptr<SqliteFile> Open(std::string label, const std::string& path, std::string_view createSql,
                                          const std::vector<TableShape>& shape);
  static std::unique_ptr<SqliteFile> OpenInMemory(std::string label, std::string_view createSql);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs one statement with bound parameters; on failure logs "<label>: could not <doing> in <path> (...)".
  bool Run(std::string_view sql, std::initializer_list<SqlParam> params, std::string_view doing);
  // Calls `row` for every result row; on failure logs like Run.
  bool Query(std::string_view sql, std::initializer_list<SqlParam> params,
             const std::function<void(const std::vector<SqlValue>&)>& row, std::string_view doing);

  bool persistent() const;
  const std::string& path() const;
  const std::string& label() const;

 private:
  struct Impl;
  explicit SqliteFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// Moves a damaged file or folder aside to path + ".damaged-YYYYMMDD-HHMMSS" (plus "-2", "-3"... when that
// name is taken), taking SQLite's -wal and -journal files along: they hold the file's latest writes.
// Returns the new name, or "" with `error` set when it could not be moved.
std::string MoveAside(const std::string& path, std::string& error);

}  // namespace detail
}  // namespace sp
