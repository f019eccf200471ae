/*
 * Takes the adverts through their life cycle: initialise, load, show, and load again once one is
 * used up. HandleInitializationComplete starts the first loads; later the closing of an
 * interstitial or rewarded advert starts the next. The advert objects are static while their
 * handlers belong to one component, so subscriptions are keyed by `this` and must be taken off
 * before that component goes. The panel at the end passes button presses to the current instance
 * and counts the rewarded answers.
 */
#include "ads_analytics/mob_ads_network.h"

#include <utility>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

// ---- hand-over to the main loop

void MainLoopQueue::Post(std::function<void()> fn) {
  std::lock_guard lock(m_);
  items_.push_back(std::move(fn));
}

void MainLoopQueue::Drain() {
  // The list is swapped out so that the calls run without the lock. A call that posts again would
  // otherwise lock the same mutex twice, and would grow the vector while the loop walks it.
  std::vector<std::function<void()>> now;
  {
    std::lock_guard lock(m_);
    now.swap(items_);
  }
  for (auto& fn : now) fn();
}

size_t MainLoopQueue::Pending() const {
  std::lock_guard lock(m_);
  return items_.size();
}

// type_identity_t keeps the argument out of template deduction. The event's types are therefore
// named at the call, as in OnMainLoop<std::string>, and a plain lambda converts to the
// std::function.
template <class... A>
std::function<void(A...)> MobAdsNetwork::OnMainLoop(std::type_identity_t<std::function<void(A...)>> handler) {
  // The queue is shared, so a late event from an SDK thread never finds it gone; `this` is only
  // used when the queue is drained, which this wrapper's own Update does.
  return [q = queue_, handler = std::move(handler)](A... args) {
    // The arguments are copied into the queued call, since the SDK's own may be gone when it runs.
    // The handler is copied, not moved, so the same event can be raised more than once.
    q->Post([handler, args...] { handler(args...); });
  };
}

// ---- lifecycle

MobAdsNetwork::MobAdsNetwork() {
  // These are only starting values. Each load reads the unit fields when it runs, so a changed ID
  // takes effect at the next load.
  sp::AdUnits units = sp::Ads().testUnits();
  BannerID = units.banner;
  RewardedVideoId = units.rewarded;
  InterstitialIds = units.interstitials;
  RegisterOperation("InitializeAds", [this] { InitializeAds(); });
  RegisterOperation("showBanner", [this] { showBanner(); });
  RegisterOperation("HideBanner", [this] { HideBanner(); });
  RegisterOperation("ShowInterstitial", [this] { ShowInterstitial(); });
  RegisterOperation("RateUs", [this] { RateUs(); });
}

void MobAdsNetwork::Describe(sp::Fields& f) {
  f.Enum("statusOfBanner", statusOfBanner, {"Show", "Hide"});
  f.Field("BannerID", BannerID);
  f.Field("RewardedVideoId", RewardedVideoId);
  f.Field("PackageName", PackageName);
  f.Field("InterstitialIds", InterstitialIds);
  f.Field("bannerUsed", bannerUsed);
  f.Field("intersitialUsed", intersitialUsed);
  f.Field("rewardedAdUsed", rewardedAdUsed);
}

void MobAdsNetwork::Awake() {
  // The first wrapper wins: a later one destroys its own game object and leaves `instance` alone,
  // so the running advert state keeps a single owner.
  if (instance && instance.get() != this) {
    sp::Destroy(gameObject());
    return;
  }
  instance = this;
  if (sp::Scene* s = gameObject()->scene()) s->DontDestroyOnLoad(gameObject());
}

void MobAdsNetwork::Start() {
  if (instance && instance->initialized) return;
  // Of the calls here only RateUs uses the package name, so an empty one is logged and the adverts
  // carry on.
  if (PackageName.empty()) sp::Log("Enter a valid package name in inspector view!");
  else sp::Log("Package Name IS :" + PackageName);
}

