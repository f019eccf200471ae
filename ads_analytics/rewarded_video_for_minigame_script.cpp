/*
 * Offers a rewarded advert in a minigame and turns its outcome into popups, analytics events and
 * calls on the game. ShowRewardedAd either stops at the no-internet popup or asks MobAdsNetwork,
 * which answers through RewardSuccessfull or RewardFailed. The game is reached by operation name
 * through the main camera's object, so no minigame type is needed here. The OK buttons of both
 * failure popups lead to BringBackOffer.
 */
#include "ads_analytics/rewarded_video_for_minigame_script.h"

#include "ads_analytics/analytics_reporter.h"
#include "ads_analytics/mob_ads_network.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace sp;

namespace {
std::string SceneName() {
  const std::string& active = SceneManager::activeSceneName();
  if (!active.empty()) return active;
  // Used when no active scene name is set. With no engine either, the name is empty and the
  // reports carry just their fixed text.
  Engine* e = Engine::Current();
  return e ? e->scene().name : std::string();
}

void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

void SetInteractable(const Ref<GameObject>& o, bool on) {
  if (Button* b = o ? o->GetComponent<Button>() : nullptr) b->interactable = on;
}
}  // namespace

RewardedVideoForMinigameScript::RewardedVideoForMinigameScript() {
  RegisterOperation("VideoAdButtonPressed", [this] { VideoAdButtonPressed(); });
  RegisterOperation("YesPressed", [this] { YesPressed(); });
  RegisterOperation("NoPressed", [this] { NoPressed(); });
  RegisterOperation("OkButtonPressedForRewardedVideoNotAvailable",
                    [this] { OkButtonPressedForRewardedVideoNotAvailable(); });
  RegisterOperation("OKButtonPressedForNoInternet", [this] { OKButtonPressedForNoInternet(); });
}

void RewardedVideoForMinigameScript::CallOnGame(const char* operation) {
  Camera* cam = Camera::main();
  if (!cam) return;
  // Each component that has the operation is called, not just the first. This script is skipped,
  // so an operation of the same name cannot lead back into it.
  for (auto& c : cam->gameObject()->components())
    if (c.get() != this && c->HasOperation(operation)) c->CallOperation(operation);
}

void RewardedVideoForMinigameScript::ShowRewardedAd() {
  // The button stays as it is: the advert covers it while it shows, and one closed before its
  // reward leaves the offer open to try again while the countdown runs.
  if (!System::networkReachable()) {
    // BringBackOffer reverses these three steps when the player presses OK.
    Show(videoAdButton, false);
    CallOnGame("StopVideoButton");
    Show(NoInternetPopUp, true);
    return;
  }
  Log("Rewarded Video Shown");
  // Sent when the advert is requested, before its outcome is known, so a RewardedAdFailed event
  // can follow for the same press.
  AnalyticsReporter::EventReportAds(analyticsScenes::MiniGame, analyticsAdsEvents::RewardedAdShown,
                                    SceneName() + " Rewarded Ad Shown");
  MobAdsNetwork* ads = MobAdsNetwork::instance.get();
  if (!ads) {
    Warn(this, "no ads wrapper is running; the advert counts as not shown");
    // Nobody else would answer without a wrapper, so the failure path is run directly and the
    // player still gets the popup.
    RewardFailed();
    return;
  }
  // The answer may come after this scene is gone, so the callbacks test a Ref instead of using
  // `this`.
  Ref<RewardedVideoForMinigameScript> self = this;
  ads->ShowRewardedAd([self] { if (self) self->RewardSuccessfull(); },
                      [self] { if (self) self->RewardFailed(); });
}

void RewardedVideoForMinigameScript::RewardSuccessfull() {
  Log("Rewarded Video Successfull");
  Show(videoAdButton, false);
  AnalyticsReporter::EventReportAds(analyticsScenes::MiniGame, analyticsAdsEvents::RewardGiven,
                                    SceneName() + " Health Rewarded");
  CallOnGame("RegainHealth");
}

void RewardedVideoForMinigameScript::RewardFailed() {
  Log("Rewarded Video Failed");
  Show(videoAdButton, false);
  AnalyticsReporter::EventReportAds(analyticsScenes::MiniGame, analyticsAdsEvents::RewardedAdFailed,
                                    SceneName() + " Rewarded Ad Failed");
  CallOnGame("StopVideoButton");
  Show(RewardedVideoNotAvailablePopUp, true);
}

void RewardedVideoForMinigameScript::BringBackOffer(GameObject* popUp) {
  if (popUp) popUp->SetActive(false);
  Show(videoAdButton, true);
  // Making the object active does not touch the Button's own interactable flag, so that is set
  // separately.
  SetInteractable(videoAdButton, true);
  CallOnGame("ResumeVideoButton");
}

void RewardedVideoForMinigameScript::OkButtonPressedForRewardedVideoNotAvailable() {
  BringBackOffer(RewardedVideoNotAvailablePopUp.get());
}

void RewardedVideoForMinigameScript::OKButtonPressedForNoInternet() { BringBackOffer(NoInternetPopUp.get()); }

void RewardedVideoForMinigameScript::NoPressed() {
  Show(videoAdPopUp, false);
  CallOnGame("EnableInteractiveItems");
  Show(videoAdButton, true);
  SetInteractable(videoAdButton, true);
}

void RewardedVideoForMinigameScript::Describe(Fields& f) {
  f.Field("videoAdButton", videoAdButton);
  f.Field("videoAdPopUp", videoAdPopUp);
  f.Field("NoInternetPopUp", NoInternetPopUp);
  f.Field("RewardedVideoNotAvailablePopUp", RewardedVideoNotAvailablePopUp);
}
