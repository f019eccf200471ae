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
// line and the store starts fresh. A full disk, a read-only folder or an I/O error is no damage: the
// file is kept and read as it is, what cannot be written waits in memory and is written with the
// next change or Flush once the disk takes it again (sqlite_file.h). When no file can be read at
// all the store lives in memory for the run and leaves the file alone.
// Not thread-safe: the game calls it from its main loop only.
#include <memory>
#include <string>

namespace sp {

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
  // Writes what waited for the disk, and makes everything set so far as durable as the disk
  // allows; the app calls it before it may go away.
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

}  // namespace sp
