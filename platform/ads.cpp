/*
 * Provides banner, interstitial and rewarded adverts drawn as cards from the game's own sprites.
 * LoadAd settles the outcome on the main loop, and a single worker thread applies it after a delay
 * and raises the event, so handlers run on that thread. Show claims a loaded full-screen advert
 * and builds its card, whose frame callback then drives it until it is closed or destroyed. Main
 * loop and worker share an advert's phase, load token and destroyed flag, all under its mutex.
 * Settings come from a JSON file or command-line flags, and Ads() hands out the provider in use.
 */
#include "platform/ads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui.h"

namespace sp {

// ---- requests

AdRequest::Builder& AdRequest::Builder::AddKeyword(const std::string& keyword) {
  keywords_.push_back(keyword);
  return *this;
}

AdRequest::Builder& AdRequest::Builder::AddExtra(const std::string& name, const std::string& value) {
  // A name added twice keeps the later value.
  extras_[name] = value;
  return *this;
}

AdRequest AdRequest::Builder::Build() const {
  // Copies the lists and leaves the builder as it was, so it can go on being used without changing
  // requests already built.
  AdRequest r;
  r.keywords_ = keywords_;
  r.extras_ = extras_;
  return r;
}

std::string AdRequest::Extra(const std::string& name) const {
  auto it = extras_.find(name);
  // A name that was never added and one stored with an empty value look the same to the caller.
  return it == extras_.end() ? std::string() : it->second;
}

BannerView::~BannerView() = default;
InterstitialAd::~InterstitialAd() = default;
RewardedAd::~RewardedAd() = default;
AdsSdk::~AdsSdk() = default;

AdUnits HouseAdsSettings::DefaultUnits() {
  return {"house-test/banner", {"house-test/interstitial-1", "house-test/interstitial-2", "house-test/interstitial-3"},
          "house-test/rewarded"};
}

std::vector<std::string> HouseAdsSettings::DefaultCards() {
  return {"ads/card_bedroom", "ads/card_canteen", "ads/card_pupils", "ads/card_basketball", "ads/card_soccer",
          "ads/card_car_parking"};
}

std::vector<std::string> HouseAdsSettings::DefaultBanners() {
  return {"ads/banner_school", "ads/banner_pupils", "ads/banner_ball_games"};
}

namespace {

// ---- the worker: the one thread that raises every event, in the order asked for

class Worker {
 public:
  using Clock = std::chrono::steady_clock;
  // Tasks still waiting are dropped, not run: Run leaves its loop once it sees stop_, and the join
  // waits only for the task in progress.
  ~Worker() {
    {
      // Setting the flag under the lock keeps the worker from missing it between testing stop_ and
      // going to sleep.
      std::lock_guard lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  // Runs fn on the worker after `seconds`; tasks due at the same moment run in the order posted.
  void Post(float seconds, std::function<void()> fn) {
    std::lock_guard lock(m_);
    if (stop_) return;
    // Started on first use, so that a program that never asks for an advert runs no extra thread.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    auto due = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(std::max(0.0f, seconds)));
    // The serial number keeps keys unique; without it, emplace would discard a second task that
    // had the same due time.
    tasks_.emplace(std::make_pair(due, next_++), std::move(fn));
    // The worker may be asleep until a later deadline. If it waits for a task four seconds off and
    // one due now arrives, it has to look at the front of the map again.
    cv_.notify_all();
  }

 private:
  void Run() {
    std::unique_lock lock(m_);
    while (!stop_) {
      if (tasks_.empty()) {
        cv_.wait(lock);
        continue;
      }
      auto first = tasks_.begin();
      if (Clock::now() < first->first.first) {
        cv_.wait_until(lock, first->first.first);
        // Every wake goes back to the top of the loop, because stop_ may be set, an earlier task
        // may have arrived, or the wake may be spurious.
        continue;
      }
      {
        // The task is taken out of the map before the lock is released, as others may insert
        // meanwhile. It runs unlocked because it may itself call Post, which takes the same mutex.
        std::function<void()> fn = std::move(first->second);
        tasks_.erase(first);
        lock.unlock();
        fn();
        // fn (and whatever it holds) goes here, before the lock is taken again.
      }
      lock.lock();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::map<std::pair<Clock::time_point, unsigned long long>, std::function<void()>> tasks_;
  unsigned long long next_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

// ---- cards: drawn with the platform's own controls on an overlay canvas above everything

constexpr int kBannerOrder = 30000;
constexpr int kFullScreenOrder = 31000;

// Calls onFrame every frame with the real frame time (adverts run while the game is paused) and
// takes the card away when it answers false.
class HouseAdCard : public Component {
 public:
  SP_COMPONENT(HouseAdCard)
  std::function<bool(float)> onFrame;
  void Update() override {
    if (!onFrame || !onFrame(Time::unscaledDeltaTime())) Destroy(gameObject());
  }
};

GameObject* NewCardCanvas(const char* name, int order) {
  Engine* e = Engine::Current();
  // With no engine there is nothing to draw on. Full-screen adverts turn the null into
  // OnAdFailedToShow, and a banner tries again at its next load or show.
  if (!e) return nullptr;
  GameObject* o = e->scene().CreateObject(name);
  auto* c = o->AddComponent<Canvas>();
  c->sortingLayerName = "UI_Layer";
  c->sortingOrder = order;
  // A card stays up over whatever scene the game opens underneath it.
  e->scene().DontDestroyOnLoad(o);
  return o;
}

// Where the two anchors differ along an axis, the size is added to the span between them: zero
// fills it, and a negative value insets it. Where they coincide, the size is the element's own.
GameObject* Element(GameObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 pos,
                    Vec2 size) {
  GameObject* o = parent->scene()->CreateObject(name, parent);
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = anchorMin;
  rt->anchorMax = anchorMax;
  rt->pivot = pivot;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return o;
}

GameObject* Stretch(GameObject* parent, const char* name) {
  return Element(parent, name, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
}

Image* Picture(GameObject* o, const std::string& sprite, Color color = Color::white(), bool keepAspect = false) {
  auto* im = o->AddComponent<Image>();
  // An empty name is let through, since NextCard and NextBanner return one when their list of art
  // is empty.
  im->sprite = sprite.empty() ? nullptr : Assets::GetSprite(sprite);
  im->color = color;
  im->preserveAspect = keepAspect;
  return im;
}

struct FullScreenCard {
  GameObject* root = nullptr;
  Button* close = nullptr;
  HouseAdCard* card = nullptr;
};

// Dimmed backdrop (it also keeps touches from reaching the game), the picture, and the close button
// in the corner where children look for it.
FullScreenCard BuildFullScreenCard(const char* name, const std::string& art) {
  FullScreenCard f;
  f.root = NewCardCanvas(name, kFullScreenOrder);
  // The button and the card callback are null as well in this case, so callers must test root
  // before using either.
  if (!f.root) return f;
  Picture(Stretch(f.root, "Dim"), "common/white", Color::Bytes(40, 28, 18, 225));
  Picture(Element(f.root, "Card", {0.11f, 0.1f}, {0.89f, 0.88f}, {0.5f, 0.5f}, {0, 0}, {0, 0}), art,
          Color::white(), true);
  // Anchor and pivot are both the top right corner, so the negative offsets move the button
  // inward, 28 to the left and 24 down.
  GameObject* close = Element(f.root, HouseAds::kCloseButton, {1, 1}, {1, 1}, {1, 1}, {-28, -24}, {176, 181});
  Picture(close, "ui/close");
  f.close = close->AddComponent<Button>();
  f.card = f.root->AddComponent<HouseAdCard>();
  return f;
}

void SetActive(const Ref<GameObject>& o, bool on) {
  // The banner calls this every frame, so the object is touched only when its state really
  // changes.
  if (o && o->activeSelf() != on) o->SetActive(on);
}

void DestroyCard(Ref<GameObject>& card) {
  if (card) Destroy(card.get());
  // With the handle cleared, a second call finds nothing to destroy.
  card = nullptr;
}

}  // namespace

// ---- the provider's shared state (main loop only, except the worker, which it owns)

struct HouseAds::Impl {
  explicit Impl(HouseAdsSettings s) : settings(std::move(s)) {}
  HouseAdsSettings settings;
  bool muted = false;
  bool pauseOnBackground = false;
  int initializeCalls = 0;
  AdRequest lastRequest;
  std::string lastRequestUnit;
  size_t nextCard = 0, nextBanner = 0;
  // Last member: it is joined first, while everything its tasks might read still exists.
  Worker worker;

  void Play(const char* clip) {
    if (muted) return;
    if (const AudioClip* c = Assets::GetClip(clip)) AudioBackend::Current().Play(*c, 1, 1, false);
  }
  // Decided on the main loop, where the device's network state may be read.
  std::string LoadFailure(const std::string& unit) const {
    // The order decides which reason is reported: an empty id is named even when offline, and
    // being offline comes before a forced load failure.
    if (unit.empty()) return "Invalid ad unit ID: the identifier is empty";
    if (settings.offline || !System::networkReachable()) return "Network Error: the ad network cannot be reached";
    if (settings.failLoad) return "No fill: no advert is available";
    return "";
  }
  std::string NextCard() { return Next(settings.cards, nextCard); }
  std::string NextBanner() { return Next(settings.banners, nextBanner); }
  static std::string Next(const std::vector<std::string>& art, size_t& next) {
    // The counter only grows and the remainder wraps it: with six cards, calls 0 to 5 give each
    // card once and call 6 gives the first again.
    return art.empty() ? std::string() : art[next++ % art.size()];
  }
};

namespace {

using HouseImpl = HouseAds::Impl;

// LoadAd leads to Loading, and the worker moves that on to Loaded or Failed. Show turns Loaded
// into Used at once, then into Showing when the card exists, and closing it returns to Used. Used
// and Failed adverts need another LoadAd. A banner never enters Showing; its visibility depends on
// Loaded and on its own flag.
enum class Phase { Idle, Loading, Loaded, Showing, Used, Failed };

// What each house advert shares with the worker: its phase, guarded by its mutex. The card and the
// rest belong to the main loop. The worker holds adverts only weakly, so it never keeps one alive
// for long, and their destructors touch nothing but this state.
template <class Self>
class HouseAdBase {
 public:
  HouseAdBase(std::weak_ptr<HouseImpl> house, std::string unit) : house_(std::move(house)), unit_(std::move(unit)) {}

 protected:
  // Starts a load; the worker decides it after the configured delay. A later load, or Destroy,
  // makes an earlier one's answer stale, and a stale answer raises nothing.
  void StartLoad(Self* self, const AdRequest& request) {
    auto house = house_.lock();
    if (!house) return;
    // Noted before the check below, so a load that is then refused still counts as the last
    // request.
    house->lastRequest = request;
    house->lastRequestUnit = unit_;
    // Settled when the load is asked for: a connection that drops during the delay does not change
    // the answer.
    std::string failure = house->LoadFailure(unit_);
    int token;
    {
      std::lock_guard lock(m_);
      // Refused without an event. Overwriting Showing would make Closed ignore the close button,
      // and the card would stay up.
      if (destroyed_ || phase_ == Phase::Showing) return;
      phase_ = Phase::Loading;
      // Two quick loads take tokens 1 and 2; when the first answer arrives the counter stands at
      // 2, so only the second is applied.
      token = ++loadToken_;
    }
    // This works only for an advert owned by a shared_ptr, as the Create methods make them;
    // otherwise the pointer is empty and the task does nothing.
    std::weak_ptr<Self> weak = self->weak_from_this();
    house->worker.Post(house->settings.loadDelay, [weak, token, failure] {
      auto ad = weak.lock();
      if (!ad) return;
      {
        // The lock covers only the change of phase and ends before the event is raised, because a
        // handler may call IsLoaded, which locks the same non-recursive mutex.
        std::lock_guard lock(ad->m_);
        if (ad->destroyed_ || ad->loadToken_ != token) return;
        ad->phase_ = failure.empty() ? Phase::Loaded : Phase::Failed;
      }
      if (failure.empty()) ad->OnAdLoaded.Invoke();
      else ad->OnAdFailedToLoad.Invoke(failure);
    });
  }

  // Raises one of the advert's events on the worker, behind everything raised before it.
  template <class Owner, class Ev, class... A>
  void RaiseLater(Self* self, Ev Owner::*event, A... args) {
    auto house = house_.lock();
    if (!house) return;
    std::weak_ptr<Self> weak = self->weak_from_this();
    // The arguments are captured by copy, since the caller has usually returned by the time the
    // worker uses them.
    house->worker.Post(0, [weak, event, args...] {
      auto ad = weak.lock();
      // An advert released or destroyed after the event was queued stays silent.
      if (!ad || ad->Destroyed()) return;
      (ad.get()->*event).Invoke(args...);
    });
  }

  bool Destroyed() const {
    std::lock_guard lock(m_);
    return destroyed_;
  }
  Phase phase() const {
    std::lock_guard lock(m_);
    return phase_;
  }
  void SetPhase(Phase p) {
    std::lock_guard lock(m_);
    phase_ = p;
  }
  // Claims a loaded advert for showing; false when there is none to show.
  bool TakeLoaded() {
    // Test and claim happen under one lock, so the worker cannot change the phase in between. The
    // claim uses the load up even if showing then fails.
    std::lock_guard lock(m_);
    if (destroyed_ || phase_ != Phase::Loaded) return false;
    phase_ = Phase::Used;
    return true;
  }
  void MarkDestroyed() {
    std::lock_guard lock(m_);
    destroyed_ = true;
  }

  // Held weakly, so an advert that outlives its provider finds nothing to lock, and its loads and
  // shows do nothing.
  std::weak_ptr<HouseImpl> house_;
  std::string unit_;
  // Mutable so that const queries such as IsLoaded can lock it.
  mutable std::mutex m_;
  Phase phase_ = Phase::Idle;
  int loadToken_ = 0;
  bool destroyed_ = false;
  Ref<GameObject> card_;  // main loop only
};

// ---- banner: a strip along the top of the screen, between its corners

class HouseBanner final : public BannerView,
                          public HouseAdBase<HouseBanner>,
                          public std::enable_shared_from_this<HouseBanner> {
 public:
  using HouseAdBase::HouseAdBase;
  friend class HouseAdBase<HouseBanner>;

  void LoadAd(const AdRequest& request) override {
    // The picture moves on with every load, even one that will fail; the strip takes it up in its
    // frame callback once the advert is loaded.
    if (auto house = house_.lock()) art_ = house->NextBanner();
    StartLoad(this, request);
    EnsureCard();
  }
  void Show() override {
    wanted_ = true;
    EnsureCard();
  }
  // Only the wish is cleared. The strip goes at its next frame callback, and the advert stays
  // loaded, so Show can bring it back without another load.
  void Hide() override { wanted_ = false; }
  void Destroy() override {
    // The flag is set first, so that tasks still queued on the worker find the advert destroyed
    // and raise nothing. The other two kinds of advert keep the same order.
    MarkDestroyed();
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdClosed.Clear();
    OnAdLeavingApplication.Clear();
    DestroyCard(card_);
  }

 private:
  // The strip exists from the first load or show; it is visible only while loaded and wanted.
  void EnsureCard() {
    if (card_ || Destroyed()) return;
    GameObject* root = NewCardCanvas(HouseAds::kBannerObject, kBannerOrder);
    if (!root) return;
    card_ = root;
    // A strip across the whole top would sit on the game's corner controls and take their taps.
    GameObject* strip = Element(root, "Strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0},
                                {-2 * HouseAds::kBannerCornerWidth, HouseAds::kBannerHeight});
    Picture(strip, "common/white", Color::Bytes(143, 216, 248));
    Image* art = Picture(Stretch(strip, "Art"), art_, Color::white(), true);
    // Outlined, over the art, on the three sides that face the game, like the game's own art.
    const Color edge = Color::Bytes(58, 42, 26);
    Picture(Element(strip, "Edge", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 6}), "common/white", edge);
    Picture(Element(strip, "EdgeLeft", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {6, 0}), "common/white", edge);
    Picture(Element(strip, "EdgeRight", {1, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {6, 0}), "common/white", edge);
    Ref<GameObject> content = strip;
    Ref<Image> artRef = art;
    // Hidden until the frame callback finds the advert both loaded and wanted.
    strip->SetActive(false);
    std::weak_ptr<HouseBanner> weak = weak_from_this();
    // The callback sits on the root, which stays active, because it has to switch the hidden strip
    // back on.
    root->AddComponent<HouseAdCard>()->onFrame = [weak, content, artRef](float) {
      auto ad = weak.lock();
      // An advert dropped without Destroy fails the lock here, and the false answer makes the card
      // remove itself.
      if (!ad || ad->Destroyed()) return false;
      bool on = ad->wanted_ && ad->phase() == Phase::Loaded;
      // The sprite is looked up only when the art has changed, not on every frame.
      if (on && artRef && ad->shownArt_ != ad->art_) {
        artRef->sprite = Assets::GetSprite(ad->art_);
        ad->shownArt_ = ad->art_;
      }
      SetActive(content, on);
      return true;
    };
  }

  bool wanted_ = false;  // main loop only, like the art names
  std::string art_, shownArt_;
};

// ---- interstitial: a full-screen card with a close button

class HouseInterstitial final : public InterstitialAd,
                                public HouseAdBase<HouseInterstitial>,
                                public std::enable_shared_from_this<HouseInterstitial> {
 public:
  using HouseAdBase::HouseAdBase;
  friend class HouseAdBase<HouseInterstitial>;

  void LoadAd(const AdRequest& request) override { StartLoad(this, request); }
  bool IsLoaded() const override { return phase() == Phase::Loaded; }
  void Show() override {
    auto house = house_.lock();
    if (!house) return;
    // Only logged, without a failure event, because the advert on screen can still raise its own
    // OnAdClosed.
    if (phase() == Phase::Showing) {
      Log("House ads: the interstitial is already on screen");
      return;
    }
    if (!TakeLoaded()) {
      Log("House ads: the interstitial is not loaded yet; nothing is shown");
      RaiseLater(this, &HouseInterstitial::OnAdFailedToShow, std::string("The advert is not loaded yet"));
      return;
    }
    // Tested after the claim, so a forced failure also uses up the loaded advert and the game has
    // to load again.
    if (house->settings.failShow) {
      Log("House ads: the interstitial could not be shown (set to fail)");
      RaiseLater(this, &HouseInterstitial::OnAdFailedToShow, std::string("The advert could not be shown"));
      return;
    }
    FullScreenCard f = BuildFullScreenCard(HouseAds::kInterstitialObject, house->NextCard());
    if (!f.root) {
      Log("House ads: there is no screen to show the interstitial on");
      RaiseLater(this, &HouseInterstitial::OnAdFailedToShow, std::string("There is no screen to show the advert on"));
      return;
    }
    // Set only once the card exists. Closed accepts a click in this phase alone, and StartLoad
    // refuses to replace it.
    SetPhase(Phase::Showing);
    card_ = f.root;
    // The card's callbacks hold the advert weakly; a shared pointer there would keep it alive for
    // as long as its card.
    std::weak_ptr<HouseInterstitial> weak = weak_from_this();
    f.close->onClick.Add(this, [weak] {
      if (auto ad = weak.lock()) ad->Closed();
    });
    // There is nothing to animate, so the callback only watches for the advert being released or
    // destroyed.
    f.card->onFrame = [weak](float) {
      auto ad = weak.lock();
      return ad && !ad->Destroyed();
    };
    house->Play("ads_open");
    RaiseLater(this, &HouseInterstitial::OnAdOpening);
  }
  void Destroy() override {
    MarkDestroyed();
    OnAdLoaded.Clear();
    OnAdFailedToLoad.Clear();
    OnAdOpening.Clear();
    OnAdFailedToShow.Clear();
    OnAdClosed.Clear();
    OnAdLeavingApplication.Clear();
    DestroyCard(card_);
  }

 private:
  void Closed() {
    // A second click finds the phase already Used, so OnAdClosed is raised once for each showing.
    if (phase() != Phase::Showing) return;
    SetPhase(Phase::Used);
    DestroyCard(card_);
    if (auto house = house_.lock()) house->Play("click");
    RaiseLater(this, &HouseInterstitial::OnAdClosed);
  }
};

// ---- rewarded: a full-screen card with a countdown; the reward comes only when it runs out

class HouseRewarded final : public RewardedAd,
                            public HouseAdBase<HouseRewarded>,
                            public std::enable_shared_from_this<HouseRewarded> {
 public:
  using HouseAdBase::HouseAdBase;
  friend class HouseAdBase<HouseRewarded>;

  void LoadAd(const AdRequest& request) override { StartLoad(this, request); }
  bool IsLoaded() const override { return phase() == Phase::Loaded; }
  void Show() override {
    auto house = house_.lock();
    if (!house) return;
    if (!TakeLoaded()) {
      RaiseLater(this, &HouseRewarded::OnAdFailedToShow, std::string("The advert is not loaded yet"));
      return;
    }
    if (house->settings.failShow) {
      RaiseLater(this, &HouseRewarded::OnAdFailedToShow, std::string("The advert could not be shown"));
      return;
    }
    FullScreenCard f = BuildFullScreenCard(HouseAds::kRewardedObject, house->NextCard());
    if (!f.root) {
      RaiseLater(this, &HouseRewarded::OnAdFailedToShow, std::string("There is no screen to show the advert on"));
      return;
    }
    SetPhase(Phase::Showing);
    card_ = f.root;
    // A negative setting counts as zero, and both values start equal so that the ring starts full.
    total_ = remaining_ = std::max(0.0f, house->settings.rewardSeconds);
    earned_ = false;

    // The countdown: a ring that empties and the whole seconds left, top left.
    GameObject* badge = Element(f.root, "Timer", {0, 1}, {0, 1}, {0, 1}, {28, -24}, {190, 190});
    Picture(badge, "ads/countdown_track");
    ring_ = Picture(Stretch(badge, "Ring"), "ads/countdown_ring", Color::white());
    ring_->type = Image::Type::Filled;
    ring_->fillMethod = Image::FillMethod::Radial360;
    ring_->fillOrigin = 2;
    ring_->fillClockwise = false;
    auto* digits = Stretch(badge, HouseAds::kCountdownText)->AddComponent<Text>();
    digits->fontSize = 96;
    digits->color = Color::white();
    digits->outlineColor = Color::Bytes(58, 42, 26);
    digits_ = digits;
    // Centred on the badge it replaces: 28 + 190 / 2 = 123 across and -24 - 190 / 2 = -119 down.
    star_ = Element(f.root, "Star", {0, 1}, {0, 1}, {0.5f, 0.5f}, {123, -119}, {230, 230});
    Picture(star_.get(), "ads/reward_star");
    star_->SetActive(false);
    close_ = f.close->gameObject();
    // Fills in ring and digits at once, so the card does not wait for its first frame to show the
    // full time.
    Draw(remaining_);

    std::weak_ptr<HouseRewarded> weak = weak_from_this();
    f.close->onClick.Add(this, [weak] {
      if (auto ad = weak.lock()) ad->Closed();
    });
    f.card->onFrame = [weak](float dt) {
      auto ad = weak.lock();
      if (!ad || ad->Destroyed()) return false;
      ad->Tick(dt);
      return true;
    };
    house->Play("ads_open");
    RaiseLater(this, &HouseRewarded::OnAdOpening);
    // A countdown of zero is over at once. OnAdOpening is already queued by now, so the reward
    // still comes after it.
    if (total_ <= 0) Tick(0);
  }

 private:
  void Tick(float dt) {
    if (earned_) {
      // The close button beckons once the reward is in.
      pulse_ += dt;
      // Swings the size by 8 percent either way, between 0.92 and 1.08.
      float s = 1.0f + 0.08f * std::sin(pulse_ * 6.0f);
      if (close_) close_->SetLocalScale({s, s, 1});
      if (star_) {
        // The star reaches full size a quarter of a second after the reward, when pulse_ * 4 gets
        // to 1, and then holds it.
        float k = std::min(1.0f, pulse_ * 4.0f);
        star_->SetLocalScale({k, k, 1});
        star_->SetLocalRotation(8.0f * std::sin(pulse_ * 3.0f));
      }
      return;
    }
    // Comparing the rounded-up seconds gives one tick per number shown: going from 3.1 to 2.9
    // changes 4 into 3 and sounds, while 2.9 to 2.7 stays at 3. At zero the reward sound plays
    // instead.
    int before = static_cast<int>(std::ceil(remaining_));
    remaining_ = std::max(0.0f, remaining_ - dt);
    int after = static_cast<int>(std::ceil(remaining_));
    auto house = house_.lock();
    if (house && after != before && after > 0) house->Play("ads_tick");
    Draw(remaining_);
    if (remaining_ > 0) return;
    // Later frames take the branch at the top, so the reward is raised once per showing.
    earned_ = true;
    pulse_ = 0;
    SetActive(star_, true);
    // Starts at nothing, because the branch above grows it from the next frame on.
    if (star_) star_->SetLocalScale({0, 0, 1});
    // The ring's parent is the badge, so track, ring and digits vanish together.
    if (ring_) SetActive(Ref<GameObject>(ring_->gameObject()->parent()), false);
    if (house) house->Play("ads_reward");
    RaiseLater(this, &HouseRewarded::OnUserEarnedReward, Reward{"coins", 1});
  }
  void Draw(float remaining) {
    // The test avoids dividing by zero when the countdown is set to zero seconds; otherwise 5
    // seconds left of 20 fill a quarter of the ring.
    if (ring_) ring_->fillAmount = total_ > 0 ? remaining / total_ : 0;
    // Rounded up, so the display stays at 1 until the last second has run out.
    if (digits_) digits_->text = std::to_string(static_cast<int>(std::ceil(remaining)));
  }
  void Closed() {
    // Closing is accepted before the countdown ends too. Only OnAdClosed follows then, since Tick
    // is driven by the card being destroyed here.
    if (phase() != Phase::Showing) return;
    SetPhase(Phase::Used);
    DestroyCard(card_);
    if (auto house = house_.lock()) house->Play("click");
    RaiseLater(this, &HouseRewarded::OnAdClosed);
  }

  // Main loop only.
  float total_ = 0, remaining_ = 0, pulse_ = 0;
  bool earned_ = false;
  Ref<Image> ring_;
  Ref<Text> digits_;
  Ref<GameObject> star_, close_;
};

}  // namespace

// ---- the provider

HouseAds::HouseAds(HouseAdsSettings settings) : impl_(std::make_shared<Impl>(std::move(settings))) {}
HouseAds::~HouseAds() = default;

void HouseAds::Initialize(std::function<void()> onComplete) {
  ++impl_->initializeCalls;
  // With no callback nothing is posted, so the call does not start the worker thread.
  if (!onComplete) return;
  // The callback runs on the worker thread after the delay, not on the caller's.
  impl_->worker.Post(impl_->settings.initDelay, std::move(onComplete));
}

void HouseAds::SetiOSAppPauseOnBackground(bool pause) { impl_->pauseOnBackground = pause; }
void HouseAds::SetApplicationMuted(bool muted) { impl_->muted = muted; }

std::shared_ptr<BannerView> HouseAds::CreateBannerView(const std::string& unitId, AdSize, AdPosition position) {
  // The house strip always sits at the top; a bottom strip would cover the game's own bar.
  if (position != AdPosition::Top) Log("House ads: banners are drawn at the top of the screen only");
  return std::make_shared<HouseBanner>(impl_, unitId);
}

std::shared_ptr<InterstitialAd> HouseAds::CreateInterstitialAd(const std::string& unitId) {
  return std::make_shared<HouseInterstitial>(impl_, unitId);
}

std::shared_ptr<RewardedAd> HouseAds::CreateRewardedAd(const std::string& unitId) {
  return std::make_shared<HouseRewarded>(impl_, unitId);
}

AdUnits HouseAds::testUnits() const { return impl_->settings.units; }
// The reference points into the provider's own state and is good only while the provider lives.
const HouseAdsSettings& HouseAds::settings() const { return impl_->settings; }
int HouseAds::initializeCalls() const { return impl_->initializeCalls; }
AdRequest HouseAds::lastRequest() const { return impl_->lastRequest; }
std::string HouseAds::lastRequestUnit() const { return impl_->lastRequestUnit; }

// ---- the process-wide SDK

namespace {
std::unique_ptr<AdsSdk>& CurrentSdk() {
  // Built on first use, so code running during static initialisation cannot reach it too early.
  static std::unique_ptr<AdsSdk> sdk;
  return sdk;
}
}  // namespace

AdsSdk& Ads() {
  auto& sdk = CurrentSdk();
  // The fallback is built without any settings passed in, so a provider configured from the file
  // or the flags has to be given to SetAds.
  if (!sdk) sdk = std::make_unique<HouseAds>();
  return *sdk;
}

// The previous provider is destroyed here, so a reference from Ads() must not be kept across this
// call. After a null, the next Ads() builds the fallback.
void SetAds(std::unique_ptr<AdsSdk> sdk) { CurrentSdk() = std::move(sdk); }

// ---- settings file

namespace {

constexpr float kMaxDelay = 60.0f;

bool ReadSeconds(const nlohmann::json& v, const std::string& where, const char* key, float& out) {
  if (!v.is_number()) {
    Log(where + ": '" + key + "' must be a number of seconds; keeping " + std::to_string(out));
    return false;
  }
  double d = v.get<double>();
  // Both ends are allowed: 0 and 60 pass, 60.5 does not, and a refused value leaves out unchanged.
  if (!(d >= 0 && d <= kMaxDelay)) {
    Log(where + ": '" + key + "' must be between 0 and 60 seconds, not " + v.dump() + "; keeping " +
        std::to_string(out));
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

void ReadBool(const nlohmann::json& v, const std::string& where, const char* key, bool& out) {
  if (!v.is_boolean()) {
    Log(where + ": '" + key + "' must be true or false, not " + v.dump());
    return;
  }
  out = v.get<bool>();
}

void ReadString(const nlohmann::json& v, const std::string& where, const char* key, std::string& out) {
  if (!v.is_string() || v.get<std::string>().empty()) {
    Log(where + ": '" + key + "' must be a non-empty string, not " + v.dump());
    return;
  }
  out = v.get<std::string>();
}

}  // namespace

void LoadHouseAdsSettings(const std::string& path, HouseAdsSettings& s) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened is no error: the settings stay as the caller passed them, without
  // a log line.
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  std::string where = "House ads settings " + path;
  // The false argument turns exceptions off, so broken JSON comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded()) {
    Log(where + ": not valid JSON; using the default settings");
    return;
  }
  if (!j.is_object()) {
    Log(where + ": expected an object of settings; using the default settings");
    return;
  }
  // Each key is judged on its own, so one bad value is logged and skipped while the rest still
  // apply.
  for (auto& [key, v] : j.items()) {
    if (key == "initDelay") ReadSeconds(v, where, "initDelay", s.initDelay);
    else if (key == "loadDelay") ReadSeconds(v, where, "loadDelay", s.loadDelay);
    else if (key == "rewardSeconds") ReadSeconds(v, where, "rewardSeconds", s.rewardSeconds);
    else if (key == "failLoad") ReadBool(v, where, "failLoad", s.failLoad);
    else if (key == "failShow") ReadBool(v, where, "failShow", s.failShow);
    else if (key == "offline") ReadBool(v, where, "offline", s.offline);
    else if (key == "bannerId") ReadString(v, where, "bannerId", s.units.banner);
    else if (key == "rewardedId") ReadString(v, where, "rewardedId", s.units.rewarded);
    else if (key == "interstitialIds") {
      // The list is taken whole or not at all: a single empty entry rejects it, and since clearing
      // comes only after this check, the earlier ids remain.
      bool ok = v.is_array() && !v.empty() &&
                std::all_of(v.begin(), v.end(), [](const nlohmann::json& e) {
                  return e.is_string() && !e.get<std::string>().empty();
                });
      if (!ok) {
        Log(where + ": 'interstitialIds' must be a list of one or more non-empty strings, not " + v.dump());
        continue;
      }
      s.units.interstitials.clear();
      for (auto& e : v) s.units.interstitials.push_back(e.get<std::string>());
    } else {
      Log(where + ": unknown setting '" + key + "' is ignored");
    }
  }
}

// ---- command line

const char* AdsUsageText() {
  return "  house ads: [--ads-slow] [--ads-init-delay SECONDS] [--ads-load-delay SECONDS]\n"
         "             [--ads-reward-seconds SECONDS]\n"
         "             [--ads-fail-load] [--ads-fail-show] [--ads-offline]\n";
}

AdsFlag ParseAdsFlag(int argc, const char* const* argv, int& i, HouseAdsSettings& s, std::string& error) {
  if (i < 0 || i >= argc || !argv[i]) return AdsFlag::NotMine;
  std::string a = argv[i];
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. i, s and error are untouched so far, so the caller can try the argument elsewhere.
  if (a.rfind("--ads-", 0) != 0) return AdsFlag::NotMine;
  auto seconds = [&](float& out) {
    // A following word that starts with "--" counts as a missing value, so "--ads-init-delay
    // --ads-offline" is reported instead of swallowing the second flag. A value such as "-1" gets
    // through here and fails the range test.
    if (i + 1 >= argc || !argv[i + 1] || std::string(argv[i + 1]).rfind("--", 0) == 0) {
      error = a + " needs a number of seconds";
      return AdsFlag::Bad;
    }
    std::string v = argv[i + 1];
    char* end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    // The whole text must be a number, so "5s" is refused. The range is written as a negation
    // because strtod accepts "nan", which fails every comparison.
    if (v.empty() || *end != '\0' || !(d >= 0 && d <= kMaxDelay)) {
      error = a + " takes seconds from 0 to 60, not '" + v + "'";
      return AdsFlag::Bad;
    }
    out = static_cast<float>(d);
    // Leaves i on the value, so a caller that steps on by one reaches the next argument.
    ++i;
    return AdsFlag::Used;
  };
  if (a == "--ads-slow") {
    // Both delays are overwritten, so a flag that sets one of them has to be parsed after this one
    // to win.
    s.initDelay = 2.0f;
    s.loadDelay = 4.0f;
  } else if (a == "--ads-init-delay") {
    return seconds(s.initDelay);
  } else if (a == "--ads-load-delay") {
    return seconds(s.loadDelay);
  } else if (a == "--ads-reward-seconds") {
    return seconds(s.rewardSeconds);
  } else if (a == "--ads-fail-load") {
    s.failLoad = true;
  } else if (a == "--ads-fail-show") {
    s.failShow = true;
  } else if (a == "--ads-offline") {
    s.offline = true;
  } else {
    // Anything with the prefix is claimed here, so a misspelt flag is an error and not passed on
    // as someone else's.
    error = "unknown ads argument '" + a + "'";
    return AdsFlag::Bad;
  }
  return AdsFlag::Used;
}

}  // namespace sp
