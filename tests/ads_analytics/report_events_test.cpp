// ReportEvents as a scene sets it up: its level comes from the scene file and each button bound to
// one of its operations sends that operation's event through AnalyticsReporter.
#include "ads_analytics/report_events.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads_analytics/register.h"
#include "platform/analytics.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/ui.h"

namespace {

using Params = std::map<std::string, std::string>;

// Keeps what was sent in order of arrival. Flush does nothing because these tests judge the
// content of events, not when they are flushed.
class Events : public sp::AnalyticsService {
 public:
  std::vector<std::pair<std::string, Params>> sent;
  bool initializeOnStartup() const override { return true; }
  void CustomEvent(const std::string& name, const Params& p) override { sent.emplace_back(name, p); }
  void Flush() override {}
};

// A level screen with one full-screen button bound to `operation` of the level's ReportEvents.
std::string LevelScreen(const std::string& operation) {
  // The anchors run from 0 to 1 with no extra size, which stretches the button over its whole
  // parent, so a tap in the middle of the screen hits it. The operation name is spliced in as the
  // single entry of clickOperations, paired with the single target "/Level", whose level is 3.
  return R"({"scene": "Level Screen", "objects": [
      {"name": "Level", "components": [{"type": "ReportEvents", "levelNo": 3}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Image"},
          {"type": "Button", "clickTargets": ["/Level"], "clickOperations": [")" +
         operation + R"("]}]}]}]})";
}

class ReportEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Log echo is a global setting, so TearDown turns it back on for the tests that follow.
    sp::SetLogEcho(false);
    sp::Screen::SetSize(1920, 1080);
    sp::RegisterPlatformComponents();
    // Both registrations must precede loading, because the scene text names its components by
    // type.
    RegisterAdsComponents();
    auto e = std::make_unique<Events>();
    events = e.get();
    sp::SetAnalytics(std::move(e));
  }
  void TearDown() override {
    sp::SetAnalytics(nullptr);
    sp::SetLogEcho(true);
  }
  // Presses and releases at the centre of the 1920 by 1080 screen. Each half gets its own frame,
  // so the engine sees the pointer go down before it sees it come up.
  void Tap() {
    sp::InputFeed::PointerDown({960, 540});
    engine.Frame(1.0f / 60);
    sp::InputFeed::PointerUp();
    engine.Frame(1.0f / 60);
  }
  sp::Engine engine;
  Events* events = nullptr;
};

}  // namespace

TEST_F(ReportEventsTest, EachButtonBoundToAnOperationSendsItsEventWithTheScenesLevel) {
  // `text` is the parameter's value: the level as decimal digits, or "None" for PlayClicked, which
  // reports no level.
  struct Case {
    const char* operation;
    std::string event, parameter, text;
  };
  const Case cases[] = {
      {"PlayClicked", "MainMenu", "PlayButtonClicked", "None"},
      {"LevelClicked", "LevelsSelection", "LevelsSelected", "3"},
      {"PauseClicked", "GamePlay", "PauseClicked", "3"},
      {"ResumeClicked", "GamePlay", "ResumedFromPause", "3"},
      {"Levelfailed", "GamePlay", "LevelFailed", "3"},
      {"LevelCleared", "GamePlay", "LevelCompleted", "3"},
      {"GameplayStarted", "GamePlay", "GamePlayStartWithLevel", "3"},
      {"GameQuited", "GamePlay", "QuitedGame", "3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    // The previous screen is cleared and a frame run before the next load, so that "/Level" and
    // the full-screen button belong to the current case.
    engine.scene().Clear();
    engine.Frame(1.0f / 60);
    sp::SceneLoadResult r = sp::LoadSceneJson(engine.scene(), LevelScreen(c.operation), "level.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.Frame(1.0f / 60);
    // Drops whatever loading and the first frame may have sent, leaving the tap as the source of
    // what is counted.
    events->sent.clear();
    Tap();
    // Exactly one: a press and a release together must not report twice.
    ASSERT_EQ(events->sent.size(), 1u);
    EXPECT_EQ(events->sent[0].first, c.event);
    EXPECT_EQ(events->sent[0].second, (Params{{c.parameter, c.text}}));
  }
}

TEST_F(ReportEventsTest, AChosenLevelIsRememberedForTheEventsThatFollow) {
  ASSERT_TRUE(sp::LoadSceneJson(engine.scene(), LevelScreen("GameQuited"), "level.json").ok);
  engine.Frame(1.0f / 60);
  auto* report = engine.scene().FindByName("Level")->GetComponent<ReportEvents>();
  ASSERT_NE(report, nullptr);
  // Called with an argument, LevelClicked replaces the level 3 loaded from the scene. The later
  // tap on GameQuited therefore reports 12, although the button passes no level itself.
  report->LevelClicked(12);
  EXPECT_EQ(events->sent.back(), (std::pair<std::string, Params>{"LevelsSelection", {{"LevelsSelected", "12"}}}));
  Tap();
  EXPECT_EQ(events->sent.back(), (std::pair<std::string, Params>{"GamePlay", {{"QuitedGame", "12"}}}));
}

TEST_F(ReportEventsTest, AWrongLevelInTheSceneIsNamed) {
  std::string scene = LevelScreen("PlayClicked");
  // The 12 characters replaced are the key with its quotes, the colon, the space and the digit 3,
  // so the rest of the JSON stays valid and the wrong type is the one thing amiss.
  scene.replace(scene.find("\"levelNo\": 3"), 12, "\"levelNo\": \"three\"");
  sp::SceneLoadResult r = sp::LoadSceneJson(engine.scene(), scene, "level.json");
  EXPECT_FALSE(r.ok);
  ASSERT_FALSE(r.errors.empty());
  // The first error has to give both the field and the path of the object, enough to find the
  // mistake in a large scene.
  EXPECT_NE(r.errors[0].find("levelNo"), std::string::npos) << r.errors[0];
  EXPECT_NE(r.errors[0].find("/Level"), std::string::npos) << r.errors[0];
}
