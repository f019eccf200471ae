#include "platform/prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/log.h"

namespace sp {
namespace detail {
namespace {

namespace fs = std::filesystem;

std::string LocalStamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

enum class Outcome { kOk, kDamaged, kUnavailable };

// Only a fault of the file itself justifies moving it aside. A busy, locked or full disk says nothing
// about the file, and setting a good store aside for it would hide the child's progress.
Outcome Classify(int rc, bool fileExisted) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Outcome::kDamaged;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return fileExisted ? Outcome::kDamaged : Outcome::kUnavailable;
    default:
      return Outcome::kUnavailable;
  }
}

struct Attempt {
  Outcome outcome = Outcome::kOk;
  std::string reason;
};

}  // namespace

struct SqliteFile::Impl {
  std::string label;
  std::string path;
  bool persistent = false;
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  int lastRc = SQLITE_OK;
  std::string lastError;

  ~Impl() { Close(); }

  void Close() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
    statements.clear();
    if (db) sqlite3_close(db);
    db = nullptr;
  }

  bool Fail(int rc, std::string message) {
    lastRc = rc;
    lastError = std::move(message);
    return false;
  }

  bool Exec(std::string_view sql, std::initializer_list<SqlParam> params,
            const std::function<void(const std::vector<SqlValue>&)>* row) {
    if (!db) return Fail(SQLITE_MISUSE, "no database is open");
    std::string key(sql);
    auto it = statements.find(key);
    if (it == statements.end()) {
      sqlite3_stmt* stmt = nullptr;
      int rc = sqlite3_prepare_v3(db, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                  nullptr);
      if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return Fail(rc, sqlite3_errmsg(db));
      }
      it = statements.emplace(std::move(key), stmt).first;
    }
    sqlite3_stmt* stmt = it->second;
    // Reset even when a row callback throws, so the cached statement never stays mid-step.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{stmt};

    int index = 1;
    for (const SqlParam& p : params) {
      int rc = SQLITE_OK;
      if (std::holds_alternative<std::int64_t>(p)) {
        rc = sqlite3_bind_int64(stmt, index, std::get<std::int64_t>(p));
      } else if (std::holds_alternative<double>(p)) {
        rc = sqlite3_bind_double(stmt, index, std::get<double>(p));
      } else if (std::holds_alternative<std::string_view>(p)) {
        std::string_view text = std::get<std::string_view>(p);
        // A default string_view has no data pointer, which SQLite would store as NULL instead of "".
        rc = sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC,
                                 SQLITE_UTF8);
      } else {
        rc = sqlite3_bind_null(stmt, index);
      }
      if (rc != SQLITE_OK) return Fail(rc, sqlite3_errmsg(db));
      ++index;
    }

    std::vector<SqlValue> values;
    for (;;) {
      int rc = sqlite3_step(stmt);
      if (rc == SQLITE_DONE) return true;
      if (rc != SQLITE_ROW) return Fail(rc, sqlite3_errmsg(db));
      if (!row) continue;
      int n = sqlite3_column_count(stmt);
      values.assign(static_cast<size_t>(n), SqlValue{});
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
          case SQLITE_INTEGER:
            values[c] = static_cast<std::int64_t>(sqlite3_column_int64(stmt, c));
            break;
          case SQLITE_FLOAT:
            values[c] = sqlite3_column_double(stmt, c);
            break;
          case SQLITE_TEXT:
          case SQLITE_BLOB: {
            const void* bytes = sqlite3_column_blob(stmt, c);
            int size = sqlite3_column_bytes(stmt, c);
            values[c] = bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
            break;
          }
          default:
            break;
        }
      }
      (*row)(values);
    }
  }

  Attempt Failed(bool fileExisted) const { return {Classify(lastRc, fileExisted), lastError}; }

  // Opens `path` and checks that it is a sound database of the expected layout, creating the layout in
  // a new or empty file.
  Attempt TryOpen(std::string_view createSql, const std::vector<TableShape>& shape, bool fileExisted) {
    Close();
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
      Fail(rc, db ? sqlite3_errmsg(db) : "out of memory");
      return Failed(fileExisted);
    }
    sqlite3_busy_timeout(db, 500);

    // Nothing may be written before the file is known to be ours: a file set aside must keep its
    // original bytes. Closing would otherwise fold a leftover write-ahead log into it.
    // SQLite reads lazily, so this check is also where a non-database shows.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::vector<std::string> problems;
    std::function<void(const std::vector<SqlValue>&)> collect = [&](const std::vector<SqlValue>& r) {
      if (!r.empty() && std::holds_alternative<std::string>(r[0])) problems.push_back(std::get<std::string>(r[0]));
    };
    if (!Exec("PRAGMA quick_check", {}, &collect)) return Failed(fileExisted);
    if (problems.size() != 1 || problems[0] != "ok") {
      return {Outcome::kDamaged, "failed its integrity check: " + (problems.empty() ? std::string("no answer")
                                                                                     : problems[0])};
    }

    std::vector<std::pair<std::string, std::string>> objects;  // type, name
    std::function<void(const std::vector<SqlValue>&)> listObjects = [&](const std::vector<SqlValue>& r) {
      auto text = [&](size_t i) {
        return i < r.size() && std::holds_alternative<std::string>(r[i]) ? std::get<std::string>(r[i]) : "";
      };
      objects.emplace_back(text(0), text(1));
    };
    if (!Exec("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name", {},
              &listObjects))
      return Failed(fileExisted);

    if (objects.empty()) {
      std::string sql(createSql);
      char* err = nullptr;
      rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
      if (rc != SQLITE_OK) {
        Fail(rc, err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        return Failed(fileExisted);
      }
      return UseWal(fileExisted);
    }

    std::string found;
    for (auto& [type, name] : objects) found += (found.empty() ? "" : ", ") + type + " " + name;
    Attempt foreign{Outcome::kDamaged, "unexpected layout: holds " + found};
    if (objects.size() != shape.size()) return foreign;
    for (const TableShape& table : shape) {
      bool present = false;
      for (auto& [type, name] : objects) present = present || (type == "table" && name == table.name);
      if (!present) return foreign;
      std::vector<std::string> columns;
      std::function<void(const std::vector<SqlValue>&)> listColumns = [&](const std::vector<SqlValue>& r) {
        if (!r.empty() && std::holds_alternative<std::string>(r[0])) columns.push_back(std::get<std::string>(r[0]));
      };
      if (!Exec("SELECT name FROM pragma_table_info(?1) ORDER BY cid", {table.name}, &listColumns))
        return Failed(fileExisted);
      if (!std::equal(columns.begin(), columns.end(), table.columns.begin(), table.columns.end())) {
        std::string have;
        for (auto& c : columns) have += (have.empty() ? "" : ", ") + c;
        return {Outcome::kDamaged, "unexpected layout: table " + std::string(table.name) + " has columns " + have};
      }
    }
    return UseWal(fileExisted);
  }

  // WAL with synchronous=NORMAL survives a killed process and keeps each commit cheap.
  Attempt UseWal(bool fileExisted) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!Exec("PRAGMA journal_mode=WAL", {}, nullptr) || !Exec("PRAGMA synchronous=NORMAL", {}, nullptr))
      return Failed(fileExisted);
    return {};
  }

  void OpenMemory(std::string_view createSql) {
    Close();
    persistent = false;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      Log(label + ": cannot even open an in-memory database; nothing will be kept");
      Close();
      return;
    }
    std::string sql(createSql);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
};

