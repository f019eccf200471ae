/*
 * Checks that a typed key-value store keeps its values on disk and copes with whatever it finds
 * there. Most tests write through one store, let it close, then open the same path again, so the
 * values read back must have come from the file. The failure tests first damage, lock or block
 * that file, then check three things together: the values the store answers with, the files left
 * in the folder and the captured log lines. Raw SQLite calls and a forked child produce states the
 * store's own interface would not leave behind. The last test goes through the process-wide store,
 * which it has to reset itself.
 */
#include "platform/prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>

#include "platform/log.h"
#include "tests/platform/file_size_limit.h"

namespace fs = std::filesystem;
using sp::PrefStore;

namespace {

// Gives a test its own folder. Tests declare it before any store, so destruction in reverse order
// closes the store first and removes the folder afterwards.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp overwrites the X's in place, so it needs a writable buffer rather than a literal.
    std::string tmpl = (fs::temp_directory_path() / "sp-prefs-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // The error_code overload reports a failed removal here instead of throwing out of a
    // destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A file that does not exist reads as an empty string, which the write-ahead log comparisons rely
// on.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string RandomBytes(size_t n) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Runs `fn` in a child that ends with _exit, as a killed game would: no destructors, nothing closed.
void InChildThenDie(const std::function<void()>& fn) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Keep test expectations out of fn: a failure would be recorded in the child's copy of the
    // test state and lost at _exit. Skipping destructors also keeps the child from deleting the
    // parent's TempDir.
    fn();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  // A child killed by a signal has no exit status, so WIFEXITED must be checked before
  // WEXITSTATUS. A failed ASSERT leaves this helper but not the test that called it.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void RunSql(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
  // SQLite allocates the message, so it must be released with sqlite3_free, which accepts null
  // when there was no error.
  sqlite3_free(err);
  sqlite3_close(db);
}

// Lists what was moved aside, files and folders alike. The -wal and -shm companions are left out
// so that the count equals the number of stores set aside.
std::vector<fs::path> SetAside(const fs::path& dir) {
  std::vector<fs::path> found;
  for (auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    bool sidecar = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.find(".damaged-") != std::string::npos && !sidecar) found.push_back(e.path());
  }
  return found;
}

}  // namespace

TEST(PrefStore, ValuesOfEachTypeSurviveReopen) {
  TempDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  // If keys were pasted into the SQL text, the quote would end the literal and the rest would run
  // as a statement; the key has to be bound as a value.
  const std::string hostileKey = "x'); DROP TABLE prefs; --";
  {
    auto store = PrefStore::Open(path);
    ASSERT_TRUE(store->persistent());
    store->SetInt("CurrentCoinAmount", 1234);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetFloat("Ellamood", 0.1f);
    store->SetFloat("inf", std::numeric_limits<float>::infinity());
    // SQLite turns a bound NaN into NULL, so this value does not come back by itself the way
    // infinity does.
    store->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    store->SetString("name", "Zoë \"the\" 'great'");
    store->SetString("empty", "");
    store->SetString(hostileKey, "still here");
  }
  auto store = PrefStore::Open(path);
  EXPECT_EQ(store->GetInt("CurrentCoinAmount"), 1234);
  EXPECT_EQ(store->GetInt("min"), INT_MIN);
  EXPECT_EQ(store->GetInt("max"), INT_MAX);
  // Exact comparison is right here: a float widened to double and narrowed again is unchanged.
  EXPECT_EQ(store->GetFloat("Ellamood"), 0.1f);
  EXPECT_EQ(store->GetFloat("inf"), std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isnan(store->GetFloat("nan")));
  EXPECT_EQ(store->GetString("name"), "Zoë \"the\" 'great'");
  EXPECT_TRUE(store->HasKey("empty"));
  // The default differs from the stored value, so an empty string cannot be mistaken for a missing
  // key.
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString(hostileKey), "still here");
  EXPECT_FALSE(store->HasKey("never set"));
  EXPECT_EQ(store->GetInt("never set", -5), -5);
}

TEST(PrefStore, AKeyHoldsOneTypeAtATime) {
  TempDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  {
    auto store = PrefStore::Open(path);
    store->SetInt("isAcOn", 1);
    store->SetFloat("volume", 0.5f);
    store->SetString("ConsentSet", "yes");
    store->SetInt("changes", 3);
    store->SetString("changes", "three");  // another type replaces the value
  }
  auto store = PrefStore::Open(path);
  // A getter of the wrong type returns the caller's default and does not convert. The defaults are
  // picked to show it: converting the stored 1 would give 1.0 or "1", not -1 or "d".
  EXPECT_EQ(store->GetFloat("isAcOn", -1), -1);
  EXPECT_EQ(store->GetString("isAcOn", "d"), "d");
  EXPECT_EQ(store->GetInt("volume", -1), -1);
  EXPECT_EQ(store->GetString("volume", "d"), "d");
  EXPECT_EQ(store->GetInt("ConsentSet", -1), -1);
  EXPECT_EQ(store->GetFloat("ConsentSet", -1), -1);
  EXPECT_EQ(store->GetInt("changes", -1), -1);
  EXPECT_EQ(store->GetString("changes"), "three");
  EXPECT_TRUE(store->HasKey("isAcOn"));
}

