/*
 * Exercises the local analytics log against real files in throwaway folders. The tests send events
 * through CustomEvent, then read them back with ReadAll, usually after opening the same path
 * again, so what they compare has been through the disk. They also put the log in trouble: a
 * process that ends without cleanup, a file that is not an analytics log, and a disk with no room.
 * In the last two cases the captured log lines are checked as well as the rows.
 */
#include "platform/analytics.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>

#include "platform/log.h"
#include "platform/prefs.h"
#include "tests/platform/file_size_limit.h"

namespace fs = std::filesystem;
using sp::AnalyticsRow;
using sp::LocalAnalyticsLog;

namespace {

// Owns a fresh folder for one test and deletes it with its contents at scope end. Declare it
// before any log opened inside it, so that the log is destroyed first.
struct LogDir {
  fs::path path;
  LogDir() {
    // mkdtemp overwrites the six X characters in place, so it needs a writable buffer that
    // outlives the call.
    std::string tmpl = (fs::temp_directory_path() / "sp-analytics-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~LogDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(LocalAnalyticsLog, EventsLandAsOneRowPerParameterAndSurviveReopen) {
  LogDir dir;
  // The test never creates "nested"; Open has to, or persistent() would not be true.
  const std::string path = (dir.path / "nested" / "analytics.db").string();
  {
    auto log = LocalAnalyticsLog::Open(path, false);
    EXPECT_TRUE(log->persistent());
    EXPECT_FALSE(log->initializeOnStartup());
    log->CustomEvent("MainMenu", {{"RateUs", "RateUs Button Clicked"}});
    // Passed as b then a, but expected back as rows 2 (a) and 3 (b): parameters of one event are
    // stored in name order.
    log->CustomEvent("GamePlay", {{"b", ""}, {"a", "it's \"quoted\""}});
    // An event without parameters still takes one row, with parameter and value blank.
    log->CustomEvent("Loading", {});
    log->Flush();
  }
  // The first log was destroyed with its block. Leaving out the second argument here must mean
  // true.
  auto log = LocalAnalyticsLog::Open(path);
  EXPECT_TRUE(log->initializeOnStartup());
  std::vector<AnalyticsRow> rows = log->ReadAll();
  ASSERT_EQ(rows.size(), 4u);
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  for (AnalyticsRow& r : rows) {
    EXPECT_TRUE(std::regex_match(r.time, iso)) << r.time;
    // The time differs on each run, so it is blanked once its format is checked, and whole rows
    // can then be compared.
    r.time.clear();
  }
  EXPECT_EQ(rows, (std::vector<AnalyticsRow>{{1, "", "MainMenu", "RateUs", "RateUs Button Clicked"},
                                             {2, "", "GamePlay", "a", "it's \"quoted\""},
                                             {3, "", "GamePlay", "b", ""},
                                             {4, "", "Loading", "", ""}}));
}

TEST(LocalAnalyticsLog, EventSurvivesAKillRightAfterTheCall) {
  LogDir dir;
  const std::string path = (dir.path / "analytics.db").string();
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // release() keeps the destructor from running and _exit skips exit handlers, so nothing can
    // flush late: the row must have left the process by the time CustomEvent returns.
    LocalAnalyticsLog::Open(path).release()->CustomEvent("MainMenu", {{"FirstTimePlay", "First Time And New User"}});
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::vector<AnalyticsRow> rows = LocalAnalyticsLog::Open(path)->ReadAll();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].value, "First Time And New User");
}

TEST(LocalAnalyticsLog, DamagedOrForeignLogIsSetAsideAndLoggingGoesOn) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;
  };
  const Case cases[] = {
      {"garbage", [](const fs::path& p) { std::ofstream(p, std::ios::binary) << std::string(3000, '\x5a'); },
       "file is not a database"},
      // The two stores must never be confused, e.g. by a wrong --data-dir layout.
      {"the preference store", [](const fs::path& p) { sp::PrefStore::Open(p.string())->SetInt("coins", 40); },
       "unexpected layout: holds table prefs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogDir dir;
    const fs::path path = dir.path / "analytics.db";
    c.make(path);
    // Taken before Open touches the file, to prove later that the copy set aside is identical byte
    // for byte.
    const std::string original = Bytes(path);
    sp::LogCapture capture;
    auto log = LocalAnalyticsLog::Open(path.string());
    log->CustomEvent("Loading", {{"LoadingStart", "Loading Scene"}});
    EXPECT_TRUE(log->persistent());
    EXPECT_EQ(log->ReadAll().size(), 1u);

    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0];
    EXPECT_TRUE(line.starts_with("Analytics log: " + path.string() + " is damaged (")) << line;
    EXPECT_TRUE(capture.Contains(c.reason)) << line;
    const std::string marker = "moved aside to ";
    size_t at = line.find(marker);
    ASSERT_NE(at, std::string::npos) << line;
    // Cuts out the path between the marker and the next semicolon: "moved aside to X; more" gives
    // X.
    const std::string aside = line.substr(at + marker.size(), line.find(';', at) - at - marker.size());
    EXPECT_TRUE(Bytes(aside) == original);
  }
}

TEST(LocalAnalyticsLog, EventsTheFullDiskRefusedAreWrittenOnceThereIsRoom) {
  LogDir dir;
  const std::string path = (dir.path / "analytics.db").string();
  auto log = LocalAnalyticsLog::Open(path);
  log->CustomEvent("MainMenu", {{"PlayButtonClicked", "Play Button Clicked"}});
  sp::LogCapture lines;
  {
    // From here to the end of the block files cannot grow past 16 bytes, so the next two events
    // have to wait in memory.
    FileSizeLimit full(16);
    log->CustomEvent("GamePlay", {{"GameScene", "4. Bedroom Scene"}});
    log->CustomEvent("Loading", {{"LoadingStart", "Loading Scene"}});
    log->Flush();
    ASSERT_EQ(log->ReadAll().size(), 3u) << "the waiting events are still there to read";
  }
  // Two events and a Flush met the full disk, yet one message is allowed. "damaged" must not
  // appear: a refused write is no reason to set the file aside.
  EXPECT_EQ(lines.Count("Analytics log: cannot"), 1);
  EXPECT_EQ(lines.Count("damaged"), 0);
  // With the limit gone, this Flush writes the waiting events. The log is then closed, so the rows
  // below come from the file, still in the order they were sent.
  log->Flush();
  log.reset();
  std::vector<std::string> events;
  for (const AnalyticsRow& r : LocalAnalyticsLog::Open(path)->ReadAll()) {
    EXPECT_GT(r.id, 0);
    events.push_back(r.event + "/" + r.parameter + "=" + r.value);
  }
  EXPECT_EQ(events, (std::vector<std::string>{"MainMenu/PlayButtonClicked=Play Button Clicked",
                                              "GamePlay/GameScene=4. Bedroom Scene",
                                              "Loading/LoadingStart=Loading Scene"}));
}
