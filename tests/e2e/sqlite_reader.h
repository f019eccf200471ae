#pragma once
// SQLite, read through the library the game itself uses (loaded at run time, so the tests need no
// extra link step): the preferences and the analytics log as the game left them.
#include <dlfcn.h>

#include <string>
#include <vector>


class Sqlite {
 public:
  Sqlite() {
    lib_ = dlopen("libsqlite3.so.0", RTLD_NOW);
    if (!lib_) lib_ = dlopen("libsqlite3.so", RTLD_NOW);
    if (!lib_) return;
    open_ = reinterpret_cast<OpenFn>(dlsym(lib_, "sqlite3_open_v2"));
    close_ = reinterpret_cast<CloseFn>(dlsym(lib_, "sqlite3_close"));
    prepare_ = reinterpret_cast<PrepareFn>(dlsym(lib_, "sqlite3_prepare_v2"));
    step_ = reinterpret_cast<StepFn>(dlsym(lib_, "sqlite3_step"));
    finalize_ = reinterpret_cast<FinalizeFn>(dlsym(lib_, "sqlite3_finalize"));
    columns_ = reinterpret_cast<ColumnCountFn>(dlsym(lib_, "sqlite3_column_count"));
    text_ = reinterpret_cast<ColumnTextFn>(dlsym(lib_, "sqlite3_column_text"));
    errmsg_ = reinterpret_cast<ErrMsgFn>(dlsym(lib_, "sqlite3_errmsg"));
  }
  ~Sqlite() {
    if (lib_) dlclose(lib_);
  }
  bool ok() const { return open_ && close_ && prepare_ && step_ && finalize_ && columns_ && text_ && errmsg_; }

  // Every row of the query as text columns (NULL reads as ""); error set when it cannot run.
  std::vector<std::vector<std::string>> Query(const std::string& file, const std::string& sql, std::string& error) {
    std::vector<std::vector<std::string>> rows;
    if (!ok()) {
      error = "libsqlite3 could not be loaded";
      return rows;
    }
    void* db = nullptr;
    if (open_(file.c_str(), &db, 0x00000001 /* SQLITE_OPEN_READONLY */, nullptr) != 0) {
      error = "cannot open " + file + (db ? std::string(": ") + errmsg_(db) : "");
      if (db) close_(db);
      return rows;
    }
    void* stmt = nullptr;
    if (prepare_(db, sql.c_str(), -1, &stmt, nullptr) != 0) {
      error = "cannot run '" + sql + "' on " + file + ": " + errmsg_(db);
      close_(db);
      return rows;
    }
    int rc;
    while ((rc = step_(stmt)) == 100 /* SQLITE_ROW */) {
      std::vector<std::string> row;
      for (int i = 0; i < columns_(stmt); ++i) {
        const unsigned char* t = text_(stmt, i);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "");
      }
      rows.push_back(row);
    }
    if (rc != 101 /* SQLITE_DONE */) error = "reading '" + sql + "' from " + file + " stopped: " + errmsg_(db);
    finalize_(stmt);
    close_(db);
    return rows;
  }

 private:
  using OpenFn = int (*)(const char*, void**, int, const char*);
  using CloseFn = int (*)(void*);
  using PrepareFn = int (*)(void*, const char*, int, void**, const char**);
  using StepFn = int (*)(void*);
  using FinalizeFn = int (*)(void*);
  using ColumnCountFn = int (*)(void*);
  using ColumnTextFn = const unsigned char* (*)(void*, int);
  using ErrMsgFn = const char* (*)(void*);
  void* lib_ = nullptr;
  OpenFn open_ = nullptr;
  CloseFn close_ = nullptr;
  PrepareFn prepare_ = nullptr;
  StepFn step_ = nullptr;
  FinalizeFn finalize_ = nullptr;
  ColumnCountFn columns_ = nullptr;
  ColumnTextFn text_ = nullptr;
  ErrMsgFn errmsg_ = nullptr;
};

// The integer stored under `key` in the preference store at `file`, or `def`.
inline int PrefInt(const std::string& file, const std::string& key, int def = -1) {
  Sqlite db;
  std::string error;
  for (auto& row : db.Query(file, "SELECT key, value FROM prefs WHERE kind = 'int'", error))
    if (row.size() == 2 && row[0] == key) return std::stoi(row[1]);
  return def;
}
