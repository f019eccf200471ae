/*
 * Checks how a report made through AnalyticsReporter reaches whatever service sp::SetAnalytics has
 * installed: the scene becomes the event name, the game or advert event becomes the key of a
 * single parameter, and the text becomes its value. The fixture installs a recorder before a test
 * and removes it afterwards, because the service is shared by the whole process. The tests then
 * compare what was recorded, and what was logged, with tables of expected results. The last test
 * swaps the recorder for a real log file and reads the row back.
 */
#include "ads_analytics/analytics_reporter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/analytics.h"
#include "platform/log.h"

namespace {

// Records every call in order, so a test sees both the wire shape and that a flush follows each event.
class RecordingService : public sp::AnalyticsService {
 public:
  // Picks which startup line a report with a text writes to the log: "Initialize on Startup" when
  // true, "Not Initialize on Startup" when false. The event is sent either way.
  bool startup = true;
  bool throws = false;
  std::vector<std::string> calls;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> events;

  bool initializeOnStartup() const override { return startup; }
  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override {
    // Throws before anything is recorded, so a failed send leaves neither a call nor an event
    // behind.
    if (throws) throw std::runtime_error("sdk exploded");
    calls.push_back("event");
    events.emplace_back(name, parameters);
  }
  void Flush() override { calls.push_back("flush"); }
};

class AnalyticsReporterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto service = std::make_unique<RecordingService>();
    // Taken before the move, since `service` is null afterwards and the test still has to read
    // what the recorder collects.
    recorder = service.get();
    sp::SetAnalytics(std::move(service));
  }
  void TearDown() override { sp::SetAnalytics(nullptr); }
  RecordingService* recorder = nullptr;
};

using Params = std::map<std::string, std::string>;

}  // namespace

TEST_F(AnalyticsReporterTest, SendsOneEventWithOneParameterThenFlushes) {
  struct Case {
    const char* name;
    bool startup;
    std::function<void()> report;
    std::string event;
    Params params;
    // An empty optional means that the report must log nothing at all, as with the two-argument
    // form, which also fills in "None" as the value.
    std::optional<std::string> logLine;
  };
  const Case cases[] = {
      {"game event", true,
       [] {
         AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::RateUs,
                                        "RateUs Button Clicked");
       },
       "MainMenu", {{"RateUs", "RateUs Button Clicked"}}, "Initialize on Startup"},
      {"advert event", true,
       [] {
         AnalyticsReporter::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Interstitial,
                                           "Interstitial Ad Shown");
       },
       "Loading", {{"Interstitial", "Interstitial Ad Shown"}}, "Initialize on Startup"},
      {"service not started with the app", false,
       [] { AnalyticsReporter::EventReportAds(analyticsScenes::MiniGame, analyticsAdsEvents::RewardGiven, "x"); },
       "MiniGame", {{"RewardGiven", "x"}}, "Not Initialize on Startup"},
      {"empty text stays empty", true,
       [] { AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::CoinCalculated, ""); },
       "GamePlay", {{"CoinCalculated", ""}}, "Initialize on Startup"},
      {"two-argument form", true,
       [] { AnalyticsReporter::EventReport(analyticsScenes::LevelsSelection, analyticsGameEvents::GameScene); },
       "LevelsSelection", {{"GameScene", "None"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One recorder serves all the cases, so what the previous case left is dropped before the
    // exact comparisons below.
    recorder->calls.clear();
    recorder->events.clear();
    recorder->startup = c.startup;
    // Made anew for each case, so that its lines are those of this one report.
    sp::LogCapture log;
    c.report();
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"event", "flush"}));
    // Stops the test here if nothing was sent, because the next lines index the first event.
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].first, c.event);
    EXPECT_EQ(recorder->events[0].second, c.params);
    // Compares the whole list, so an extra log line fails the case just as a missing one does.
    EXPECT_EQ(log.lines(), c.logLine ? std::vector<std::string>{*c.logLine} : std::vector<std::string>{});
  }
}

