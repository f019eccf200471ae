#pragma once
// A shipped ball game opened as a child meets it: the game's services, the scene catalogue, the
// house adverts (quick, or failing) behind the ads wrapper, and a finger that swipes and taps.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads_analytics/mob_ads_network.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/shipped_room.h"

namespace ball_game {

// How a won game was opened and which win pop-up button the child takes, with the flags expected.
struct WinCase {
  const char* name;
  bool fromMenu;
  const char* button;
  bool complete, completeFromMenu, doubled;
};

inline const auto kWinCases = ::testing::Values(WinCase{"CollectFromARoom", false, "Collect", true, false, false},
                                                WinCase{"DoubleFromTheMenu", true, "Double", false, true, true});

inline std::string WinCaseName(const ::testing::TestParamInfo<WinCase>& info) { return info.param.name; }

class BallGame : public ::testing::Test {
 protected:
  static constexpr float kDt = 1.0f / 60;
  std::unique_ptr<sp::Engine> engine;
  std::filesystem::path dir;

  void SetUp() override {
    sp::SetLogEcho(false);
    shipped::PrepareGame();
    dir = shipped::FreshDataFolder();
    sp::InstallSceneFolder(sp::Assets::Root() + "/scenes");
    MobAdsNetwork::ResetStatics();
  }
  void TearDown() override {
    MobAdsNetwork::ResetStatics();
    engine.reset();
    sp::SetAds(nullptr);
    sp::System::Reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    sp::SetLogEcho(true);
  }

  // Quick house adverts behind a running wrapper, as the main menu leaves them; false when the
  // rewarded advert did not get ready.
  bool StartAdverts(sp::HouseAdsSettings s) {
    s.initDelay = 0;
    s.loadDelay = 0;
    sp::SetAds(std::make_unique<sp::HouseAds>(s));
    Engine();
    auto* ads = engine->scene().CreateObject("MobAdsNetwork")->AddComponent<MobAdsNetwork>();
    engine->Frame(kDt);
    ads->InitializeAds();
    return WaitUntil([] { return MobAdsNetwork::rewardedAd && MobAdsNetwork::rewardedAd->IsLoaded(); });
  }

  void Engine() {
    if (!engine) engine = std::make_unique<sp::Engine>();
  }

  ::testing::AssertionResult Open(const std::string& scene) {
    Engine();
    if (!sp::SceneManager::LoadScene(scene)) return ::testing::AssertionFailure() << "cannot open " << scene;
    engine->ApplySceneChange();
    if (sp::SceneManager::activeSceneName() != scene) return ::testing::AssertionFailure() << scene << " did not open";
    Run(1.2f);  // the fade-in clears
    return ::testing::AssertionSuccess();
  }

  void Run(float seconds) { engine->RunSeconds(seconds, kDt); }

  // Frames until the condition holds, giving the advert's thread wall-clock time to answer.
  bool WaitUntil(const std::function<bool()>& done, float wallSeconds = 10) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<int>(wallSeconds * 1000));
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine->Frame(kDt);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  sp::GameObject* Find(const std::string& path) const { return engine->scene().FindPath(path); }
  bool Shown(const std::string& path) const {
    sp::GameObject* o = Find(path);
    return o && o->activeInHierarchy();
  }
  std::string Label(const std::string& path) const {
    sp::GameObject* o = Find(path);
    sp::Text* t = o ? o->GetComponentInChildren<sp::Text>(true) : nullptr;
    return t ? t->text : std::string();
  }

  // With the win pop-up up, the flags are raised for the way the game was opened; the child takes
  // the case's button and the game leaves for the room through the loading screen.
  void LeaveThroughTheWinPopUp(const WinCase& c, int room) {
    EXPECT_EQ(GameManager::miniGameComplete, c.complete);
    EXPECT_EQ(GameManager::miniGameCompleteFromDropDownMenu, c.completeFromMenu);
    EXPECT_FALSE(GameManager::cameFromDropDownMenu);
    ASSERT_TRUE(Shown("/Canvas/WinPopUp"));
    Tap(std::string("/Canvas/WinPopUp/Panel/") + c.button);
    EXPECT_EQ(GameManager::doubleAmount, c.doubled);
    Run(3);
    EXPECT_EQ(sp::SceneManager::activeSceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, room);
  }