void MobAdsNetwork::Update() {
  queue_->Drain();
  // The offline retry counts here rather than in a timed routine: routines end with each scene
  // change, and this object outlives them all.
  if (initializedCalled) {
    // Unscaled time keeps the countdown moving while the game's time scale is zero.
    retryLeft_ -= sp::Time::unscaledDeltaTime();
    if (retryLeft_ <= 0) {
      // The flag must be cleared before the call. InitializeAds returns early when it is still
      // offline and the flag is set, so no new wait would be started and the retries would stop.
      initializedCalled = false;
      InitializeAds();
    }
  }
}

void MobAdsNetwork::OnDestroy() {
  // Only another wrapper in `instance` skips the clean-up. A null `instance` does not, so the
  // handlers are still taken off in that case.
  if (instance.get() != this && instance) return;
  // The advert objects are static and may outlive this wrapper; they must not keep calling it.
  if (bannerView) {
    bannerView->OnAdLoaded.Remove(this);
    bannerView->OnAdFailedToLoad.Remove(this);
    bannerView->OnAdOpening.Remove(this);
    bannerView->OnAdClosed.Remove(this);
    bannerView->OnAdLeavingApplication.Remove(this);
  }
  UnsubscribeInterstitial();
  RemoveRewardedEvents();
}

void MobAdsNetwork::ResetStatics() {
  // Destroy comes before reset, because resetting a shared_ptr gives up only this owner's share
  // and does not end an advert that something else still holds.
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  bannerView.reset();
  interstitial.reset();
  rewardedAd.reset();
  instance = nullptr;
}

// ---- initialisation

void MobAdsNetwork::InitializeAds() {
  if (initialized) return;
  if (sp::System::networkReachable()) {
    // Several screens ask on start-up (the menu and the consent panel); one initialisation serves all.
    if (initializing_) return;
    // Stays set until HandleInitializationComplete has run on the main loop, so calls made in
    // between do not start the SDK again.
    initializing_ = true;
    sp::Ads().Initialize(OnMainLoop<>([this] { HandleInitializationComplete(); }));
    sp::Ads().SetiOSAppPauseOnBackground(true);
    return;
  }
  if (initializedCalled) return;
  // Means that an offline retry is waiting, not that initialisation has run. Further offline calls
  // return above without restarting the countdown. A call made once the network is back does not
  // wait for it, and a retry that fires after initialisation is done returns at the first test.
  initializedCalled = true;
  retryLeft_ = kOfflineRetrySeconds;
}

void MobAdsNetwork::HandleInitializationComplete() {
  initializing_ = false;
  // A repeated completion event would otherwise load everything again and replace adverts that may
  // be ready or on screen.
  if (initialized) return;
  initialized = true;
  if (intersitialUsed) LoadInterstitial(0);
  if (bannerUsed) loadBanner();
  if (rewardedAdUsed) CreateAndLoadRewardedAd();
  // LoadInterstitial(0) does not move the counter, which starts at -1. Setting it to 0 records
  // that unit 0 is in use, so with three units the order is 0, 1, 2, 0; without this line unit 0
  // would come twice in a row.
  interstitialCounter = 0;
}

sp::AdRequest MobAdsNetwork::CreateAdRequest() const {
  sp::AdRequest::Builder b;
  b.AddKeyword("game");
  // The extra npa=1 asks for non-personalised adverts and is left out only when ConsentSet is
  // exactly 1. The setting is read for each request, so a changed answer applies from the next
  // load, not to adverts already loaded.
  if (sp::PlayerPrefs::GetInt("ConsentSet") != 1) b.AddExtra("npa", "1");
  return b.Build();
}

void MobAdsNetwork::RateUs() { sp::System::OpenURL("market://details?id=" + PackageName); }

// ---- banner

void MobAdsNetwork::loadBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView = sp::Ads().CreateBannerView(BannerID, sp::AdSize::SmartBanner, sp::AdPosition::Top);
  // Subscribed before LoadAd, so that a result raised at once is not missed. The interstitial and
  // the rewarded advert keep the same order.
  SubscribeBanner();
  bannerView->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::SubscribeBanner() {
  bannerView->OnAdLoaded.Add(this, OnMainLoop<>([this] { HandleAdLoaded(); }));
  bannerView->OnAdFailedToLoad.Add(
      this, OnMainLoop<std::string>([this](const std::string& m) { HandleAdFailedToLoad(m); }));
  bannerView->OnAdOpening.Add(this, OnMainLoop<>([] { sp::Log("HandleAdOpened event received"); }));
  bannerView->OnAdClosed.Add(this, OnMainLoop<>([] { sp::Log("HandleAdClosed event received"); }));
  bannerView->OnAdLeavingApplication.Add(
      this, OnMainLoop<>([] { sp::Log("HandleAdLeftApplication event received"); }));
}

