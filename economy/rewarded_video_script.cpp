/*
 * Runs a drifting button that offers coins for watching an advert. A tap pauses the game, locks
 * the room and asks the question; No undoes all of that, while Yes lets time run again and hands
 * two callbacks to the ads wrapper. Success pays through the wallet, and failure or a missing
 * connection pauses again behind a notice that CloseNotice takes down. Three flags hold this
 * together: waiting_ while an answer is due, rewarded_ once paid, and paused_ while the time scale
 * is held at 0.
 */
#include "economy/rewarded_video_script.h"

#include <algorithm>
#include <string>

#include "ads_analytics/analytics_reporter.h"
#include "ads_analytics/mob_ads_network.h"
#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/engine.h"
#include "platform/time.h"

using namespace sp;

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

RewardedVideoScript::RewardedVideoScript() {
  RegisterOperation("VideoAdButtonPressed", [this] { VideoAdButtonPressed(); });
  RegisterOperation("YesPressed", [this] { YesPressed(); });
  RegisterOperation("NoPressed", [this] { NoPressed(); });
  RegisterOperation("OkButtonPressedForRewardedVideoNotAvailable",
                    [this] { OkButtonPressedForRewardedVideoNotAvailable(); });
  RegisterOperation("OKButtonPressedForNoInternet", [this] { OKButtonPressedForNoInternet(); });
}

// Collects every problem instead of stopping at the first. A speed of 0 passes, since it merely
// leaves the button standing still.
void RewardedVideoScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!videoAdButton) problems.push_back({"videoAdButton", "no button to drift and tap"});
  if (!videoAdPopUp) problems.push_back({"videoAdPopUp", "no question to ask before the advert"});
  if (!NoInternetPopUp) problems.push_back({"NoInternetPopUp", "nothing tells the child there is no connection"});
  if (!RewardedVideoNotAvailablePopUp)
    problems.push_back({"RewardedVideoNotAvailablePopUp", "nothing tells the child there is no advert to show"});
  if (minX > maxX || minY > maxY) problems.push_back({"minX", "the drift rectangle is upside down (min above max)"});
  if (speed < 0) problems.push_back({"speed", "a drift speed below 0"});
  if (coinsToAward < 0) problems.push_back({"coinsToAward", "a reward below 0"});
}

// Gives the position in world units whichever way the button is placed: an anchored position of
// (250, 300) comes back as (2.5, 3). PlaceButton does the reverse, so the two must keep using the
// same factor.
Vec3 RewardedVideoScript::ButtonPosition() const {
  if (!videoAdButton) return {};
  if (auto* rt = videoAdButton->GetComponent<RectTransform>()) {
    const Vec2 p = rt->anchoredPosition * (1 / kPixelsPerUnit);
    return {p.x, p.y, videoAdButton->localPosition().z};
  }
  return videoAdButton->localPosition();
}

void RewardedVideoScript::PlaceButton(Vec3 p) {
  if (!videoAdButton) return;
  if (auto* rt = videoAdButton->GetComponent<RectTransform>()) {
    rt->anchoredPosition = Vec2{p.x, p.y} * kPixelsPerUnit;
    return;
  }
  videoAdButton->SetLocalPosition(p);
}

void RewardedVideoScript::Start() {
  // Has to be read before GetNewPosition, which copies its z into the target.
  currentPosition = ButtonPosition();
  GetNewPosition();
  if (coinsText) coinsText->text = "+ " + std::to_string(coinsToAward);
}

void RewardedVideoScript::OnDisable() {
  // Leaving the room (the back key) with the question or a notice up must not carry the pause into
  // the next scene.
  if (paused_) Pause(false);
}

// Switching off sets the time scale to 1, not to what it was before. OnDisable therefore calls
// this only when paused_ shows that the pause came from here.
void RewardedVideoScript::Pause(bool on) {
  paused_ = on;
  Time::SetTimeScale(on ? 0 : 1);
}

void RewardedVideoScript::GetNewPosition() {
  newPosition = {Random::Range(minX, maxX), Random::Range(minY, maxY), currentPosition.z};
}

void RewardedVideoScript::Update() {
  if (!videoAdButton || !videoAdButton->activeSelf()) return;
  const Vec3 to = newPosition - currentPosition;
  const float left = to.Length();
  const float step = speed * Time::deltaTime();
  // The last step lands exactly on the target instead of overshooting, and a distance of 0 also
  // takes that branch, so nothing is divided by zero. With speed 0.6 and a frame of 0.5 s the step
  // is 0.3; at 3 units away the button covers a tenth of the way.
  const Vec3 next = step >= left ? newPosition : currentPosition + to * (step / left);
  PlaceButton(next);
  currentPosition = ButtonPosition();
  if (step >= left) GetNewPosition();
}

void RewardedVideoScript::SetQuestionButtons(bool on) {
  if (!videoAdPopUp) return;
  for (Button* b : videoAdPopUp->GetComponentsInChildren<Button>(true)) b->interactable = on;
}