// The names are what the service receives: each member reaches the wire under its own name from
// the vocabulary's one table, and the values stay those the service's statistics were built on.
TEST_F(AnalyticsReporterTest, EveryMemberIsSentUnderItsNameFromTheVocabulary) {
  // Gives back the scene name and parameter key that one report put on the wire. Anything other
  // than one event with one parameter gives a pair of empty strings, which then shows up as a
  // mismatch with the expected name.
  auto sent = [&](const std::function<void()>& report) {
    recorder->events.clear();
    report();
    return recorder->events.size() == 1 && recorder->events[0].second.size() == 1
               ? std::pair{recorder->events[0].first, recorder->events[0].second.begin()->first}
               : std::pair<std::string, std::string>{};
  };
  for (auto [scene, name] : kAnalyticsScenes) {
    // The scene is copied into `s` because a structured binding cannot be captured by name in
    // C++17.
    EXPECT_EQ(sent([s = scene] { AnalyticsReporter::EventReport(s, analyticsGameEvents::GameScene); }).first, name);
    EXPECT_EQ(AnalyticsName(scene), name);
  }
  for (auto [event, name] : kAnalyticsGameEvents) {
    EXPECT_EQ(sent([e = event] { AnalyticsReporter::EventReport(analyticsScenes::GamePlay, e, "x"); }).second, name);
    EXPECT_EQ(AnalyticsName(event), name);
  }
  for (auto [event, name] : kAnalyticsAdsEvents) {
    EXPECT_EQ(sent([e = event] { AnalyticsReporter::EventReportAds(analyticsScenes::Loading, e, "x"); }).second, name);
    EXPECT_EQ(AnalyticsName(event), name);
  }
  // Pins the numbers behind the names, so that inserting or reordering a member is noticed even
  // when its name still matches.
  EXPECT_EQ(static_cast<int>(analyticsScenes::Loading), 4);
  EXPECT_EQ(static_cast<int>(analyticsGameEvents::GameScene), 13);
  EXPECT_EQ(static_cast<int>(analyticsGameEvents::CoinCalculated), 21);
  EXPECT_EQ(static_cast<int>(analyticsAdsEvents::RewardedAdFailed), 4);
  // 22 is one past CoinCalculated and -1 lies below zero: a value without a name yields an empty
  // string, not a neighbour's name.
  EXPECT_EQ(AnalyticsName(static_cast<analyticsGameEvents>(22)), "");
  EXPECT_EQ(AnalyticsName(static_cast<analyticsScenes>(-1)), "");
}

TEST_F(AnalyticsReporterTest, BadInputAndAFailingServiceNeverReachTheGame) {
  {
    sp::LogCapture log;
    AnalyticsReporter::EventReport(static_cast<analyticsScenes>(9), analyticsGameEvents::GameScene, "x");
    AnalyticsReporter::EventReportAds(analyticsScenes::Loading, static_cast<analyticsAdsEvents>(5), "x");
    // An unknown scene and an unknown advert event are both stopped before the service, so not
    // even a flush is recorded.
    EXPECT_TRUE(recorder->calls.empty());
    EXPECT_TRUE(log.Contains("AnalyticsReporter: unknown analyticsScenes value 9; event not sent"));
    EXPECT_TRUE(log.Contains("AnalyticsReporter: unknown analyticsAdsEvents value 5; event not sent"));
  }
  recorder->throws = true;
  sp::LogCapture log;
  EXPECT_NO_THROW(
      AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::QuitedGame, "Game Quit"));
  // The exception ends up in the log with its own text and the scene and event it was raised for,
  // while the caller carries on.
  EXPECT_TRUE(log.Contains("AnalyticsReporter: the analytics service failed on MainMenu/QuitedGame (sdk exploded)"));
}

TEST(AnalyticsReporterToLocalLog, EventLandsAsARowInTheLogFile) {
  namespace fs = std::filesystem;
  // Kept as a modifiable string because mkdtemp writes the unique name over the six X characters
  // in place.
  std::string tmpl = (fs::temp_directory_path() / "sp-reporter-XXXXXX").string();
  const fs::path dir = mkdtemp(tmpl.data());
  auto owned = sp::LocalAnalyticsLog::Open((dir / "analytics.db").string());
  // Ownership goes to SetAnalytics below; this pointer is for reading the rows back while the log
  // is still installed.
  sp::LocalAnalyticsLog* log = owned.get();
  sp::SetAnalytics(std::move(owned));

  sp::LogCapture capture;
  AnalyticsReporter::EventReport(analyticsScenes::MainMenu, analyticsGameEvents::FirstTimePlay,
                                 "First Time And New User");
  std::vector<sp::AnalyticsRow> rows = log->ReadAll();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].event, "MainMenu");
  EXPECT_EQ(rows[0].parameter, "FirstTimePlay");
  EXPECT_EQ(rows[0].value, "First Time And New User");
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"Initialize on Startup"});

  // The log is uninstalled before its directory is deleted, so no report can still be routed to a
  // file that is going away.
  sp::SetAnalytics(nullptr);
  fs::remove_all(dir);
}