SqliteFile::SqliteFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteFile::~SqliteFile() = default;

std::unique_ptr<SqliteFile> SqliteFile::OpenInMemory(std::string label, std::string_view createSql) {
  auto impl = std::make_unique<Impl>();
  impl->label = std::move(label);
  impl->path = ":memory:";
  impl->OpenMemory(createSql);
  return std::unique_ptr<SqliteFile>(new SqliteFile(std::move(impl)));
}

std::unique_ptr<SqliteFile> SqliteFile::Open(std::string label, const std::string& path, std::string_view createSql,
                                             const std::vector<TableShape>& shape) {
  auto impl = std::make_unique<Impl>();
  impl->label = std::move(label);
  impl->path = path;
  Impl& f = *impl;
  auto result = [&] { return std::unique_ptr<SqliteFile>(new SqliteFile(std::move(impl))); };
  auto inMemory = [&](const std::string& problem) {
    Log(f.label + ": " + problem + "; nothing will be saved this run");
    f.OpenMemory(createSql);
    return result();
  };

  if (path.empty()) return inMemory("no file path given");
  std::error_code ec;
  fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return inMemory("cannot create folder " + folder.string() + " (" + ec.message() + ")");
  }

  fs::file_status status = fs::status(path, ec);
  bool existed = fs::exists(status);
  Attempt attempt;
  if (existed && !fs::is_regular_file(status)) {
    attempt = {Outcome::kDamaged, fs::is_directory(status) ? "a folder is in its place" : "not a regular file"};
  } else {
    attempt = f.TryOpen(createSql, shape, existed);
  }
  if (attempt.outcome == Outcome::kOk) {
    f.persistent = true;
    return result();
  }
  f.Close();
  if (attempt.outcome == Outcome::kUnavailable) return inMemory("cannot open " + path + " (" + attempt.reason + ")");

  std::string moveError;
  std::string aside = MoveAside(path, moveError);
  if (aside.empty()) {
    return inMemory(path + " is damaged (" + attempt.reason + ") and cannot be moved aside (" + moveError + ")");
  }
  Log(f.label + ": " + path + " is damaged (" + attempt.reason + "); moved aside to " + aside + "; starting fresh");
  attempt = f.TryOpen(createSql, shape, false);
  if (attempt.outcome != Outcome::kOk) {
    f.Close();
    return inMemory("cannot create a fresh " + path + " (" + attempt.reason + ")");
  }
  f.persistent = true;
  return result();
}