void MobAdsNetwork::showBanner() {
  // Recorded even when nothing can be shown yet, because HandleAdLoaded reads it when the banner
  // arrives. Hide and then Show during a load ends with the banner shown.
  statusOfBanner = BannerStatus::Show;
  if (!bannerView) loadBanner();
  else if (initialized) bannerView->Show();
}

void MobAdsNetwork::HideBanner() {
  statusOfBanner = BannerStatus::Hide;
  if (initialized && bannerView) bannerView->Hide();
}

void MobAdsNetwork::HandleAdLoaded() {
  sp::Log("HandleAdLoaded event received");
  // The state last asked for wins, so a banner that loads after the game hid it stays hidden.
  if (statusOfBanner == BannerStatus::Hide) HideBanner();
  else showBanner();
}

void MobAdsNetwork::HandleAdFailedToLoad(const std::string& message) {
  sp::Log("HandleFailedToReceiveAd event received with message: " + message);
}

// ---- interstitial rotation

void MobAdsNetwork::LoadInterstitial(int id) {
  if (InterstitialIds.empty()) {
    // Without units the rotation has nothing to turn to; going round it would never end.
    sp::Log("MobAdsNetwork: InterstitialIds is empty; no interstitial can be loaded");
    return;
  }
  if (id >= 0 && id < static_cast<int>(InterstitialIds.size())) {
    if (interstitial) interstitial->Destroy();
    // The new advert has not been shown, so the old one's mark and waiting callback are cleared. A
    // mark left set would make ShowInterstitial refuse the new advert.
    InterstitialOffScreen();
    interstitial = sp::Ads().CreateInterstitialAd(InterstitialIds[static_cast<size_t>(id)]);
    SubscribeInterstitial();
    interstitial->LoadAd(CreateAdRequest());
  } else {
    // The rotation comes back with an index inside the list, so the two overloads call each other
    // only once more.
    LoadInterstitial();
  }
}

void MobAdsNetwork::LoadInterstitial() {
  if (InterstitialIds.empty()) {
    LoadInterstitial(0);  // logs why nothing happens
    return;
  }
  interstitialCounter = interstitialCounter + 1;
  // Past the last unit the counter wraps: with three units, 2 becomes 3 and then 0. The size is
  // read on each call and negative values are caught, so a changed list or a counter set from
  // outside still gives a valid index.
  if (interstitialCounter >= static_cast<int>(InterstitialIds.size()) || interstitialCounter < 0)
    interstitialCounter = 0;
  LoadInterstitial(interstitialCounter);
}

void MobAdsNetwork::SubscribeInterstitial() {
  interstitial->OnAdLoaded.Add(this, OnMainLoop<>([] { sp::Log("HandleInterstitialLoaded event received"); }));
  interstitial->OnAdFailedToLoad.Add(
      this, OnMainLoop<std::string>([this](const std::string& m) { HandleInterstitialFailedToLoad(m); }));
  interstitial->OnAdOpening.Add(this, OnMainLoop<>([this] { HandleInterstitialOpened(); }));
  interstitial->OnAdFailedToShow.Add(
      this, OnMainLoop<std::string>([this](const std::string& m) { HandleInterstitialFailedToShow(m); }));
  interstitial->OnAdClosed.Add(this, OnMainLoop<>([this] { HandleInterstitialClosed(); }));
  interstitial->OnAdLeavingApplication.Add(
      this, OnMainLoop<>([] { sp::Log("HandleInterstitialLeftApplication event received"); }));
}

void MobAdsNetwork::UnsubscribeInterstitial() {
  if (!interstitial) return;
  interstitial->OnAdLoaded.Remove(this);
  interstitial->OnAdFailedToLoad.Remove(this);
  interstitial->OnAdOpening.Remove(this);
  interstitial->OnAdFailedToShow.Remove(this);
  interstitial->OnAdClosed.Remove(this);
  interstitial->OnAdLeavingApplication.Remove(this);
}

