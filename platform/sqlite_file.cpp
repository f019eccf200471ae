#include "platform/sqlite_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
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

// Only a fault of the file itself justifies moving it aside. A full, read-only, busy or failing
// disk says nothing about the file, and setting a good store aside for it would hide the child's
// progress.
Outcome Classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
      return Outcome::kDamaged;
    default:
      return Outcome::kUnavailable;
  }
}

struct Attempt {
  Outcome outcome = Outcome::kOk;
  std::string reason;
};

// A path as an SQLite URI, which reads '%', '?' and '#' as its own.
std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
      uri += buf;
    } else {
      uri += c;
    }
  }
  return uri + query;
}

// SQLite's own words for a folder it may not write into name a file it tried, not the cause.
std::string WhyNotWritable(const std::string& path, const std::string& sqliteSays) {
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES))
    return "the folder is read-only: " + std::string(std::strerror(errno));
  return sqliteSays;
}

}  // namespace

struct SqliteFile::Impl {
  // File: read and written. ReadOnly: the file as it was found (or, with no file yet, an empty
  // store in memory) while the disk refuses writes; each Write tries the file again. Memory: no
  // file can be used this run; writes stay in memory and the file, if any, is left alone.
  enum class Mode { kFile, kReadOnly, kMemory };

  std::string label;
  std::string path;
  std::string_view createSql;
  std::vector<TableShape> shape;
  Mode mode = Mode::kMemory;
  sqlite3* db = nullptr;
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  int lastRc = SQLITE_OK;
  std::string lastError;
  bool inWrite = false;  // failures are the Write's to report
  bool failing = false;  // the last Write failed and said so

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
    // What the disk said is what a person can act on ("No space left on device").
    int kind = rc & 0xff;
    if (db && (kind == SQLITE_IOERR || kind == SQLITE_FULL || kind == SQLITE_CANTOPEN || kind == SQLITE_READONLY ||
               kind == SQLITE_PERM)) {
      if (int e = sqlite3_system_errno(db); e != 0) lastError += std::string(": ") + std::strerror(e);
    }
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

  Attempt Failed() const { return {Classify(lastRc), lastError}; }

