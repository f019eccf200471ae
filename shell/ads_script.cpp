#include "shell/ads_script.h"

#include <algorithm>

#include "ads_analytics/mob_ads_network.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"
#include "shell/setting_script.h"

using namespace sp;

namespace {
const char* kMainMenu = "1. Main Menu Scene";

void SetShown(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

AdsScript::AdsScript() {
  RegisterOperation("PrivacyPolicyPopUpButtonPressed", [this] { PrivacyPolicyPopUpButtonPressed(); });
  RegisterOperation("PrivacyPolicyButtonPressed", [this] { PrivacyPolicyButtonPressed(); });
  RegisterOperation("WebsiteButtonPressed", [this] { WebsiteButtonPressed(); });
}

void AdsScript::Describe(Fields& f) {
  f.Field("personalizeObjectPopUp", personalizeObjectPopUp);
  f.Field("websiteButton", websiteButton);
  f.Field("websiteLink", websiteLink);
  f.Field("exitPopUp", exitPopUp);
  f.Field("UIButtons", UIButtons);
  f.Field("showBannerAd", showBannerAd);
}

void AdsScript::Start() {
  if (LoadingScene::ActiveSceneName() == kMainMenu) {
    if (System::networkReachable()) {
      PlayerPrefs::SetInt("ConsentSet", 1);
      if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
      else Warn(this, "no ads wrapper (MobAdsNetwork) is living; adverts stay off");
      GameManager::mobAdsInitialized = true;
    }
    HideButtons();
    int consent = PlayerPrefs::GetInt("Consent");
    if (consent == 1) {
      RestoreButtons();
    } else {
      // A value the game never writes must not leave the menu hidden for good: ask again.
      if (consent != 0)
        Log("AdsScript: the stored \"Consent\" is " + std::to_string(consent) +
            ", which the game never writes; the privacy pop-up asks again");
      if (GameManager::showPopUp) Scheduler::StartRoutine(this, PopUpRoutine());
      else RestoreButtons();
    }
  }
  if (GameManager::mobAdsInitialized) {
    if (!showBannerAd) {
      if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
      GameManager::isBannerHide = true;
    } else if (GameManager::isBannerHide) {
      if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
      GameManager::isBannerHide = false;
    }
    if (!System::networkReachable()) GameManager::showAds = false;
  }
}

void AdsScript::OnDestroy() {
  // Never hand a stopped clock to the next scene.
  if (stoppedTime_) Time::SetTimeScale(1);
}

void AdsScript::HideButtons() {
  // The first hiding records what was hidden already; hiding again while they are away would
  // record every button as hidden and nothing would come back.
  if (!buttonsHidden_) {
    buttonsWhichAreFalse.clear();
    for (size_t i = 0; i < UIButtons.size(); ++i)
      if (UIButtons[i] && !UIButtons[i]->activeSelf()) buttonsWhichAreFalse.push_back(static_cast<int>(i));
  }
  for (auto& b : UIButtons) SetShown(b, false);
  buttonsHidden_ = true;
}

void AdsScript::RestoreButtons() {
  for (size_t i = 0; i < UIButtons.size(); ++i) {
    bool wasHidden = std::find(buttonsWhichAreFalse.begin(), buttonsWhichAreFalse.end(), static_cast<int>(i)) !=
                     buttonsWhichAreFalse.end();
    if (!wasHidden) SetShown(UIButtons[i], true);
  }
  buttonsHidden_ = false;
}

void AdsScript::SetEffectsVolume(float v) {
  auto s = SceneAudio::Effects(gameObject()->scene());
  audios.assign(s.begin(), s.end());
  SceneAudio::SetVolume(s, v);
}

Routine AdsScript::PopUpRoutine() {
  co_await WaitForSeconds{1.0f};
  // The pop-up stops game time, and the fader runs on game time: stopping before the scene has
  // cleared would freeze a grey veil over the very card the grown-up must read.
  co_await WaitUntil{[] { return !ScreenFader::instance || ScreenFader::instance->a <= 0.0f; }};
  SetEffectsVolume(0);
  SetShown(personalizeObjectPopUp, true);
  SetShown(websiteButton, false);
  SetShown(exitPopUp, false);
  Time::SetTimeScale(0);
  stoppedTime_ = true;
}

void AdsScript::PrivacyPolicyPopUpButtonPressed() {
  SetShown(personalizeObjectPopUp, false);
  SetShown(websiteButton, true);
  RestoreButtons();
  SetShown(exitPopUp, true);
  PlayerPrefs::SetInt("Consent", 1);
  Time::SetTimeScale(1);
  stoppedTime_ = false;
  // Half volume is the pop-up's own way back; sound switched off in the settings stays off.
  SetEffectsVolume(GameManager::soundState ? 0.5f : 0.0f);
}

void AdsScript::PrivacyPolicyButtonPressed() {
  HideButtons();
  SetShown(personalizeObjectPopUp, true);
  SetShown(exitPopUp, false);
}

void AdsScript::WebsiteButtonPressed() {
  // A children's game opens no web page: the only way out of the game is the store's rating page.
  Log("AdsScript: the web page " + (websiteLink.empty() ? std::string("(none)") : websiteLink) +
      " is not opened from a children's game");
}