void RewardedVideoScript::VideoAdButtonPressed() {
  // A paid advert keeps the button dead for the rest of this component's life, because nothing
  // here clears rewarded_.
  if (rewarded_ || waiting_ || !videoAdButton || !videoAdButton->activeSelf()) return;
  // A press that reaches the button under another pop-up or a payout would stack a second lock.
  if (EconomyHooks::InteractionLocked()) return;
  Pause(true);
  Show(videoAdButton, false);
  EconomyHooks::DisableInteractiveItems();
  // An earlier Yes or No left these buttons disabled, so they are switched on again each time the
  // question opens.
  SetQuestionButtons(true);
  Show(videoAdPopUp, true);
}

void RewardedVideoScript::NoPressed() {
  // Once Yes is taken, No is ignored until the advert has answered; otherwise the room would be
  // unlocked under a running advert.
  if (waiting_ || !videoAdPopUp || !videoAdPopUp->activeSelf()) return;
  SetQuestionButtons(false);
  Pause(false);
  Show(videoAdPopUp, false);
  EconomyHooks::EnableInteractiveItems();
  Show(videoAdButton, true);
}

void RewardedVideoScript::YesPressed() {
  if (waiting_ || !videoAdPopUp || !videoAdPopUp->activeSelf()) return;
  // The question stays on screen with dead buttons while the advert is fetched; ShowRewardedAd or
  // one of the two answers hides it.
  SetQuestionButtons(false);
  Pause(false);
  ShowRewardedAd();
}

void RewardedVideoScript::ShowRewardedAd() {
  if (!System::networkReachable()) {
    // YesPressed has just let time run, so the pause is taken anew for the notice. The room lock
    // from the first tap is still held, and CloseNotice releases it.
    Pause(true);
    Show(videoAdPopUp, false);
    Show(NoInternetPopUp, true);
    return;
  }
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardedAdShown,
                                    " Rewarded Ad Shown");
  MobAdsNetwork* ads = MobAdsNetwork::instance.get();
  if (!ads) {
    Warn(this, "no ads wrapper is running; the advert counts as not shown");
    RewardFailed();
    return;
  }
  // Set before the request, because both answers clear it: were the wrapper to answer within the
  // call, setting it afterwards would leave the button waiting for good.
  waiting_ = true;
  // The advert may outlast the room, so the callbacks hold a handle and test it instead of using a
  // bare this.
  Ref<RewardedVideoScript> self = this;
  ads->ShowRewardedAd([self] { if (self) self->RewardSuccessfull(); },
                      [self] { if (self) self->RewardFailed(); });
}

void RewardedVideoScript::RewardSuccessfull() {
  // The wrapper answers once per advert, but a stray second answer must not pay twice.
  if (rewarded_) return;
  waiting_ = false;
  rewarded_ = true;
  Show(videoAdPopUp, false);
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardGiven, " Rewarded Given");
  if (CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get()) {
    // The flight's closing fade gives the room back.
    wallet->ShowOnDisplay(coinsToAward, true);
  } else {
    Warn(this, "no CoinCollectionSystem in this scene; the coins of the advert cannot be paid");
    // With no wallet there is no flight and no closing fade, so the lock is released here.
    EconomyHooks::EnableInteractiveItems();
  }
}

void RewardedVideoScript::RewardFailed() {
  if (rewarded_) return;
  waiting_ = false;
  AnalyticsReporter::EventReportAds(analyticsScenes::GamePlay, analyticsAdsEvents::RewardedAdFailed,
                                    " Rewarded Ad Failed");
  Show(videoAdPopUp, false);
  Pause(true);
  Show(RewardedVideoNotAvailablePopUp, true);
}

void RewardedVideoScript::CloseNotice(GameObject* popUp) {
  // A second tap finds the notice already closed and stops here, so the room lock is released once
  // per notice.
  if (!popUp || !popUp->activeSelf()) return;
  popUp->SetActive(false);
  EconomyHooks::EnableInteractiveItems();
  Show(videoAdButton, true);
  Pause(false);
}

void RewardedVideoScript::OkButtonPressedForRewardedVideoNotAvailable() {
  CloseNotice(RewardedVideoNotAvailablePopUp.get());
}

void RewardedVideoScript::OKButtonPressedForNoInternet() { CloseNotice(NoInternetPopUp.get()); }

void RewardedVideoScript::Describe(Fields& f) {
  f.Field("videoAdButton", videoAdButton);
  f.Field("minX", minX);
  f.Field("maxX", maxX);
  f.Field("minY", minY);
  f.Field("maxY", maxY);
  f.Field("speed", speed);
  f.Field("NoInternetPopUp", NoInternetPopUp);
  f.Field("RewardedVideoNotAvailablePopUp", RewardedVideoNotAvailablePopUp);
  f.Field("videoAdPopUp", videoAdPopUp);
  f.Field("coinsToAward", coinsToAward);
  f.Field("coinsText", coinsText);
}
