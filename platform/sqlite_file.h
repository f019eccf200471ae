#pragma once
// The SQLite file shared by the platform's stores (preferences, analytics log). Not for game code:
// it lives in the platform only so that SQLite itself stays out of every header.
//
// Only a file that fails its own checks (not a database, corrupt, a foreign layout) is damaged and
// moved aside. A full disk, a read-only folder or an I/O error says nothing about the file: it is
// kept, read as it is, and its writes wait (Write) until the disk takes them.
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
  // `createSql` and the names in `shape` must outlive the file (string literals do).
  // Never returns null; without a file that can at least be read it works in memory, with a log line.
  static std::unique_ptr<SqliteFile> Open(std::string label, const std::string& path, std::string_view createSql,
                                          const std::vector<TableShape>& shape);
  static std::unique_ptr<SqliteFile> OpenInMemory(std::string label, std::string_view createSql);
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Runs `statements` (calls of Run) as one transaction: all of it is kept or none. False when the
  // file cannot take it now; the caller keeps what it meant to write and offers it again later.
  // The first failure of a stretch is logged, with what the disk said, and so is the first success
  // after it.
  bool Write(const std::function<bool()>& statements);
  // Runs one statement with bound parameters; outside Write a failure is logged as
  // "<label>: could not <doing> in <path> (...)".
  bool Run(std::string_view sql, std::initializer_list<SqlParam> params, std::string_view doing);
  // Calls `row` for every result row; on failure logs like Run.
  bool Query(std::string_view sql, std::initializer_list<SqlParam> params,
             const std::function<void(const std::vector<SqlValue>&)>& row, std::string_view doing);

  // False when the file fell back to memory: nothing will be kept after exit.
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
