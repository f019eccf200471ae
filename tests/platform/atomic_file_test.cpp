/*
 * Checks the file helpers that saving relies on: replacing a file whole or not at all, clearing
 * temporary files left by dead processes, reading under a size limit, and moving a bad file out of
 * the way. The tests work on real files in a temporary folder and provoke real failures from the
 * system, such as a file size limit, missing permissions or a directory in the target's place.
 * After a failure they compare both the error text and what is left in the folder.
 */
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/wait.h>

#include "platform/log.h"
#include "tests/platform/file_size_limit.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "sp_atomic_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  // Deleting entries needs write permission on the folder, so it is restored first. The error_code
  // overloads keep a failed cleanup from throwing.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  static void Put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  static std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Sorted because a directory is listed in no particular order, and the tests compare whole
  // lists.
  std::vector<std::string> Names(const fs::path& where) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(where)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  static std::vector<uint8_t> B(const std::string& s) { return {s.begin(), s.end()}; }

  fs::path dir_;
};

TEST_F(AtomicFileTest, ReplacesTheFileAndLeavesNoTemporaryBehind) {
  const std::string path = Path("room.dat");
  Put(path, "old");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, B("new content"), &error)) << error;
  EXPECT_EQ(Get(path), "new content");
  // Empty data is a valid write: it must leave a file of zero length, not the previous content.
  ASSERT_TRUE(WriteFileAtomic(path, {}, &error)) << error;
  EXPECT_EQ(Get(path), "");
  EXPECT_EQ(Names(dir_), std::vector<std::string>{"room.dat"});
}

TEST_F(AtomicFileTest, AFailedWriteLeavesTheOldFileUntouched) {
  // One way for a write to fail. The text in says is the start of the expected error, up to the
  // folder's path; needsNonRoot marks a case that depends on permission bits, which do not stop
  // root.
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> setup;  // prepares the folder, returns the target
    const char* says;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool needsNonRoot = false;
  };
  auto oldFile = [](const fs::path& d) {
    Put((d / "room.dat").string(), "old");
    return (d / "room.dat").string();
  };
  const Case cases[] = {
      // A file size limit fails the write part-way, like a full disk, and binds root too.
      {"disk full mid-write", oldFile, "cannot write", 16},
      {"folder not writable",
       [&](const fs::path& d) {
         // The old file has to be written before the folder loses its write permission. Read and
         // execute stay, so the folder can still be listed.
         std::string path = oldFile(d);
         fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         return path;
       },
       "cannot create", RLIM_INFINITY, true},
      {"target is a folder",
       [](const fs::path& d) {
         // A file cannot be renamed over a directory, so the failure comes at the last step, after
         // the data was written. The file inside shows that the directory was left as it was.
         fs::create_directory(d / "room.dat");
         Put((d / "room.dat" / "inside").string(), "old");
         return (d / "room.dat").string();
       },
       "cannot replace"},
      {"folder missing", [](const fs::path& d) { return (d / "missing" / "room.dat").string(); }, "cannot create"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && ::geteuid() == 0) continue;  // root writes anywhere
    const fs::path d = dir_ / c.name;
    fs::create_directory(d);
    const std::string path = c.setup(d);
    // Listed after setup, so a leftover temporary file would show up as an extra name.
    const auto before = Names(d);
    std::string error;
    {
      // The limit applies to the whole process, so it is lifted as soon as the write returns.
      // 100000 bytes go far beyond the 16 allowed.
      std::optional<FileSizeLimit> limit;
      if (c.fileSizeLimit != RLIM_INFINITY) limit.emplace(c.fileSizeLimit);
      EXPECT_FALSE(WriteFileAtomic(path, std::vector<uint8_t>(100000, 'x'), &error));
    }
    // rfind with position 0 returns 0 exactly when the error starts with the given text. The
    // comparison stops at the folder, so it holds whether the message names the target or a
    // temporary file beside it.
    EXPECT_EQ(error.rfind(std::string(c.says) + " " + d.string(), 0), 0u) << error;
    fs::permissions(d, fs::perms::owner_all);
    EXPECT_EQ(Names(d), before) << "a temporary file was left behind";
    // For "folder missing" neither branch applies, as there was no target to preserve.
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(Get(path), "old");
    } else if (fs::is_directory(path)) {
      EXPECT_EQ(Get(path + "/inside"), "old");
    }
  }
}

