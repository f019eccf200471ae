#include "shell/loading_scene.h"

#include <algorithm>
#include <cmath>

#include "ads_analytics/analytics_reporter.h"
#include "ads_analytics/mob_ads_network.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/screen_fader.h"

using namespace sp;

std::string_view LoadingScene::SceneName(int index) {
  if (index < 0 || index >= static_cast<int>(kSceneCatalogue.size())) return {};
  return kSceneCatalogue[static_cast<size_t>(index)];
}

std::string LoadingScene::ActiveSceneName() {
  const std::string& active = SceneManager::activeSceneName();
  if (!active.empty()) return active;
  Engine* e = Engine::Current();
  return e ? e->scene().name : std::string();
}

bool LoadingScene::CanOpen(int sceneNumber, const std::string& who) {
  auto refuse = [&](const std::string& why) {
    Log(who + ": " + why + "; staying in '" + ActiveSceneName() + "'");
    return false;
  };
  const std::string name(SceneName(sceneNumber));
  const std::string number = std::to_string(sceneNumber);
  if (name.empty()) return refuse("catalogue index " + number + " names no scene (the catalogue runs from 0 to 17)");
  if (!SceneManager::CanLoad(name))
    return refuse("catalogue scene " + number + " '" + name + "' is not in the game yet");
  if (!SceneManager::CanLoad(std::string(kLoadingSceneName)))
    return refuse("the loading screen '" + std::string(kLoadingSceneName) + "' is missing");
  return true;
}

bool LoadingScene::LoadScene(int sceneNumber) {
  if (!CanOpen(sceneNumber, "LoadingScene::LoadScene")) return false;
  SceneNumber = sceneNumber;
  cameFrom = ActiveSceneName();
  return SceneManager::LoadScene(std::string(kLoadingSceneName));
}

std::string LoadingScene::ProgressText(float fill) {
  // Whole percents with halves rounded up: a child sees 100 only when the bar is as good as full.
  const long percent = std::lround(std::clamp(fill, 0.0f, 1.0f) * 100.0f);
  return "Loading: " + std::to_string(percent) + "%";
}

void LoadingScene::Start() {
  fill_ = 0;
  barFilled = false;
  LoadingTime = 0.3f;
  if (!LoadingBar)
    Warn(this, "no LoadingBar; the screen moves on without one");
  // A scene file cannot say so (its "type" key names the component), and a bar that is not a
  // filled image would stand still while the screen loads.
  if (LoadingBar && LoadingBar->type != Image::Type::Filled) LoadingBar->type = Image::Type::Filled;
  ShowFill();

  if (GameManager::mobAdsInitialized && GameManager::isBannerHide) {
    GameManager::isBannerHide = false;
    if (MobAdsNetwork* ads = MobAdsNetwork::instance.get()) {
      ads->showBanner();
      AnalyticsReporter::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Banner, "Banner Ad Shown");
    } else {
      Log("LoadingScene: no ads wrapper is running; the banner stays away");
    }
  }

  // The caption tells the child an advert is coming, so it does not take them by surprise.
  if (adsTextObject) adsTextObject->SetActive(GameManager::showAds);
  if (loadingTextObject) loadingTextObject->SetActive(!GameManager::showAds);

  if (GameManager::musicState)
    if (GameObject* music = gameObject()->scene()->FindByName("BGMusic"))
      if (auto* source = music->GetComponent<AudioSource>()) source->SetVolume(1);

  AnalyticsReporter::EventReport(analyticsScenes::Loading, analyticsGameEvents::LoadingStart, "Loading Scene");
  if (startSound && GameManager::soundState) SoundManager::Effect(startSound);
}

void LoadingScene::Update() {
  const float f = fill_;
  if (f < 1) {
    fill_ = std::clamp(f + LoadingTime * Time::deltaTime(), 0.0f, 1.0f);
    if (fill_ * 100 >= 50) RequestInterstitial();
  } else if (!barFilled) {
    barFilled = true;
    if (ScreenFader* fader = ScreenFader::instance.get()) fader->FadingDirection = 1;
    goToNextScene();
  }
  ShowFill();
}

void LoadingScene::ShowFill() {
  if (LoadingBar) LoadingBar->fillAmount = fill_;
  if (percentageText) percentageText->text = ProgressText(fill_);
  if (barRider) barRider->anchorMin.x = barRider->anchorMax.x = fill_;
}

// One flag a frame, so a home interstitial due as well waits for the next frame past half.
void LoadingScene::RequestInterstitial() {
  if (GameManager::showAds) {
    GameManager::showAds = false;
  } else if (GameManager::showAdsOnHome) {
    GameManager::showAdsOnHome = false;
  } else {
    return;
  }
  MobAdsNetwork* ads = MobAdsNetwork::instance.get();
  if (!ads) {
    Log("LoadingScene: no ads wrapper is running; the due interstitial is skipped");
    return;
  }
  // Reported when the advert is on screen, which may be after this screen has gone: a request
  // that finds nothing loaded, or one already up, shows nothing new.
  ads->ShowInterstitial([] {
    AnalyticsReporter::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Interstitial,
                                      "Interstitial Ad Shown");
  });
}

void LoadingScene::goToNextScene() {
  Log(".....................Loading The Desired Scene.....................");
  const std::string_view target = SceneName(SceneNumber);
  if (target.empty()) {
    Log("LoadingScene: SceneNumber " + std::to_string(SceneNumber) + " names no catalogue scene (0 to 17)");
    GoBack(target);
    return;
  }
  if (!SceneManager::LoadScene(std::string(target))) {
    Log("LoadingScene: catalogue scene " + std::to_string(SceneNumber) + " '" + std::string(target) + "' cannot open");
    GoBack(target);
  }
}

// A full bar that leads nowhere would keep a child on this screen for good.
void LoadingScene::GoBack(std::string_view failedTarget) {
  auto usable = [&](const std::string& s) {
    return !s.empty() && s != kLoadingSceneName && s != failedTarget && SceneManager::CanLoad(s);
  };
  std::string back = cameFrom;
  if (!usable(back)) back = std::string(SceneName(kMainMenu));
  if (!usable(back)) {
    Log("LoadingScene: there is no scene to go back to; the loading screen stays");
    if (ScreenFader* fader = ScreenFader::instance.get()) fader->FadingDirection = -1;
    return;
  }
  Log("LoadingScene: going back to '" + back + "'");
  SceneManager::LoadScene(back);
}

void LoadingScene::Describe(Fields& f) {
  f.Field("LoadingBar", LoadingBar);
  f.Field("LoadingTime", LoadingTime);
  f.Field("barFilled", barFilled);
  f.Field("percentageText", percentageText);
  f.Field("loadingTextObject", loadingTextObject);
  f.Field("adsTextObject", adsTextObject);
  f.Field("barRider", barRider);
  f.Field("startSound", startSound);
}