  // The lives of the bar on screen.
  int LivesShown() const {
    int n = 0;
    for (const char* l : {"/Canvas/Lives/Life1", "/Canvas/Lives/Life2", "/Canvas/Lives/Life3"}) n += Shown(l) ? 1 : 0;
    return n;
  }

  sp::Vec2 Screen(sp::Vec2 world) const { return shipped::ScreenOf({world.x, world.y, 0}); }

  // A finger from one world point to another over a few frames.
  void Swipe(sp::Vec2 from, sp::Vec2 to, int frames = 8) {
    sp::InputFeed::PointerDown(Screen(from));
    engine->Frame(kDt);
    for (int i = 1; i <= frames; ++i) {
      sp::InputFeed::PointerMove(Screen({from.x + (to.x - from.x) * i / frames, from.y + (to.y - from.y) * i / frames}));
      engine->Frame(kDt);
    }
    sp::InputFeed::PointerUp();
    engine->Frame(kDt);
  }

  // A tap in the middle of an on-screen control.
  void Tap(const std::string& path) {
    sp::GameObject* o = Find(path);
    ASSERT_TRUE(o) << path;
    sp::Rect r = sp::RectTransform::ScreenRectOf(o);
    sp::InputFeed::PointerDown(r.center());
    engine->Frame(kDt);
    sp::InputFeed::PointerUp();
    engine->Frame(kDt);
  }

  // The shipped file with one field of a component on a top-level object (the main camera's
  // controller unless told) changed, loaded as the game would; the errors it gives.
  std::vector<std::string> LoadEdited(const std::string& scene, const std::string& controller, const std::string& field,
                                      const nlohmann::json& value, const std::string& object = "Main Camera") {
    const std::string folder = sp::Assets::Root() + "/scenes";
    std::ifstream in(folder + "/" + scene + ".json");
    nlohmann::json doc = nlohmann::json::parse(in);
    for (auto& o : doc["objects"])
      if (o["name"] == object)
        for (auto& c : o["components"])
          if (c["type"] == controller) c[field] = value;
    Engine();
    sp::Scene scratch;
    return sp::LoadSceneJson(scratch, doc.dump(), scene + ".json", folder).errors;
  }

  // Whether the edited file is refused with a line naming the file, the camera and the field.
  ::testing::AssertionResult RefusedNaming(const std::string& scene, const std::string& controller,
                                           const std::string& field, const std::string& value,
                                           const std::string& object = "Main Camera") {
    auto errors = LoadEdited(scene, controller, field, nlohmann::json::parse(value), object);
    const std::string want = scene + ".json: /" + object + ": " + controller + "." + field + ": ";
    for (auto& e : errors)
      if (e.rfind(want, 0) == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << field << ": " << (errors.empty() ? "no error" : errors[0]);
  }
};

// Every text the game reports, in order.
class ReportedTexts : public sp::AnalyticsService {
 public:
  explicit ReportedTexts(std::vector<std::string>* texts) : texts_(texts) {}
  bool initializeOnStartup() const override { return true; }
  void CustomEvent(const std::string&, const std::map<std::string, std::string>& p) override {
    for (auto& [k, v] : p) texts_->push_back(v);
  }
  void Flush() override {}

 private:
  std::vector<std::string>* texts_;
};

// A ball game whose sounds and reported texts the test reads.
class RecordedBallGame : public BallGame {
 protected:
  sp::RecordingAudio* audio = nullptr;
  std::vector<std::string> reported;

  void SetUp() override {
    BallGame::SetUp();
    auto rec = std::make_unique<sp::RecordingAudio>();
    audio = rec.get();
    sp::AudioBackend::SetCurrent(std::move(rec));
    sp::SetAnalytics(std::make_unique<ReportedTexts>(&reported));
  }
  void TearDown() override {
    sp::SetAnalytics(nullptr);
    sp::AudioBackend::SetCurrent(std::make_unique<sp::RecordingAudio>());
    BallGame::TearDown();
  }
};

}  // namespace ball_game