// A save cut short by a kill leaves its temporary file; nothing else would ever remove it.
TEST_F(AtomicFileTest, UnfinishedWritesOfWritersThatAreGoneAreRemoved) {
  // Makes a process id that belongs to no running process: the child exits at once, and waitpid
  // reaps it so that not even a zombie keeps the id in use.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  // The parent of the test process is still running, so its id stands for a writer that is not
  // finished.
  const std::string dead = std::to_string(gone), alive = std::to_string(::getppid());
  const std::vector<std::string> removed = {"4. Bedroom Scene.dat.tmp-" + dead + "-0",
                                            "5. Playing Lounge Scene.dat.tmp-" + dead + "-17"};
  // Names that must survive: the id is alive, there is no id, the counter is not a number, or
  // nothing comes before ".tmp-".
  const std::vector<std::string> kept = {
      "4. Bedroom Scene.dat",
      "4. Bedroom Scene.dat.tmp-" + alive + "-3",  // its writer is still at it
      "notes.tmp-draft",
      "photo.png.tmp-" + dead + "-x",
      ".tmp-" + dead + "-0",
  };
  for (auto& n : removed) Put(Path(n), "part of a save");
  for (auto& n : kept) Put(Path(n), "keep");
  // The name fits the pattern and the process is gone, but it is a directory, and those are not
  // removed.
  fs::create_directory(Path("folder.tmp-" + dead + "-1"));

  LogCapture log;
  EXPECT_EQ(RemoveUnfinishedWrites(dir_.string()), 2);
  std::vector<std::string> expect = kept;
  expect.push_back("folder.tmp-" + dead + "-1");
  std::sort(expect.begin(), expect.end());
  EXPECT_EQ(Names(dir_), expect);
  EXPECT_EQ(log.Count("removed 2 unfinished temporary file(s)"), 1);
  // A second pass finds nothing more to remove, and a folder that does not exist counts as 0, not
  // as an error.
  EXPECT_EQ(RemoveUnfinishedWrites(dir_.string()), 0);
  EXPECT_EQ(RemoveUnfinishedWrites((dir_ / "missing").string()), 0);
}

TEST_F(AtomicFileTest, ReadFileRefusesWhatItCannotReturnWhole) {
  Put(Path("ten"), "0123456789");
  std::string error;
  // The limit is inclusive: ten bytes pass with a maximum of 10 and are refused below with 9.
  EXPECT_EQ(ReadFile(Path("ten"), 10, &error), B("0123456789")) << error;

  struct Case {
    std::string path;
    size_t max;
    std::string says;
  };
  const Case cases[] = {
      {Path("ten"), 9, Path("ten") + " is 10 bytes, more than the limit of 9"},
      {Path("none"), 100, "cannot open " + Path("none") + ": No such file or directory"},
      {dir_.string(), 100, dir_.string() + " is not a regular file"},
  };
  for (auto& c : cases) {
    // Cleared so that a message from the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(ReadFile(c.path, c.max, &error)) << c.path;
    EXPECT_EQ(error, c.says);
  }
}

TEST_F(AtomicFileTest, SetAsideKeepsTheFileUnderATimeStampedName) {
  // tm counts years from 1900 and months from 0, so month 2 is March and the stamp reads
  // 20240305-070809. mktime takes the fields as local time, so the name must use local time too.
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 2;
  tm.tm_mday = 5;
  tm.tm_hour = 7;
  tm.tm_min = 8;
  tm.tm_sec = 9;
  // A negative value lets mktime work out whether daylight saving applies, which keeps the hour at
  // 7 in any time zone.
  tm.tm_isdst = -1;
  const std::time_t when = std::mktime(&tm);
  const std::string path = Path("4. Bedroom Scene.dat");
  const std::string base = path + ".rejected-20240305-070809";

  // The same second three times: later ones get a counter instead of overwriting.
  for (const std::string& expected : {base, base + "-2", base + "-3"}) {
    // The content carries the expected name, so each round can tell its own file from those moved
    // earlier.
    Put(path, "bad " + expected);
    std::string moved, error;
    ASSERT_TRUE(SetAsideAt(path, when, &moved, &error)) << error;
    EXPECT_EQ(moved, expected);
    EXPECT_EQ(Get(moved), "bad " + expected);
    EXPECT_FALSE(fs::exists(path));
  }

  std::string moved, error;
  // The loop has already moved the file away, so there is nothing left to set aside and the call
  // must report it.
  EXPECT_FALSE(SetAside(path, &moved, &error));
  EXPECT_NE(error.find("cannot set aside " + path), std::string::npos) << error;
}

}  // namespace
}  // namespace sp
