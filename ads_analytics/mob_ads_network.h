#pragma once
// The one place the game talks to the ads SDK: initialisation (retried while offline), one banner,
// one interstitial from a rotation of units and one rewarded advert, each kept loaded. The rest of
// the game reaches it through `instance` and decides for itself when an advert is due.
//
// The SDK may raise its events on a thread of its own. The wrapper's fields are shared with the
// game's calls, so every SDK event is put on a queue and handled in Update, on the main loop.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/ads.h"
#include "platform/handle.h"
#include "platform/object.h"

namespace sp {
class Text;
}

enum class BannerStatus { Show = 0, Hide = 1 };
enum class AMPosition { Top = 0, Bottom = 1 };

// Work handed from the SDK's threads to the main loop. The only lock the wrapper's side takes.
class MainLoopQueue {
 public:
  void Post(std::function<void()> fn);
  // Runs everything posted so far, in order; what those calls post waits for the next Drain.
  void Drain();
  size_t Pending() const;

 private:
  mutable std::mutex m_;
  std::vector<std::function<void()>> items_;
};

class MobAdsNetwork : public sp::Component {
 public:
  SP_COMPONENT(MobAdsNetwork)
  MobAdsNetwork();

  BannerStatus statusOfBanner = BannerStatus::Show;
  std::string BannerID;         // default: the SDK's test banner unit
  std::string RewardedVideoId;  // default: the SDK's test rewarded unit
  std::string PackageName;
  std::vector<std::string> InterstitialIds;  // default: the SDK's test interstitial units
  int interstitialCounter = -1;

  static inline std::shared_ptr<sp::BannerView> bannerView;
  static inline std::shared_ptr<sp::InterstitialAd> interstitial;
  static inline std::shared_ptr<sp::RewardedAd> rewardedAd;

  bool initialized = false;
  bool initializedCalled = false;
  bool bannerUsed = true;
  bool intersitialUsed = true;
  bool rewardedAdUsed = true;

  static inline sp::Ref<MobAdsNetwork> instance;

  std::function<void()> successAction;
  std::function<void()> failAction;

  void Describe(sp::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void InitializeAds();
  void showBanner();
  void HideBanner();
  // Shows the loaded interstitial; `onShown` runs once it is on screen, never for one that does not
  // open. A request while one is showing (or about to) leaves it alone.
  void ShowInterstitial(std::function<void()> onShown = nullptr);
  void ShowRewardedAd(std::function<void()> Success, std::function<void()> Fail);
  void RateUs();

  void LoadInterstitial(int id);
  void LoadInterstitial();
  void loadBanner();
  void CreateAndLoadRewardedAd();
  sp::AdRequest CreateAdRequest() const;
  void RemoveRewardedEvents();

  // SDK events waiting for the next Update.
  size_t PendingSdkEvents() const { return queue_->Pending(); }
  // Back to the start-of-program state: no living wrapper, no advert objects (tests).
  static void ResetStatics();

  static constexpr float kOfflineRetrySeconds = 5.0f;

 private:
  void HandleInitializationComplete();
  void SubscribeBanner();
  void SubscribeInterstitial();
  void UnsubscribeInterstitial();
  void SubscribeRewarded();

  void HandleAdLoaded();
  void HandleAdFailedToLoad(const std::string& message);
  void HandleInterstitialFailedToLoad(const std::string& message);
  void HandleInterstitialOpened();
  void HandleInterstitialFailedToShow(const std::string& message);
  void HandleInterstitialClosed();
  void InterstitialOffScreen();
  void HandleRewardedAdFailedToLoad(const std::string& message);
  void HandleRewardedAdFailedToShow(const std::string& message);
  void HandleUserEarnedReward();
  void HandleRewardedAdClosed();
  // Each request gets one answer: whichever callback runs first, the other is dropped.
  void Answer(bool success);

  // Wraps a handler so that the SDK's thread only queues it.
  template <class... A>
  std::function<void(A...)> OnMainLoop(std::type_identity_t<std::function<void(A...)>> handler);

  std::shared_ptr<MainLoopQueue> queue_ = std::make_shared<MainLoopQueue>();
  bool initializing_ = false;
  // From the Show call until the advert closes or fails to show. It is not loaded then, and a
  // request must not take it for missing and destroy it under the child's eyes.
  bool interstitialOnScreen_ = false;
  std::function<void()> interstitialShown_;
  float retryLeft_ = 0;
};

// The test panel bound to buttons: counts the rewarded answers it gets.
class AdsCallingScript : public sp::Component {
 public:
  SP_COMPONENT(AdsCallingScript)
  AdsCallingScript();

  int success = 0;
  int fails = 0;
  sp::Ref<sp::Text> successCount;
  sp::Ref<sp::Text> failCOunt;

  void Describe(sp::Fields& f) override;

  void InitializeAds();
  void ShowIntersitial();
  void ShowBanner();
  void HideBanner();
  void ShowRewardedAd();
};