void MobAdsNetwork::ShowInterstitial(std::function<void()> onShown) {
  if (interstitialOnScreen_ && interstitial) {
    sp::Log("MobAdsNetwork: an interstitial is already on screen; it is left as it is");
    // The new request's onShown is dropped here; the advert on screen keeps the callback it was
    // shown with.
    return;
  }
  if (interstitial && interstitial->IsLoaded()) {
    interstitialOnScreen_ = true;
    // Waits for HandleInterstitialOpened to run it. A failure to show, a close or a new load drops
    // it uncalled.
    interstitialShown_ = std::move(onShown);
    interstitial->Show();
  } else if (sp::System::networkReachable() && initialized) {
    // Nothing is shown for this request and its onShown is not kept. Loading the next unit
    // prepares for a later request, and a unit without an advert does not hold up the rotation.
    LoadInterstitial();
  }
}

void MobAdsNetwork::HandleInterstitialFailedToLoad(const std::string& message) {
  sp::Log("HandleInterstitialFailedToLoad event received with message: " + message);
  // No new load is started here, as repeated failures would then turn into an endless run of
  // requests. The advert stays in place unloaded, which sends the next ShowInterstitial to its
  // loading branch.
  UnsubscribeInterstitial();
}

void MobAdsNetwork::HandleInterstitialOpened() {
  sp::Log("HandleInterstitialOpened event received");
  // Moved to a local first, so the member can be cleared or replaced while the callback runs. The
  // explicit nullptr is needed because a moved-from std::function is left in an unspecified state.
  std::function<void()> shown = std::move(interstitialShown_);
  interstitialShown_ = nullptr;
  if (shown) shown();
}

// Like a failed load: the used-up advert stays until the next request loads the next unit.
void MobAdsNetwork::HandleInterstitialFailedToShow(const std::string& message) {
  sp::Log("HandleInterstitialFailedToShow event received with message: " + message);
  InterstitialOffScreen();
  UnsubscribeInterstitial();
}

void MobAdsNetwork::HandleInterstitialClosed() {
  sp::Log("HandleInterstitialClosed event received");
  InterstitialOffScreen();
  // Must come before LoadInterstitial, which puts a new advert in `interstitial`; done afterwards,
  // it would strip the new advert's handlers.
  UnsubscribeInterstitial();
  LoadInterstitial();
}

void MobAdsNetwork::InterstitialOffScreen() {
  interstitialOnScreen_ = false;
  interstitialShown_ = nullptr;
}

// ---- rewarded

void MobAdsNetwork::CreateAndLoadRewardedAd() {
  rewardedAd = sp::Ads().CreateRewardedAd(RewardedVideoId);
  SubscribeRewarded();
  rewardedAd->LoadAd(CreateAdRequest());
}

void MobAdsNetwork::SubscribeRewarded() {
  rewardedAd->OnAdLoaded.Add(this, OnMainLoop<>([] { sp::Log("RewardedAdLoaded event received"); }));
  rewardedAd->OnAdFailedToLoad.Add(
      this, OnMainLoop<std::string>([this](const std::string& m) { HandleRewardedAdFailedToLoad(m); }));
  rewardedAd->OnAdOpening.Add(this, OnMainLoop<>([] { sp::Log("RewardedAdOpening event received"); }));
  rewardedAd->OnAdFailedToShow.Add(
      this, OnMainLoop<std::string>([this](const std::string& m) { HandleRewardedAdFailedToShow(m); }));
  // The reward's own content is not passed on: the Success callback alone tells the caller that it
  // was earned.
  rewardedAd->OnUserEarnedReward.Add(this, OnMainLoop<sp::Reward>([this](const sp::Reward&) { HandleUserEarnedReward(); }));
  rewardedAd->OnAdClosed.Add(this, OnMainLoop<>([this] { HandleRewardedAdClosed(); }));
}