bool SqliteFile::Run(std::string_view sql, std::initializer_list<SqlParam> params, std::string_view doing) {
  return Query(sql, params, nullptr, doing);
}

bool SqliteFile::Query(std::string_view sql, std::initializer_list<SqlParam> params,
                       const std::function<void(const std::vector<SqlValue>&)>& row, std::string_view doing) {
  if (impl_->Exec(sql, params, row ? &row : nullptr)) return true;
  Log(impl_->label + ": could not " + std::string(doing) + " in " + impl_->path + " (" + impl_->lastError + ")");
  return false;
}

bool SqliteFile::persistent() const { return impl_->persistent; }
const std::string& SqliteFile::path() const { return impl_->path; }
const std::string& SqliteFile::label() const { return impl_->label; }

std::string MoveAside(const std::string& path, std::string& error) {
  const std::string base = path + ".damaged-" + LocalStamp();
  std::string target = base;
  for (int n = 2; Exists(target); ++n) {
    if (n > 999) {
      error = "too many files named " + base + "-N";
      return "";
    }
    target = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    error = ec.message();
    return "";
  }
  // The write-ahead log holds the damaged file's latest writes, and SQLite deletes a log it finds
  // beside a new file; moving it keeps what was saved.
  for (const char* sidecar : {"-wal", "-journal"}) {
    if (!Exists(path + sidecar)) continue;
    fs::rename(path + sidecar, target + sidecar, ec);
    if (ec) fs::remove(path + sidecar, ec);
  }
  fs::remove(path + "-shm", ec);
  return target;
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------------------

namespace {

using Value = std::variant<int, float, std::string>;

constexpr std::string_view kCreatePrefs =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL, value) WITHOUT ROWID";
constexpr std::string_view kUpsert = "INSERT OR REPLACE INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)";

std::string Quoted(const std::string& key) { return "'" + key + "'"; }

}  // namespace

struct PrefStore::Impl {
  std::unique_ptr<detail::SqliteFile> file;
  std::unordered_map<std::string, Value> cache;