  // Opens `path` and checks that it is a sound database of the expected layout. For writing, a new
  // or empty file gets the layout; for reading, the file is taken exactly as it is on disk. The
  // integrity check reads the whole file; a file that passed it this run is spared it.
  Attempt TryOpen(bool forWriting, bool checkIntegrity = true) {
    Close();
    int rc;
    if (forWriting) {
      rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    } else {
      // Reading a WAL database normally needs room for its index file; a file without a pending log
      // can be read as it stands, which works on a full or read-only disk.
      std::error_code ec;
      auto logSize = fs::file_size(path + "-wal", ec);
      bool pendingLog = !ec && logSize > 0;
      rc = sqlite3_open_v2(FileUri(path, pendingLog ? "?mode=ro" : "?immutable=1").c_str(), &db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    if (rc != SQLITE_OK) {
      Fail(rc, db ? sqlite3_errmsg(db) : "out of memory");
      return Failed();
    }
    sqlite3_busy_timeout(db, 500);

    // Nothing may be written before the file is known to be ours: a file set aside must keep its
    // original bytes. Closing would otherwise fold a leftover write-ahead log into it.
    // SQLite reads lazily, so this check is also where a non-database shows.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (checkIntegrity) {
      std::vector<std::string> problems;
      std::function<void(const std::vector<SqlValue>&)> collect = [&](const std::vector<SqlValue>& r) {
        if (!r.empty() && std::holds_alternative<std::string>(r[0])) problems.push_back(std::get<std::string>(r[0]));
      };
      if (!Exec("PRAGMA quick_check", {}, &collect)) return Failed();
      if (problems.size() != 1 || problems[0] != "ok") {
        return {Outcome::kDamaged, "failed its integrity check: " + (problems.empty() ? std::string("no answer")
                                                                                       : problems[0])};
      }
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
      return Failed();

    if (objects.empty()) {
      if (!forWriting) return OpenMemory() ? Attempt{} : Attempt{Outcome::kUnavailable, "no memory"};
      std::string sql(createSql);
      char* err = nullptr;
      rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
      if (rc != SQLITE_OK) {
        Fail(rc, err ? err : sqlite3_errmsg(db));
        sqlite3_free(err);
        return Failed();
      }
      return UseWal();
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
      if (!Exec("SELECT name FROM pragma_table_info(?1) ORDER BY cid", {table.name}, &listColumns)) return Failed();
      if (!std::equal(columns.begin(), columns.end(), table.columns.begin(), table.columns.end())) {
        std::string have;
        for (auto& c : columns) have += (have.empty() ? "" : ", ") + c;
        return {Outcome::kDamaged, "unexpected layout: table " + std::string(table.name) + " has columns " + have};
      }
    }
    return forWriting ? UseWal() : Attempt{};
  }

  // WAL with synchronous=NORMAL survives a killed process and keeps each commit cheap.
  Attempt UseWal() {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (!Exec("PRAGMA journal_mode=WAL", {}, nullptr) || !Exec("PRAGMA synchronous=NORMAL", {}, nullptr))
      return Failed();
    return {};
  }

  bool OpenMemory() {
    Close();
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
      Log(label + ": cannot even open an in-memory database; nothing will be kept");
      Close();
      return false;
    }
    std::string sql(createSql);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    return true;
  }

  void UseMemory(const std::string& problem) {
    Log(label + ": " + problem + "; nothing will be saved this run");
    mode = Mode::kMemory;
    OpenMemory();
  }

  // The disk refused the file for writing: read what is there (nothing, when there is no file
  // yet) and let the writes wait. False when even that is impossible, or the file proves damaged.
  Attempt ReadWhatIsThere(bool existed, const std::string& whyNotWritable) {
    if (existed) {
      Attempt read = TryOpen(false);
      if (read.outcome != Outcome::kOk) return read;
    } else if (!OpenMemory()) {
      return {Outcome::kUnavailable, "no memory"};
    }
    mode = Mode::kReadOnly;
    Log(label + ": cannot write to " + path + " (" + whyNotWritable + "); " +
        (existed ? "reading it as it is; " : "") + "changes are kept in memory and saved when it can be written");
    failing = true;
    return {};
  }

  bool WriteFailed() {
    if (!failing) {
      Log(label + ": cannot save to " + path + " (" + lastError + "); keeping the changes in memory and trying again");
    }
    failing = true;
    return false;
  }
};

SqliteFile::SqliteFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SqliteFile::~SqliteFile() = default;

std::unique_ptr<SqliteFile> SqliteFile::OpenInMemory(std::string label, std::string_view createSql) {
  auto impl = std::make_unique<Impl>();
  impl->label = std::move(label);
  impl->path = ":memory:";
  impl->createSql = createSql;
  impl->OpenMemory();
  return std::unique_ptr<SqliteFile>(new SqliteFile(std::move(impl)));
}

std::unique_ptr<SqliteFile> SqliteFile::Open(std::string label, const std::string& path, std::string_view createSql,
                                             const std::vector<TableShape>& shape) {
  auto impl = std::make_unique<Impl>();
  impl->label = std::move(label);
  impl->path = path;
  impl->createSql = createSql;
  impl->shape = shape;
  Impl& f = *impl;
  auto result = [&] { return std::unique_ptr<SqliteFile>(new SqliteFile(std::move(impl))); };
  auto inMemory = [&](const std::string& problem) {
    f.UseMemory(problem);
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
    attempt = f.TryOpen(true);
  }
  if (attempt.outcome == Outcome::kOk) {
    f.mode = Impl::Mode::kFile;
    return result();
  }
  // A lock is another program at work on the file: reading under it could see a half-done change.
  if (attempt.outcome == Outcome::kUnavailable && (f.lastRc & 0xff) != SQLITE_BUSY &&
      (f.lastRc & 0xff) != SQLITE_LOCKED) {
    std::string why = WhyNotWritable(path, attempt.reason);
    attempt = f.ReadWhatIsThere(existed, why);
    if (attempt.outcome == Outcome::kOk) return result();
    if (attempt.outcome == Outcome::kUnavailable)
      return inMemory("cannot read " + path + " (" + why + "); it is left as it is");
  }
  f.Close();
  if (attempt.outcome == Outcome::kUnavailable) return inMemory("cannot open " + path + " (" + attempt.reason + ")");

  std::string moveError;
  std::string aside = MoveAside(path, moveError);
  if (aside.empty()) {
    return inMemory(path + " is damaged (" + attempt.reason + ") and cannot be moved aside (" + moveError + ")");
  }
  Log(f.label + ": " + path + " is damaged (" + attempt.reason + "); moved aside to " + aside + "; starting fresh");
  attempt = f.TryOpen(true);
  if (attempt.outcome == Outcome::kOk) {
    f.mode = Impl::Mode::kFile;
    return result();
  }
  std::string why = attempt.reason;
  if (f.ReadWhatIsThere(false, why).outcome == Outcome::kOk) return result();
  return inMemory("cannot create a fresh " + path + " (" + why + ")");
}

bool SqliteFile::Write(const std::function<bool()>& statements) {
  Impl& f = *impl_;
  if (f.mode == Impl::Mode::kReadOnly) {
    // The writes that wait are changes to what was read; the file must still be ours to take them.
    if (f.TryOpen(true, false).outcome != Outcome::kOk) {
      std::string why = f.lastError;
      bool existed = Exists(f.path);
      if (existed) f.TryOpen(false, false);
      else f.OpenMemory();
      f.lastError = why;
      return f.WriteFailed();
    }
    f.mode = Impl::Mode::kFile;
  }
  f.inWrite = true;
  bool ok = f.Exec("BEGIN IMMEDIATE", {}, nullptr) && statements() && f.Exec("COMMIT", {}, nullptr);
  f.inWrite = false;
  if (!ok) {
    std::string why = f.lastError;
    // Some failures (a full disk among them) end the transaction by themselves.
    if (f.db && !sqlite3_get_autocommit(f.db)) f.Exec("ROLLBACK", {}, nullptr);
    f.lastError = why;
    return f.WriteFailed();
  }
  if (f.failing) Log(f.label + ": " + f.path + " can be written again; the changes that waited are saved");
  f.failing = false;
  return true;
}

bool SqliteFile::Run(std::string_view sql, std::initializer_list<SqlParam> params, std::string_view doing) {
  return Query(sql, params, nullptr, doing);
}

bool SqliteFile::Query(std::string_view sql, std::initializer_list<SqlParam> params,
                       const std::function<void(const std::vector<SqlValue>&)>& row, std::string_view doing) {
  if (impl_->Exec(sql, params, row ? &row : nullptr)) return true;
  if (!impl_->inWrite)
    Log(impl_->label + ": could not " + std::string(doing) + " in " + impl_->path + " (" + impl_->lastError + ")");
  return false;
}

bool SqliteFile::persistent() const { return impl_->mode != Impl::Mode::kMemory; }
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
}  // namespace sp
