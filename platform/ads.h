#pragma once
// The mobile-ads SDK as the game sees it, and the house-ads provider that stands in for one here.
//
// A phone build implements AdsSdk with the real SDK; this machine has none, so HouseAds draws the
// game's own cross-promotion cards (a banner strip, a full-screen card with a close button, and a
// rewarded card with a countdown). None of them links anywhere outside the game.
//
// Threads: like a real SDK, an SDK here may raise its events and the initialisation callback on a
// thread of its own (HouseAds always does). The game's code must not act on them there: its ads
// wrapper queues each one and handles it on the main loop. Everything else in this header (creating,
// loading, showing, destroying) is called from the main loop only.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sp {

// ---- requests

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddKeyword(const std::string& keyword);
    Builder& AddExtra(const std::string& name, const std::string& value);
    AdRequest Build() const;

   private:
    std::vector<std::string> keywords_;
    std::map<std::string, std::string> extras_;
  };

  const std::vector<std::string>& keywords() const { return keywords_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }
  bool HasExtra(const std::string& name) const { return extras_.count(name) != 0; }
  std::string Extra(const std::string& name) const;  // "" when absent

 private:
  std::vector<std::string> keywords_;
  std::map<std::string, std::string> extras_;
};

// ---- events an SDK raises, possibly on its own thread

// A multicast event that may be raised on any thread. Once Remove (or Clear) returns, the removed
// handlers are neither running nor ever called again, so a subscriber may go away right after.
// Handlers must not block on the main loop: it may be waiting in Remove for them to finish.
template <class... Args>
class AdEvent {
 public:
  using Fn = std::function<void(Args...)>;

  void Add(const void* owner, Fn fn) {
    std::lock_guard lock(m_);
    subs_.push_back(std::make_shared<Sub>(Sub{owner, std::move(fn), true}));
  }
  void Remove(const void* owner) {
    std::lock_guard lock(m_);
    for (auto& s : subs_)
      if (s->owner == owner) s->live = false;
    std::erase_if(subs_, [](const std::shared_ptr<Sub>& s) { return !s->live; });
  }
  void Clear() {
    std::lock_guard lock(m_);
    for (auto& s : subs_) s->live = false;
    subs_.clear();
  }
  size_t Count() const {
    std::lock_guard lock(m_);
    return subs_.size();
  }
  // The lock is held while handlers run: that is what makes Remove a clean cut. It is recursive so
  // that a handler may still add or remove handlers of the same event.
  void Invoke(Args... args) {
    std::lock_guard lock(m_);
    std::vector<std::shared_ptr<Sub>> now = subs_;
    for (auto& s : now)
      if (s->live) s->fn(args...);
  }

 private:
  struct Sub {
    const void* owner;
    Fn fn;
    bool live;
  };
  mutable std::recursive_mutex m_;
  std::vector<std::shared_ptr<Sub>> subs_;
};

// ---- the three formats

enum class AdSize { SmartBanner };  // the full width of the screen; the height suits the screen
enum class AdPosition { Top, Bottom };

class BannerView {
 public:
  virtual ~BannerView();
  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;  // the SDK's message
  AdEvent<> OnAdOpening;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request) = 0;
  // A banner is on screen once it is loaded and shown; Show before the load ends waits for it.
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Takes it off the screen for good; no event follows.
  virtual void Destroy() = 0;
};

class InterstitialAd {
 public:
  virtual ~InterstitialAd();
  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  // A Show that puts nothing on screen says why here, so that nobody waits for an opening that
  // never comes. Asking an advert that is already on screen to show again raises nothing.
  AdEvent<std::string> OnAdFailedToShow;
  AdEvent<> OnAdClosed;
  AdEvent<> OnAdLeavingApplication;

  virtual void LoadAd(const AdRequest& request) = 0;
  // True from the loaded event until the advert is shown: each loaded advert shows once. An
  // advert on screen is not loaded, yet destroying it takes it away from the child.
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
  virtual void Destroy() = 0;
};

struct Reward {
  std::string type;
  double amount = 0;
};

class RewardedAd {
 public:
  virtual ~RewardedAd();
  AdEvent<> OnAdLoaded;
  AdEvent<std::string> OnAdFailedToLoad;
  AdEvent<> OnAdOpening;
  AdEvent<std::string> OnAdFailedToShow;
  AdEvent<Reward> OnUserEarnedReward;
  AdEvent<> OnAdClosed;