  // Rows another program wrote badly are skipped, not deleted: the rest of the store stays usable and
  // the row is still in the file for whoever looks.
  void Load() {
    std::function<void(const std::vector<detail::SqlValue>&)> row = [&](const std::vector<detail::SqlValue>& r) {
      if (r.size() != 3 || !std::holds_alternative<std::string>(r[0]) || !std::holds_alternative<std::string>(r[1])) {
        Log(file->label() + ": ignoring a row without a text key and kind in " + file->path());
        return;
      }
      const std::string& key = std::get<std::string>(r[0]);
      const std::string& kind = std::get<std::string>(r[1]);
      const detail::SqlValue& v = r[2];
      auto skip = [&](const std::string& why) {
        Log(file->label() + ": ignoring key " + Quoted(key) + " in " + file->path() + " (" + why + ")");
      };
      if (kind == "int") {
        if (!std::holds_alternative<std::int64_t>(v)) return skip("int key without an integer value");
        std::int64_t i = std::get<std::int64_t>(v);
        if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max())
          return skip("int value " + std::to_string(i) + " out of range");
        cache[key] = static_cast<int>(i);
      } else if (kind == "float") {
        // SQLite stores NaN as NULL, so NULL is how a NaN comes back.
        if (std::holds_alternative<std::monostate>(v)) {
          cache[key] = std::numeric_limits<float>::quiet_NaN();
        } else if (std::holds_alternative<double>(v)) {
          cache[key] = static_cast<float>(std::get<double>(v));
        } else if (std::holds_alternative<std::int64_t>(v)) {
          cache[key] = static_cast<float>(std::get<std::int64_t>(v));
        } else {
          return skip("float key without a number value");
        }
      } else if (kind == "string") {
        if (!std::holds_alternative<std::string>(v)) return skip("string key without a text value");
        cache[key] = std::get<std::string>(v);
      } else {
        skip("unknown kind " + Quoted(kind));
      }
    };
    file->Query("SELECT key, kind, value FROM prefs", {}, row, "read the preferences");
  }

  void Put(const std::string& key, Value value, detail::SqlParam stored, std::string_view kind) {
    file->Run(kUpsert, {std::string_view(key), kind, stored}, "save key " + Quoted(key));
    // The cache takes the value even when the disk refused it, so the game behaves consistently
    // for the rest of the run.
    cache[key] = std::move(value);
  }
};

PrefStore::PrefStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PrefStore::~PrefStore() = default;

std::unique_ptr<PrefStore> PrefStore::Open(const std::string& path) {
  auto impl = std::make_unique<Impl>();
  impl->file = detail::SqliteFile::Open("Preferences", path, kCreatePrefs, {{"prefs", {"key", "kind", "value"}}});
  impl->Load();
  return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

std::unique_ptr<PrefStore> PrefStore::InMemory() {
  auto impl = std::make_unique<Impl>();
  impl->file = detail::SqliteFile::OpenInMemory("Preferences", kCreatePrefs);
  return std::unique_ptr<PrefStore>(new PrefStore(std::move(impl)));
}

int PrefStore::GetInt(const std::string& key, int def) const {
  auto it = impl_->cache.find(key);
  return it != impl_->cache.end() && std::holds_alternative<int>(it->second) ? std::get<int>(it->second) : def;
}

float PrefStore::GetFloat(const std::string& key, float def) const {
  auto it = impl_->cache.find(key);
  return it != impl_->cache.end() && std::holds_alternative<float>(it->second) ? std::get<float>(it->second) : def;
}

std::string PrefStore::GetString(const std::string& key, std::string def) const {
  auto it = impl_->cache.find(key);
  return it != impl_->cache.end() && std::holds_alternative<std::string>(it->second) ? std::get<std::string>(it->second)
                                                                                      : def;
}

bool PrefStore::HasKey(const std::string& key) const { return impl_->cache.count(key) > 0; }

void PrefStore::SetInt(const std::string& key, int value) {
  impl_->Put(key, value, static_cast<std::int64_t>(value), "int");
}

void PrefStore::SetFloat(const std::string& key, float value) {
  detail::SqlParam stored = std::isnan(value) ? detail::SqlParam{} : detail::SqlParam{static_cast<double>(value)};
  impl_->Put(key, value, stored, "float");
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
  impl_->Put(key, value, std::string_view(value), "string");
}

void PrefStore::DeleteKey(const std::string& key) {
  impl_->file->Run("DELETE FROM prefs WHERE key = ?1", {std::string_view(key)}, "delete key " + Quoted(key));
  impl_->cache.erase(key);
}

void PrefStore::DeleteAll() {
  impl_->file->Run("DELETE FROM prefs", {}, "delete all keys");
  impl_->cache.clear();
}

void PrefStore::Flush() {
  // Commits already survive a killed process; folding the write-ahead log into the file also
  // makes them survive the power going, as a phone's system may do soon after a background.
  impl_->file->Run("PRAGMA wal_checkpoint(PASSIVE)", {}, "flush the preferences");
}

bool PrefStore::persistent() const { return impl_->file->persistent(); }
const std::string& PrefStore::path() const { return impl_->file->path(); }

namespace {
std::unique_ptr<PrefStore>& Current() {
  static std::unique_ptr<PrefStore> store;
  return store;
}
}  // namespace

PrefStore& Prefs() {
  auto& store = Current();
  if (!store) store = PrefStore::InMemory();
  return *store;
}

void SetPrefs(std::unique_ptr<PrefStore> store) { Current() = std::move(store); }

}  // namespace sp
