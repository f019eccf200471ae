#pragma once
// A game in code for the ways between scenes: the scene manager knows a chosen set of scene names
// and records which it built; analytics events and interstitial and banner requests are counted.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ads_analytics/mob_ads_network.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "play/game_manager.h"
#include "play/hooks.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"

namespace loading_test {

// Everything a capture holds, one line each, for failure messages.
inline std::string Lines(const sp::LogCapture& log) {
  std::string all;
  for (auto& l : log.lines()) all += l + "\n";
  return all;
}

struct Report {
  std::string event, parameter, value;
  bool operator==(const Report&) const = default;
};

class CountedAnalytics : public sp::AnalyticsService {
 public:
  std::vector<Report> reports;
  bool initializeOnStartup() const override { return true; }
  void CustomEvent(const std::string& name, const std::map<std::string, std::string>& p) override {
    for (auto& [k, v] : p) reports.push_back({name, k, v});
  }
  void Flush() override {}
  int Count(const Report& r) const {
    int n = 0;
    for (auto& x : reports) n += x == r ? 1 : 0;
    return n;
  }
};

// Always loaded; each showing opens at once and stays up (nobody closes it), or fails to show.
class CountedInterstitial : public sp::InterstitialAd {
 public:
  int shows = 0;
  bool opens = true;
  void LoadAd(const sp::AdRequest&) override {}
  bool IsLoaded() const override { return true; }
  void Show() override {
    ++shows;
    if (opens) OnAdOpening.Invoke();
    else OnAdFailedToShow.Invoke("The advert could not be shown");
  }
  void Destroy() override {}
};

class CountedBanner : public sp::BannerView {
 public:
  int shows = 0;
  void LoadAd(const sp::AdRequest&) override {}
  void Show() override { ++shows; }
  void Hide() override {}
  void Destroy() override {}
};

// An SDK that never answers: the tests hand the wrapper its advert objects directly.
class SilentAds : public sp::AdsSdk {
 public:
  void Initialize(std::function<void()>) override {}
  void SetiOSAppPauseOnBackground(bool) override {}
  void SetApplicationMuted(bool) override {}
  std::shared_ptr<sp::BannerView> CreateBannerView(const std::string&, sp::AdSize, sp::AdPosition) override {
    return std::make_shared<CountedBanner>();
  }
  std::shared_ptr<sp::InterstitialAd> CreateInterstitialAd(const std::string&) override {
    return std::make_shared<CountedInterstitial>();
  }
  std::shared_ptr<sp::RewardedAd> CreateRewardedAd(const std::string&) override { return nullptr; }
  sp::AdUnits testUnits() const override { return {"banner", {"interstitial"}, "rewarded"}; }
};

class LoadingFixture : public ::testing::Test {
 protected:
  std::unique_ptr<sp::Engine> engine;
  CountedAnalytics* analytics = nullptr;
  // Scene names the game has files for, and the scenes built so far, in order.
  std::set<std::string> files;
  std::vector<std::string> built;

  sp::Scene& scene() { return engine->scene(); }

  void SetUp() override { Restart(); }
  void TearDown() override { Stop(); }

  // A fresh program: a new engine with empty scenes, defaults everywhere (for each row of a table).
  void Restart() {
    if (engine) Stop();
    sp::SetLogEcho(false);
    engine = std::make_unique<sp::Engine>();
    files.clear();
    built.clear();
    GameManager::ResetDefaults();
    PlayHooks::Reset();
    NavigationHooks::closeCharacterBar = nullptr;
    LoadingScene::SceneNumber = 0;
    LoadingScene::cameFrom.clear();
    sp::System::Reset();
    sp::Screen::SetSize(1920, 1080);
    sp::SetPrefs(sp::PrefStore::InMemory());
    sp::AudioBackend::SetCurrent(std::make_unique<sp::RecordingAudio>());
    auto a = std::make_unique<CountedAnalytics>();
    analytics = a.get();
    sp::SetAnalytics(std::move(a));
    sp::SetAds(std::make_unique<SilentAds>());
    MobAdsNetwork::ResetStatics();
    sp::SceneManager::SetCanLoad([this](const std::string& n) { return files.count(n) > 0; });
    sp::SceneManager::SetBuilder([this](sp::Scene& s, const std::string& n) {
      built.push_back(n);
      s.CreateObject("Built " + n);
      return true;
    });
  }
  void Stop() {
    sp::SceneManager::SetBuilder(nullptr);
    sp::SceneManager::SetCanLoad(nullptr);
    MobAdsNetwork::ResetStatics();
    sp::SetAds(nullptr);
    sp::SetAnalytics(nullptr);
    NavigationHooks::closeCharacterBar = nullptr;
    sp::Time::SetTimeScale(1);
    sp::System::Reset();
    engine.reset();
    sp::SetLogEcho(true);
  }

  // The current scene stands for a scene of the game with this name.
  void Named(const std::string& name) { scene().name = name; }

  sp::GameObject* Fader() {
    auto* o = scene().CreateObject("ScreenFader");
    o->AddComponent<ScreenFader>();
    return o;
  }

  // A living ads wrapper whose interstitial is always ready and counts its showings.
  CountedInterstitial* AdsWrapper() {
    auto* ads = scene().CreateObject("MobAdsNetwork")->AddComponent<MobAdsNetwork>();
    ads->LoadInterstitial(0);
    return static_cast<CountedInterstitial*>(MobAdsNetwork::interstitial.get());
  }

  void Frame(float dt = 1.0f / 60) { engine->Frame(dt); }
  void Seconds(float s) { engine->RunSeconds(s); }
};

}  // namespace loading_test