  virtual void LoadAd(const AdRequest& request) = 0;
  virtual bool IsLoaded() const = 0;
  virtual void Show() = 0;
};

// Ad unit identifiers of the three formats.
struct AdUnits {
  std::string banner;
  std::vector<std::string> interstitials;
  std::string rewarded;
};

// The SDK itself. Dropping the last reference to an advert object is the same as destroying it:
// it leaves the screen and raises nothing more.
class AdsSdk {
 public:
  virtual ~AdsSdk();
  // onComplete may run on any thread, once per call.
  virtual void Initialize(std::function<void()> onComplete) = 0;
  // Whether the app pauses while a full-screen advert is up on iOS; other systems ignore it.
  virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
  // Adverts play their own sounds unless the app mutes them.
  virtual void SetApplicationMuted(bool muted) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) = 0;
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
  // The units a game uses when it sets none: the SDK's published test units.
  virtual AdUnits testUnits() const = 0;
};

// The process-wide SDK. Until SetAds installs one, a HouseAds with its default settings answers.
// Installing a new one ends the old one (its thread is joined); advert objects it made go quiet.
AdsSdk& Ads();
void SetAds(std::unique_ptr<AdsSdk> sdk);

// ---- the house-ads provider

struct HouseAdsSettings {
  float initDelay = 0.5f;      // seconds from Initialize to its completion
  float loadDelay = 1.0f;      // seconds from a load request to loaded (or failed)
  float rewardSeconds = 5.0f;  // the rewarded card's countdown
  bool failLoad = false;       // every load fails ("No fill")
  bool failShow = false;       // full-screen adverts fail to show
  bool offline = false;        // the ad network cannot be reached: every load fails
  AdUnits units = DefaultUnits();
  // The pictures (art names) shown in turn: full-screen cards by interstitials and rewarded
  // adverts, strips by banners.
  std::vector<std::string> cards = DefaultCards();
  std::vector<std::string> banners = DefaultBanners();

  static AdUnits DefaultUnits();
  // Only what the game has (its rooms and pupils): a room or minigame that joins the game adds
  // its picture to these lists, its art under assets/art/ads.
  static std::vector<std::string> DefaultCards();
  static std::vector<std::string> DefaultBanners();
};

// Reads the settings file (ads.json in the data folder). A missing file changes nothing; a damaged
// file, a wrong type or an out-of-range value is logged with the file and the setting, and that
// setting keeps its value. Keys: initDelay, loadDelay, rewardSeconds (seconds), failLoad,
// failShow, offline (true/false), bannerId, rewardedId (strings), interstitialIds (strings).
void LoadHouseAdsSettings(const std::string& path, HouseAdsSettings& settings);

// Recognises one "--ads-..." argument at argv[i] (and its value, when it takes one) and leaves i
// on the last argument it used. NotMine for any other argument; Bad with `error` naming the
// argument when it or its value is wrong.
enum class AdsFlag { NotMine, Used, Bad };
AdsFlag ParseAdsFlag(int argc, const char* const* argv, int& i, HouseAdsSettings& settings, std::string& error);
const char* AdsUsageText();

class HouseAds : public AdsSdk {
 public:
  explicit HouseAds(HouseAdsSettings settings = {});
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  void Initialize(std::function<void()> onComplete) override;
  void SetiOSAppPauseOnBackground(bool pause) override;
  void SetApplicationMuted(bool muted) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size, AdPosition position) override;
  std::shared_ptr<InterstitialAd> CreateInterstitialAd(const std::string& unitId) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  AdUnits testUnits() const override;

  const HouseAdsSettings& settings() const;
  // What the game asked for (tools and tests): calls of Initialize, and the latest request with
  // the unit it was for.
  int initializeCalls() const;
  AdRequest lastRequest() const;
  std::string lastRequestUnit() const;

  // Names of the card objects on screen, for tools and tests.
  static constexpr const char* kBannerObject = "HouseAds Banner";
  static constexpr const char* kInterstitialObject = "HouseAds Interstitial";
  static constexpr const char* kRewardedObject = "HouseAds Rewarded";
  static constexpr const char* kCloseButton = "Close";
  static constexpr const char* kCountdownText = "Countdown";
  // The banner strip spans the top edge between the two top corners, where the game keeps its
  // buttons and counters: it starts this far in from each side (canvas units of the 1920x1080
  // reference screen, scaled like every canvas) and is this tall.
  static constexpr float kBannerCornerWidth = 360;
  static constexpr float kBannerHeight = 112;

  struct Impl;

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace sp