TEST(PrefStore, OverwritesAndDeletesAreKept) {
  TempDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  {
    auto store = PrefStore::Open(path);
    store->SetInt("coins", 1);
    store->SetInt("coins", 2);
    store->SetInt("gone", 1);
    store->DeleteKey("gone");
    // Deleting a key that does not exist must do nothing, and must not disturb the other changes.
    store->DeleteKey("never there");
  }
  {
    auto store = PrefStore::Open(path);
    EXPECT_EQ(store->GetInt("coins"), 2);
    EXPECT_FALSE(store->HasKey("gone"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("coins"));
    // Written after DeleteAll in the same run, so the file must end up with the two changes in
    // that order; the other way round would lose this key.
    store->SetInt("after", 9);
  }
  auto store = PrefStore::Open(path);
  EXPECT_FALSE(store->HasKey("coins"));
  EXPECT_EQ(store->GetInt("after"), 9);
}

TEST(PrefStore, WriteSurvivesAKillRightAfterTheCall) {
  TempDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  InChildThenDie([&] {
    // release() gives up ownership on purpose. A unique_ptr would destroy the store when the
    // lambda returns, closing the file before _exit is reached.
    PrefStore* store = PrefStore::Open(path).release();
    store->SetInt("CurrentCoinAmount", 77);
    store->SetString("Consent", "given");
  });
  // The child never closed the file, so the writes are still in the write-ahead log: this is the
  // state a kill leaves behind.
  ASSERT_TRUE(fs::exists(path + "-wal"));
  auto store = PrefStore::Open(path);
  EXPECT_EQ(store->GetInt("CurrentCoinAmount"), 77);
  EXPECT_EQ(store->GetString("Consent"), "given");
}

// Each case leaves something at the store's path; opening must start a working store, keep the old
// thing aside untouched, and say so in one log line.
TEST(PrefStore, DamagedFilesAreSetAsideAndTheStoreStartsFresh) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // nullptr: the file is fine and must be used as it is
  };
  const Case cases[] = {
      {"random bytes", [](const fs::path& p) { WriteBytes(p, RandomBytes(8192)); }, "file is not a database"},
      {"truncated real store",
       [](const fs::path& p) {
         {
           // The inner block closes this store before the file is cut, so its rows are in the main
           // file. 400 values of 200 characters make at least 80,000 bytes, enough that half the
           // file loses real data. The header at the start survives, hence "malformed" and not
           // "file is not a database".
           auto store = PrefStore::Open(p.string());
           for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
         }
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       },
       "malformed"},
      {"empty file", [](const fs::path& p) { WriteBytes(p, ""); }, nullptr},
      {"another program's database",
       [](const fs::path& p) {
         RunSql(p, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
       },
       "unexpected layout: holds table scores"},
      {"prefs table of another shape",
       [](const fs::path& p) {
         RunSql(p, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a', '1')");
       },
       "unexpected layout: table prefs has columns key, value"},
      {"a folder in its place",
       [](const fs::path& p) {
         fs::create_directory(p);
         WriteBytes(p / "inside.txt", "keep me");
       },
       "a folder is in its place"},
      // The latest writes are in the write-ahead log, which must go aside with the file.
      {"truncated store with an unfinished log",
       [](const fs::path& p) {
         {
           auto store = PrefStore::Open(p.string());
           for (int i = 0; i < 400; ++i) store->SetString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
         }
         // Leaves the ghost row in the write-ahead log alone. If that log stayed behind under the
         // old name, SQLite could try to replay it into the fresh file.
         InChildThenDie([&] { PrefStore::Open(p.string()).release()->SetInt("ghost", 1); });
         fs::resize_file(p, fs::file_size(p) / 2 + 100);
       },
       "malformed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path path = dir.path / "prefs.db";
    c.make(path);
    const bool wasFolder = fs::is_directory(path);
    // The contents are taken before opening, since afterwards the path holds the new store.
    const std::string original = wasFolder ? ReadBytes(path / "inside.txt") : ReadBytes(path);
    const std::string originalLog = ReadBytes(path.string() + "-wal");

    // Capturing starts after make, which opens stores of its own, so the lines counted below come
    // from opening the damaged file and reopening the fresh one.
    sp::LogCapture log;
    {
      auto store = PrefStore::Open(path.string());
      EXPECT_TRUE(store->persistent());
      EXPECT_FALSE(store->HasKey("ghost"));
      store->SetInt("fresh", 5);
    }
    EXPECT_EQ(PrefStore::Open(path.string())->GetInt("fresh"), 5);

    std::vector<fs::path> aside = SetAside(dir.path);
    // An empty file is a valid, empty SQLite database, so it is used in place and nothing is
    // reported.
    if (!c.reason) {
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(log.Count("damaged"), 0);
      continue;
    }
    ASSERT_EQ(aside.size(), 1u);
    // Compared as a flag: a failure should not print kilobytes of binary.
    EXPECT_TRUE((wasFolder ? ReadBytes(aside[0] / "inside.txt") : ReadBytes(aside[0])) == original);
    // Cases without a log compare an empty string with an empty string; the unfinished log must
    // have moved along under the new name.
    EXPECT_TRUE(ReadBytes(aside[0].string() + "-wal") == originalLog);
    ASSERT_EQ(log.Count("damaged"), 1) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_TRUE(log.Contains("Preferences: " + path.string() + " is damaged (")) << log.lines()[0];
    EXPECT_TRUE(log.Contains(c.reason)) << log.lines()[0];
    EXPECT_TRUE(log.Contains("; moved aside to " + aside[0].string() + "; starting fresh")) << log.lines()[0];
  }
}

TEST(PrefStore, DamageTwiceKeepsBothOldFiles) {
  TempDir dir;
  const fs::path path = dir.path / "prefs.db";
  WriteBytes(path, "first damaged file");
  PrefStore::Open(path.string());
  // Replaces the fresh store made by the first recovery, so a second recovery runs in the same
  // folder. Its new name must differ from the first, or one old file would overwrite the other.
  WriteBytes(path, "second damaged file");
  PrefStore::Open(path.string());
  std::vector<std::string> kept;
  for (const fs::path& p : SetAside(dir.path)) kept.push_back(ReadBytes(p));
  // Directory order is unspecified, so the contents are sorted before comparing.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, (std::vector<std::string>{"first damaged file", "second damaged file"}));
}

TEST(PrefStore, UnusableFolderFallsBackToMemory) {
  TempDir dir;
  WriteBytes(dir.path / "plain-file", "not a folder");
  // The parent of the path is a regular file, so creating the folder fails even for root, whom
  // missing permissions would not stop.
  const std::string path = (dir.path / "plain-file" / "prefs.db").string();
  sp::LogCapture log;
  auto store = PrefStore::Open(path);
  EXPECT_FALSE(store->persistent());
  EXPECT_TRUE(log.Contains("Preferences: cannot create folder " + (dir.path / "plain-file").string()));
  EXPECT_TRUE(log.Contains("nothing will be saved this run"));
  // Without a file the store still answers from memory, so callers need no special case.
  store->SetInt("coins", 3);
  EXPECT_EQ(store->GetInt("coins"), 3);
  EXPECT_EQ(ReadBytes(dir.path / "plain-file"), "not a folder");
}

// A lock says nothing about the file: setting a good store aside for it would hide the child's progress.
TEST(PrefStore, StoreLockedByAnotherProgramIsLeftInPlace) {
  TempDir dir;
  const fs::path path = dir.path / "prefs.db";
  PrefStore::Open(path.string())->SetInt("coins", 8);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  // Both parts are needed: in write-ahead log mode BEGIN EXCLUSIVE alone still lets other
  // connections read, while the exclusive locking mode shuts them out.
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
            SQLITE_OK);
  {
    sp::LogCapture log;
    auto store = PrefStore::Open(path.string());
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(log.Contains("Preferences: cannot open " + path.string() + " (database is locked)"));
    EXPECT_EQ(log.Count("damaged"), 0);
  }
  // Closing rolls back the open transaction and drops the lock, so the last line can open the
  // store normally.
  sqlite3_close(other);
  EXPECT_TRUE(SetAside(dir.path).empty());
  EXPECT_EQ(PrefStore::Open(path.string())->GetInt("coins"), 8);
}

// A disk with no room left is no damage: the child's coins stay where they are, the game goes on
// with them, and what it changes meanwhile reaches the file once there is room again.
TEST(PrefStore, AFullDiskKeepsTheStoreAndSavesTheChangesOnceThereIsRoom) {
  for (bool fullAtStart : {true, false}) {
    SCOPED_TRACE(fullAtStart ? "full when the game starts" : "full during the run");
    TempDir dir;
    const std::string path = (dir.path / "prefs.db").string();
    {
      auto store = PrefStore::Open(path);
      store->SetInt("CurrentCoinAmount", 350);
      store->SetInt("ClosetDoor", 1);
    }
    sp::LogCapture log;
    // Declared outside the block so that the store outlives the limit and has to recover without
    // being reopened.
    std::unique_ptr<PrefStore> store;
    {
      // The optional lets the limit begin before or after opening, depending on the pass, and end
      // with the block in both.
      std::optional<FileSizeLimit> full;
      if (fullAtStart) full.emplace(16);
      store = PrefStore::Open(path);
      if (!fullAtStart) full.emplace(16);
      // Unlike a locked store, this one still counts as persistent: its changes are waiting, not
      // given up.
      EXPECT_TRUE(store->persistent());
      EXPECT_EQ(store->GetInt("CurrentCoinAmount"), 350);
      store->SetInt("CurrentCoinAmount", 340);
      store->SetFloat("Ellamood", 0.5f);
      // A deletion has to be remembered as well as the new values, or the key would return from
      // the file later.
      store->DeleteKey("ClosetDoor");
      store->Flush();
      EXPECT_EQ(store->GetInt("CurrentCoinAmount"), 340);
      EXPECT_FALSE(store->HasKey("ClosetDoor"));
      EXPECT_EQ(log.Count("Preferences: cannot"), 1) << "said once, not at every change";
      EXPECT_TRUE(log.Contains("disk I/O error")) << "names what the disk said";
      // A second store reads what the file really holds. It is opened after the log count above,
      // so a line of its own cannot upset that count.
      EXPECT_EQ(PrefStore::Open(path)->GetInt("CurrentCoinAmount"), 350) << "nothing reached the file yet";
    }
    EXPECT_TRUE(SetAside(dir.path).empty());
    EXPECT_EQ(log.Count("damaged"), 0);

    // This one change is what makes the store try again; the waiting 340, 0.5 and deletion must go
    // out with it.
    store->SetInt("FirstTime", 1);
    EXPECT_TRUE(log.Contains("Preferences: " + path + " can be written again"));
    store.reset();
    auto again = PrefStore::Open(path);
    EXPECT_EQ(again->GetInt("CurrentCoinAmount"), 340);
    EXPECT_EQ(again->GetFloat("Ellamood"), 0.5f);
    EXPECT_FALSE(again->HasKey("ClosetDoor"));
    EXPECT_EQ(again->GetInt("FirstTime"), 1);
  }
}

TEST(PrefStore, BadRowsAreSkippedAndTheRestLoads) {
  TempDir dir;
  const fs::path path = dir.path / "prefs.db";
  PrefStore::Open(path.string())->SetInt("coins", 5);
  // One row for each way to be unreadable: 1099511627776 is 2 to the power 40, far above INT_MAX
  // (2147483647); 'colour' is no known type; 'happy' is text where a float belongs.
  RunSql(path,
         "INSERT INTO prefs VALUES('huge', 'int', 1099511627776);"
         "INSERT INTO prefs VALUES('colour', 'colour', 'red');"
         "INSERT INTO prefs VALUES('mood', 'float', 'happy');");
  sp::LogCapture log;
  auto store = PrefStore::Open(path.string());
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->GetInt("coins"), 5);
  EXPECT_FALSE(store->HasKey("huge"));
  EXPECT_EQ(store->GetFloat("mood", -1), -1);
  EXPECT_EQ(log.Count("Preferences: ignoring key '"), 3);
  EXPECT_TRUE(log.Contains("'huge' in " + path.string() + " (int value 1099511627776 out of range)"));
  // A bad row costs that key alone; the file is not treated as damaged.
  EXPECT_TRUE(SetAside(dir.path).empty());
}

TEST(PlayerPrefs, ForwardsToTheInstalledStore) {
  TempDir dir;
  const std::string path = (dir.path / "prefs.db").string();
  // The installed store is shared by the whole process, so anything an earlier test left is
  // dropped first.
  sp::SetPrefs(nullptr);
  sp::PlayerPrefs::SetInt("scratch", 1);  // an in-memory store answers before one is installed
  EXPECT_EQ(sp::PlayerPrefs::GetInt("scratch"), 1);

  sp::SetPrefs(PrefStore::Open(path));
  // Installing a store replaces the in-memory one, and its values are not carried over.
  EXPECT_FALSE(sp::PlayerPrefs::HasKey("scratch"));
  sp::PlayerPrefs::SetFloat("Ellamood", 0.75f);
  // Uninstalling before the end keeps the process-wide store from outliving the folder it writes
  // to. Prefs() must still answer afterwards, from an empty store.
  sp::SetPrefs(nullptr);
  EXPECT_FALSE(sp::Prefs().HasKey("Ellamood"));
  EXPECT_EQ(PrefStore::Open(path)->GetFloat("Ellamood"), 0.75f);
}