void MobAdsNetwork::RemoveRewardedEvents() {
  if (!rewardedAd) return;
  rewardedAd->OnAdLoaded.Remove(this);
  rewardedAd->OnAdFailedToLoad.Remove(this);
  rewardedAd->OnAdOpening.Remove(this);
  rewardedAd->OnAdFailedToShow.Remove(this);
  rewardedAd->OnUserEarnedReward.Remove(this);
  rewardedAd->OnAdClosed.Remove(this);
}

void MobAdsNetwork::ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail) {
  successAction = std::move(Success);
  failAction = std::move(Fail);
  if (rewardedAd && rewardedAd->IsLoaded()) {
    rewardedAd->Show();
    return;
  }
  // Read before the reload, which makes the pointer non-null. The log line is then written only
  // when an advert was there but not loaded.
  bool existed = rewardedAd != nullptr;
  if (sp::System::networkReachable() && initialized && rewardedAdUsed) CreateAndLoadRewardedAd();
  // Fail runs before ShowRewardedAd returns, so a caller must have its own state ready before
  // asking. The advert just requested serves a later call.
  Answer(false);
  if (existed) sp::Log("Rewarded ad is not ready yet");
}

void MobAdsNetwork::Answer(bool success) {
  std::function<void()> fn = success ? std::move(successAction) : std::move(failAction);
  // Both members are emptied before the callback runs. It may then call ShowRewardedAd again
  // without its new pair being wiped, and a second Answer for the same request finds nothing to
  // run.
  successAction = nullptr;
  failAction = nullptr;
  if (fn) fn();
}

void MobAdsNetwork::HandleRewardedAdFailedToLoad(const std::string& message) {
  // Like the interstitial, a failed rewarded advert is left in place; the next ShowRewardedAd
  // finds it not loaded and starts another load.
  RemoveRewardedEvents();
  sp::Log("RewardedAdFailedToLoad event received with message: " + message);
}

void MobAdsNetwork::HandleRewardedAdFailedToShow(const std::string& message) {
  RemoveRewardedEvents();
  Answer(false);
  CreateAndLoadRewardedAd();
  sp::Log("RewardedAdFailedToShow event received with message: " + message);
}

void MobAdsNetwork::HandleUserEarnedReward() { Answer(true); }

// Closing gives no answer of its own: after a reward Answer has already run, and without one the
// callbacks stay until the next request replaces them. The old handlers come off before the new
// advert takes over the pointer.
void MobAdsNetwork::HandleRewardedAdClosed() {
  RemoveRewardedEvents();
  CreateAndLoadRewardedAd();
  sp::Log("RewardedAdClosed event received");
}

// ---- the test panel

AdsCallingScript::AdsCallingScript() {
  RegisterOperation("InitializeAds", [this] { InitializeAds(); });
  RegisterOperation("ShowIntersitial", [this] { ShowIntersitial(); });
  RegisterOperation("ShowBanner", [this] { ShowBanner(); });
  RegisterOperation("HideBanner", [this] { HideBanner(); });
  RegisterOperation("ShowRewardedAd", [this] { ShowRewardedAd(); });
}

void AdsCallingScript::Describe(sp::Fields& f) {
  f.Field("success", success);
  f.Field("fails", fails);
  f.Field("successCount", successCount);
  f.Field("failCOunt", failCOunt);
}

void AdsCallingScript::InitializeAds() {
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
  if (successCount) successCount->text = "0";
  if (failCOunt) failCOunt->text = "0";
}

void AdsCallingScript::ShowIntersitial() {
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitial();
}

void AdsCallingScript::ShowBanner() {
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->showBanner();
}

void AdsCallingScript::HideBanner() {
  if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
  if (!MobAdsNetwork::instance) return;
  // The wrapper lives on across scene changes and may answer after the panel is gone. The
  // callbacks hold a Ref instead of `this`, and each tests it before counting.
  sp::Ref<AdsCallingScript> self = this;
  MobAdsNetwork::instance->ShowRewardedAd(
      [self] {
        if (!self) return;
        self->success += 1;
        if (self->successCount) self->successCount->text = std::to_string(self->success);
      },
      [self] {
        if (!self) return;
        self->fails += 1;
        if (self->failCOunt) self->failCOunt->text = std::to_string(self->fails);
      });
}
