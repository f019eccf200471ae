#include "platform/ads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace sp {
namespace {

using namespace std::chrono_literals;
constexpr float kDt = 1.0f / 60;

// Everything an advert raised, in order, with the thread it was raised on.
class Recorder {
 public:
  // Runs on the worker while the test's thread reads, hence the lock. Both lists grow under the
  // same lock, so an event and its thread share an index.
  void Note(const std::string& what) {
    std::lock_guard lock(m_);
    events_.push_back(what);
    threads_.push_back(std::this_thread::get_id());
  }
  // Returns a copy, so the caller can compare it after the lock is released while the worker goes
  // on adding.
  std::vector<std::string> events() const {
    std::lock_guard lock(m_);
    return events_;
  }
  std::vector<std::thread::id> threads() const {
    std::lock_guard lock(m_);
    return threads_;
  }
  bool Has(const std::string& what) const {
    std::lock_guard lock(m_);
    for (auto& e : events_)
      if (e == what) return true;
    return false;
  }

  // Call this before LoadAd: events raised before the handlers are added are not recorded. Failure
  // messages get a prefix so that one list of strings shows both what happened and why.
  void Watch(BannerView& b) {
    b.OnAdLoaded.Add(this, [this] { Note("loaded"); });
    b.OnAdFailedToLoad.Add(this, [this](std::string m) { Note("failed to load: " + m); });
    b.OnAdOpening.Add(this, [this] { Note("opening"); });
    b.OnAdClosed.Add(this, [this] { Note("closed"); });
  }
  void Watch(InterstitialAd& a) {
    a.OnAdLoaded.Add(this, [this] { Note("loaded"); });
    a.OnAdFailedToLoad.Add(this, [this](std::string m) { Note("failed to load: " + m); });
    a.OnAdOpening.Add(this, [this] { Note("opening"); });
    a.OnAdFailedToShow.Add(this, [this](std::string m) { Note("failed to show: " + m); });
    a.OnAdClosed.Add(this, [this] { Note("closed"); });
  }
  void Watch(RewardedAd& a) {
    a.OnAdLoaded.Add(this, [this] { Note("loaded"); });
    a.OnAdFailedToLoad.Add(this, [this](std::string m) { Note("failed to load: " + m); });
    a.OnAdOpening.Add(this, [this] { Note("opening"); });
    a.OnAdFailedToShow.Add(this, [this](std::string m) { Note("failed to show: " + m); });
    a.OnUserEarnedReward.Add(this, [this](Reward) { Note("reward"); });
    a.OnAdClosed.Add(this, [this] { Note("closed"); });
  }

 private:
  mutable std::mutex m_;
  std::vector<std::string> events_;
  std::vector<std::thread::id> threads_;
};

class HouseAdsTest : public ::testing::Test {
 protected:
  // Zero delays let loads finish as soon as the worker gets to them. The two-second reward leaves
  // room for a test to close the card before the countdown ends and another to close it after.
  // Settings changed in a test body still count, because the provider is not built yet.
  void SetUp() override {
    SetLogEcho(false);
    Screen::SetSize(1920, 1080);
    System::Reset();
    AudioBackend::SetCurrent(std::make_unique<RecordingAudio>());
    settings.initDelay = 0;
    settings.loadDelay = 0;
    settings.rewardSeconds = 2;
  }
  void TearDown() override {
    house.reset();
    System::Reset();
    SetLogEcho(true);
  }
  // Builds the provider on first use, from the settings as they are at that moment. After
  // house.reset() the next call builds a new one.
  HouseAds& House() {
    if (!house) house = std::make_unique<HouseAds>(settings);
    return *house;
  }

  // Waits for the worker without running frames; bounded so that a lost event fails, not hangs.
  static bool WaitFor(const std::function<bool()>& pred) {
    auto end = std::chrono::steady_clock::now() + 5s;
    // The condition is tried before the deadline is looked at, so one that already holds succeeds
    // without sleeping. The sleep leaves the processor to the worker, and no frames run meanwhile:
    // a condition that needs a frame would time out here.
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  // Everything raised before this call has arrived once a fresh advert's load has: the worker
  // raises events in the order they were asked for.
  void Settle() {
    auto probe = House().CreateInterstitialAd("probe");
    Recorder r;
    r.Watch(*probe);
    probe->LoadAd(AdRequest::Builder().Build());
    // Any event will do, a failure as well as a success, so this also works when the settings make
    // loads fail.
    ASSERT_TRUE(WaitFor([&] { return !r.events().empty(); }));
  }
  void RunSeconds(float s) {
    // The small margin absorbs rounding in the summed steps: 0.2 seconds is 12 frames, and a sum
    // that fell just short of 0.2 would otherwise add a thirteenth.
    for (float t = 0; t < s - 1e-4f; t += kDt) engine.Frame(kDt);
  }
  // Press and release fall in separate frames, so the engine sees the pointer go down and then up.
  // A tap therefore also moves time on by two frames.
  void Tap(Vec2 p) {
    InputFeed::PointerDown(p);
    engine.Frame(kDt);
    InputFeed::PointerUp();
    engine.Frame(kDt);
  }
  // Screen coordinates with y growing upwards, as the banner test shows: a strip at the top ends
  // at y 1080. A strip with x 360 and width 1200 has its centre at x 960.
  static Vec2 Centre(const GameObject* o) {
    Rect r = RectTransform::ScreenRectOf(o);
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  GameObject* Find(const std::string& name) { return engine.scene().FindByName(name); }
  // Gives null when the card is not on screen or has no such button.
  GameObject* CloseButton(const char* card) {
    GameObject* root = Find(card);
    return root ? root->Find(HouseAds::kCloseButton) : nullptr;
  }

  Engine engine;
  HouseAdsSettings settings;
  std::unique_ptr<HouseAds> house;
};

TEST_F(HouseAdsTest, EveryEventComesFromTheWorkerInOrderAndTheRewardOnlyWhenTheCountdownEnds) {
  struct Case {
    const char* name;
    float closeAfter;  // seconds the card stays up before the close button is tapped
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"closed early", 1.0f, {"loaded", "opening", "closed"}},
      {"watched to the end", 2.5f, {"loaded", "opening", "reward", "closed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder r;
    auto ad = House().CreateRewardedAd("house-test/rewarded");
    r.Watch(*ad);
    ad->LoadAd(AdRequest::Builder().AddKeyword("game").Build());
    ASSERT_TRUE(WaitFor([&] { return ad->IsLoaded(); }));
    ad->Show();
    EXPECT_FALSE(ad->IsLoaded()) << "a loaded advert shows once";
    engine.Frame(kDt);
    GameObject* digits = Find(HouseAds::kRewardedObject)->Find(std::string("Timer/") + HouseAds::kCountdownText);
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->GetComponent<Text>()->text, "2");
    RunSeconds(c.closeAfter);
    // About one of the two seconds is left at this point, so the digit reads 1. In the longer case
    // the countdown is already over and there is no digit to check.
    if (c.closeAfter < settings.rewardSeconds) {
      EXPECT_EQ(digits->GetComponent<Text>()->text, "1");
    }
    Tap(Centre(CloseButton(HouseAds::kRewardedObject)));
    EXPECT_EQ(Find(HouseAds::kRewardedObject), nullptr) << "the close button takes the card away";
    // Without this wait the closing event might still be on its way, and a reward that should not
    // come could arrive after the comparison.
    Settle();
    EXPECT_EQ(r.events(), c.events);
    for (auto id : r.threads()) EXPECT_NE(id, std::this_thread::get_id());
  }
}

// A button as large as the screen lies under the card and counts the taps that get through. The
// scene is cleared between Show and the first frame, the moment at which a card tied to the scene
// would be lost.
TEST_F(HouseAdsTest, TheFullScreenCardCoversTheGameAndOutlivesASceneChange) {
  GameObject* ui = engine.scene().CreateObject("Game UI");
  ui->AddComponent<Canvas>();
  GameObject* under = ui->scene()->CreateObject("Under", ui);
  under->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
  under->AddComponent<Image>();
  int gameClicks = 0;
  under->AddComponent<Button>()->onClick.Add(this, [&] { ++gameClicks; });

  auto ad = House().CreateInterstitialAd("house-test/interstitial-1");
  Recorder r;
  r.Watch(*ad);
  ad->LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(WaitFor([&] { return ad->IsLoaded(); }));
  ad->Show();
  engine.scene().Clear();  // the loading screen opens the next scene under the card
  engine.Frame(kDt);
  ASSERT_NE(Find(HouseAds::kInterstitialObject), nullptr);
  Tap({960, 540});
  EXPECT_NE(Find(HouseAds::kInterstitialObject), nullptr) << "a tap on the picture goes nowhere";

  // Clearing the scene took the first button with it, so the next scene needs its own. It adds to
  // the same counter.
  ui = engine.scene().CreateObject("Next UI");
  ui->AddComponent<Canvas>();
  under = ui->scene()->CreateObject("Under", ui);
  under->AddComponent<RectTransform>()->sizeDelta = {1920, 1080};
  under->AddComponent<Image>();
  under->AddComponent<Button>()->onClick.Add(this, [&] { ++gameClicks; });
  Tap({960, 540});
  EXPECT_EQ(gameClicks, 0) << "touches under the card must not reach the game";

  Tap(Centre(CloseButton(HouseAds::kInterstitialObject)));
  EXPECT_EQ(Find(HouseAds::kInterstitialObject), nullptr);
  // The same tap now counts, which proves that the zero above was the card's doing and not a
  // button that could never be pressed.
  Tap({960, 540});
  EXPECT_EQ(gameClicks, 1);
  Settle();
  EXPECT_EQ(r.events(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

// The strip needs two things at once, a finished load and a call to Show, and the test supplies
// them in both orders: first Show without a load, then a load without Show.
TEST_F(HouseAdsTest, TheBannerIsAStripAtTheTopShownOnlyWhileLoadedAndWanted) {
  settings.loadDelay = 30;  // still loading for the first part
  auto banner = House().CreateBannerView("house-test/banner", AdSize::SmartBanner, AdPosition::Top);
  banner->LoadAd(AdRequest::Builder().Build());
  banner->Show();
  engine.Frame(kDt);
  GameObject* strip = Find(HouseAds::kBannerObject)->Find("Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_FALSE(strip->activeSelf()) << "nothing to show before the load ends";
  banner->Destroy();
  // The provider has to go as well, so that the next House() call builds one with no load delay.
  house.reset();

  settings.loadDelay = 0;
  banner = House().CreateBannerView("house-test/banner", AdSize::SmartBanner, AdPosition::Top);
  Recorder r;
  r.Watch(*banner);
  banner->LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(WaitFor([&] { return r.Has("loaded"); }));
  engine.Frame(kDt);
  strip = Find(HouseAds::kBannerObject)->Find("Strip");
  EXPECT_FALSE(strip->activeSelf()) << "loaded but not asked for";
  banner->Show();
  engine.Frame(kDt);
  EXPECT_TRUE(strip->activeSelf());
  Rect rect = RectTransform::ScreenRectOf(strip);
  // At a width of 1920 the strip runs from 360 to 1560, which leaves 360 free on either side.
  EXPECT_NEAR(rect.x, 360, 0.5f) << "the top corners are left to the game";
  EXPECT_NEAR(rect.w, 1200, 0.5f);
  EXPECT_NEAR(rect.y + rect.h, 1080, 0.5f);
  EXPECT_LT(rect.h, 150);
  engine.scene().Clear();
  engine.Frame(kDt);
  // The pointer found before the scene was cleared is used again: the strip must be the same
  // object, not one built anew.
  EXPECT_TRUE(strip->activeSelf()) << "the banner stays across scenes";
  banner->Hide();
  engine.Frame(kDt);
  EXPECT_FALSE(strip->activeSelf());
  banner->Destroy();
  engine.Frame(kDt);
  EXPECT_EQ(Find(HouseAds::kBannerObject), nullptr);
}

// Games keep their counters and buttons in the top corners; on any screen shape they stay in
// sight and take their own taps while the banner is up.
TEST_F(HouseAdsTest, TheBannerLeavesTheTopCornersToTheGameOnEveryScreenShape) {
  struct Case {
    int width, height;
  };
  // Wide, 4:3, extra wide, and a smaller screen of the first shape. One banner and one pair of
  // corner buttons go through all four, so the layout has to follow a change of size while it is
  // on screen.
  const Case cases[] = {{1920, 1080}, {1440, 1080}, {2520, 1080}, {1280, 720}};
  auto banner = House().CreateBannerView("house-test/banner", AdSize::SmartBanner, AdPosition::Top);
  Recorder r;
  r.Watch(*banner);
  banner->LoadAd(AdRequest::Builder().Build());
  banner->Show();
  ASSERT_TRUE(WaitFor([&] { return r.Has("loaded"); }));
  GameObject* ui = engine.scene().CreateObject("Game UI");
  ui->AddComponent<Canvas>();
  int clicks[2] = {0, 0};
  GameObject* corners[2];
  for (int i = 0; i < 2; ++i) {
    // As wide as the widest corner control of the game (the coin counter), 30 in from the edge.
    corners[i] = engine.scene().CreateObject(i == 0 ? "TopLeft" : "TopRight", ui);
    auto* rt = corners[i]->AddComponent<RectTransform>();
    // With i as the x value, 0 ties the control to the top left corner and 1 to the top right. The
    // offsets then move it inwards and down, so in canvas units the left one covers 30 to 330 from
    // its edge.
    rt->anchorMin = rt->anchorMax = rt->pivot = {static_cast<float>(i), 1};
    rt->anchoredPosition = {i == 0 ? 30.0f : -30.0f, -24};
    rt->sizeDelta = {300, 148};
    corners[i]->AddComponent<Image>();
    // The index is captured by value, so each button keeps its own number after the loop has moved
    // on.
    corners[i]->AddComponent<Button>()->onClick.Add(this, [&clicks, i] { ++clicks[i]; });
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
    Screen::SetSize(c.width, c.height);
    engine.Frame(kDt);
    GameObject* strip = Find(HouseAds::kBannerObject)->Find("Strip");
    ASSERT_TRUE(strip->activeInHierarchy());
    Rect band = RectTransform::ScreenRectOf(strip);
    EXPECT_NEAR(band.y + band.h, static_cast<float>(c.height), 0.5f) << "at the top";
    // The gap on the left must equal the gap on the right.
    EXPECT_NEAR(band.x, c.width - (band.x + band.w), 0.5f) << "in the middle";
    for (int i = 0; i < 2; ++i) {
      Rect corner = RectTransform::ScreenRectOf(corners[i]);
      // Only the horizontal ranges are compared: the control has to end before the strip begins or
      // begin after the strip ends. Touching edges are allowed.
      EXPECT_TRUE(corner.x + corner.w <= band.x || corner.x >= band.x + band.w) << corners[i]->name << " is covered";
      const int before = clicks[i];
      Tap(Centre(corners[i]));
      EXPECT_EQ(clicks[i], before + 1) << corners[i]->name << " did not get its tap";
    }
  }
  Screen::SetSize(1920, 1080);
  banner->Destroy();
}

TEST_F(HouseAdsTest, LoadFailuresCarryTheReasonForEveryFormat) {
  struct Case {
    const char* name;
    std::function<void(HouseAdsSettings&)> set;
    std::string unit;
    std::string message;  // the start of the SDK's message
  };
  const Case cases[] = {
      {"set to fail", [](HouseAdsSettings& s) { s.failLoad = true; }, "unit", "No fill"},
      {"ad network offline", [](HouseAdsSettings& s) { s.offline = true; }, "unit", "Network Error"},
      {"device offline", [](HouseAdsSettings&) { System::SetNetworkReachable(false); }, "unit", "Network Error"},
      {"no unit", [](HouseAdsSettings&) {}, "", "Invalid ad unit ID"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new provider and a reset system, since a case may change the
    // settings, the reach of the network, or neither.
    house.reset();
    System::Reset();
    HouseAdsSettings saved = settings;
    c.set(settings);
    Recorder b, i, rw;
    auto banner = House().CreateBannerView(c.unit, AdSize::SmartBanner, AdPosition::Top);
    auto inter = House().CreateInterstitialAd(c.unit);
    auto rewarded = House().CreateRewardedAd(c.unit);
    b.Watch(*banner);
    i.Watch(*inter);
    rw.Watch(*rewarded);
    banner->LoadAd(AdRequest::Builder().Build());
    inter->LoadAd(AdRequest::Builder().Build());
    rewarded->LoadAd(AdRequest::Builder().Build());
    for (Recorder* r : {&b, &i, &rw}) {
      ASSERT_TRUE(WaitFor([&] { return !r->events().empty(); }));
      // Exactly one event for each advert: a failed load must not also report a success or fail
      // twice.
      ASSERT_EQ(r->events().size(), 1u);
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix and leaves the rest of the message free.
      EXPECT_EQ(r->events()[0].rfind("failed to load: " + c.message, 0), 0u) << r->events()[0];
    }
    EXPECT_FALSE(inter->IsLoaded());
    EXPECT_FALSE(rewarded->IsLoaded());
    settings = saved;
  }
}

// Loading still works under failShow; only the showing fails. The failure is reported in the log
// and as an event, there is no opening or closing event, and the advert counts as spent.
TEST_F(HouseAdsTest, AFailedShowDrawsNothingAndUsesTheAdvertUp) {
  settings.failShow = true;
  auto inter = House().CreateInterstitialAd("i");
  auto rewarded = House().CreateRewardedAd("r");
  Recorder i, rw;
  i.Watch(*inter);
  rw.Watch(*rewarded);
  inter->LoadAd(AdRequest::Builder().Build());
  rewarded->LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(WaitFor([&] { return inter->IsLoaded() && rewarded->IsLoaded(); }));
  LogCapture log;
  inter->Show();
  rewarded->Show();
  engine.Frame(kDt);
  EXPECT_EQ(Find(HouseAds::kInterstitialObject), nullptr);
  EXPECT_EQ(Find(HouseAds::kRewardedObject), nullptr);
  EXPECT_FALSE(inter->IsLoaded()) << "the next show request must load a new one";
  EXPECT_TRUE(log.Contains("House ads: the interstitial could not be shown"));
  Settle();
  EXPECT_EQ(i.events(), (std::vector<std::string>{"loaded", "failed to show: The advert could not be shown"}));
  EXPECT_EQ(rw.events(), (std::vector<std::string>{"loaded", "failed to show: The advert could not be shown"}));
}

// Showing before a load is reported as a failure, but a second Show or a LoadAd while the card is
// up raises nothing. That is why the list below holds four events although Show was called three
// times and LoadAd twice.
TEST_F(HouseAdsTest, AnInterstitialOnScreenIsNotLoadedAndShowingItAgainChangesNothing) {
  auto inter = House().CreateInterstitialAd("i");
  Recorder r;
  r.Watch(*inter);
  inter->Show();  // nothing loaded yet
  inter->LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(WaitFor([&] { return inter->IsLoaded(); }));
  inter->Show();
  engine.Frame(kDt);
  GameObject* card = Find(HouseAds::kInterstitialObject);
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(inter->IsLoaded()) << "on screen is not loaded";
  inter->Show();
  inter->LoadAd(AdRequest::Builder().Build());  // a load cannot replace what the child sees either
  RunSeconds(0.2f);
  // Comparing the pointer shows that the card was neither rebuilt nor replaced.
  EXPECT_EQ(Find(HouseAds::kInterstitialObject), card);
  Tap(Centre(CloseButton(HouseAds::kInterstitialObject)));
  Settle();
  EXPECT_EQ(r.events(), (std::vector<std::string>{"failed to show: The advert is not loaded yet", "loaded", "opening",
                                                  "closed"}));
  for (auto id : r.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

// The house adverts promote only what the game has, so every picture they show must be real art
// of the game, and each advert shown takes the next picture of its list.
TEST_F(HouseAdsTest, EachAdvertShowsTheNextOfTheGamesOwnPictures) {
  // The root is shared by everything that loads assets, so it is kept here and put back at the end
  // for the tests that follow.
  const std::string root = Assets::Root();
  Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  for (const auto* list : {&settings.cards, &settings.banners}) {
    ASSERT_FALSE(list->empty());
    for (const std::string& art : *list) EXPECT_TRUE(Assets::GetSprite(art)) << art << " is not built";
  }
  // A missing object, picture or sprite gives "nothing", so the comparison fails with a readable
  // text instead of a crash. The root in here is the advert's object, not the asset folder
  // outside.
  auto shown = [&](const char* object, const char* picture) -> std::string {
    GameObject* root = Find(object);
    GameObject* o = root ? root->Find(picture) : nullptr;
    const Sprite* s = o && o->GetComponent<Image>() ? o->GetComponent<Image>()->sprite : nullptr;
    return s ? s->name : "nothing";
  };
  // Interstitials and rewarded adverts take turns through one list of cards.
  for (size_t i = 0; i <= settings.cards.size(); ++i) {
    SCOPED_TRACE(i);
    std::shared_ptr<InterstitialAd> inter;
    std::shared_ptr<RewardedAd> rewarded;
    if (i % 2 == 0) {
      inter = House().CreateInterstitialAd("i");
      inter->LoadAd(AdRequest::Builder().Build());
      ASSERT_TRUE(WaitFor([&] { return inter->IsLoaded(); }));
      inter->Show();
    } else {
      rewarded = House().CreateRewardedAd("r");
      rewarded->LoadAd(AdRequest::Builder().Build());
      ASSERT_TRUE(WaitFor([&] { return rewarded->IsLoaded(); }));
      rewarded->Show();
    }
    engine.Frame(kDt);
    const char* object = inter ? HouseAds::kInterstitialObject : HouseAds::kRewardedObject;
    // The loop makes one step more than the list is long, to see the turn back to the start: three
    // cards would give pictures 0, 1, 2 and 0. Even steps show an interstitial and odd ones a
    // rewarded advert, so a separate count for each kind would show the wrong picture from the
    // second step on.
    EXPECT_EQ(shown(object, "Card"), settings.cards[i % settings.cards.size()]);
    Tap(Centre(CloseButton(object)));
  }
  auto banner = House().CreateBannerView("b", AdSize::SmartBanner, AdPosition::Top);
  Recorder r;
  r.Watch(*banner);
  banner->Show();
  for (size_t i = 0; i <= settings.banners.size(); ++i) {
    SCOPED_TRACE(i);
    banner->LoadAd(AdRequest::Builder().Build());
    // The number of events is awaited because "loaded" is already in the list from the second
    // round on; looking for the word alone would not wait for the new load.
    ASSERT_TRUE(WaitFor([&] { return r.events().size() == i + 1; }));
    engine.Frame(kDt);
    EXPECT_EQ(shown(HouseAds::kBannerObject, "Strip/Art"), settings.banners[i % settings.banners.size()]);
  }
  banner->Destroy();
  // Lets the banner leave the scene before the pictures it shows are cleared.
  engine.Frame(kDt);
  Assets::Clear();
  Assets::SetRoot(root);
}

TEST_F(HouseAdsTest, ADestroyedOrDroppedAdvertGoesQuietAndLeavesTheScreen) {
  // Leaves the load pending long enough to destroy the advert in the middle of it. Settle then
  // asks for a later load with the same delay, so an event from the destroyed advert would have
  // come by the time it returns.
  settings.loadDelay = 0.05f;
  auto inter = House().CreateInterstitialAd("i");
  Recorder r;
  r.Watch(*inter);
  inter->LoadAd(AdRequest::Builder().Build());
  inter->Destroy();
  Settle();
  EXPECT_TRUE(r.events().empty()) << "a destroyed advert raises nothing";
  EXPECT_EQ(inter->OnAdLoaded.Count(), 0u);

  auto rewarded = House().CreateRewardedAd("r");
  rewarded->LoadAd(AdRequest::Builder().Build());
  ASSERT_TRUE(WaitFor([&] { return rewarded->IsLoaded(); }));
  rewarded->Show();
  engine.Frame(kDt);
  ASSERT_NE(Find(HouseAds::kRewardedObject), nullptr);
  // Letting go of the last pointer has the same effect as Destroy: the card on screen is gone
  // after the next frame.
  rewarded.reset();
  engine.Frame(kDt);
  EXPECT_EQ(Find(HouseAds::kRewardedObject), nullptr);
}

// The load would take 30 seconds, so ending the provider within 5 shows that it gives up the
// pending load. The request itself is on record as soon as LoadAd returns, without waiting for the
// load.
TEST_F(HouseAdsTest, ASlowLoadIsStillPendingAndEndingTheProviderDoesNotWaitForIt) {
  settings.loadDelay = 30;
  auto inter = House().CreateInterstitialAd("i");
  Recorder r;
  r.Watch(*inter);
  inter->LoadAd(AdRequest::Builder().AddKeyword("game").AddExtra("npa", "1").Build());
  EXPECT_FALSE(inter->IsLoaded());
  EXPECT_EQ(House().lastRequestUnit(), "i");
  EXPECT_EQ(House().lastRequest().Extra("npa"), "1");
  auto start = std::chrono::steady_clock::now();
  house.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_TRUE(r.events().empty());
  inter->LoadAd(AdRequest::Builder().Build());  // the provider is gone: nothing happens, nothing breaks
  EXPECT_FALSE(inter->IsLoaded());
}

// Needs no engine. The file goes into the test's temporary folder and is removed in TearDown, so
// it is cleaned up even when an assertion ends the test early.
class AdsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogEcho(false); }
  void TearDown() override {
    std::filesystem::remove(path);
    SetLogEcho(true);
  }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the settings are read. Opening it again replaces the previous case's text.
  void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
  std::string path = ::testing::TempDir() + "ads_settings_test.json";
};

// A damaged file changes nothing, not even the loadDelay that stands before the break. In a
// readable file each setting is judged by itself: a bad one is named in the log and keeps its
// default, while the good ones beside it are taken.
TEST_F(AdsSettingsTest, TheFileSetsWhatItHoldsAndNamesWhatIsWrong) {
  struct Case {
    const char* name;
    std::string text;
    std::function<void(const HouseAdsSettings&)> check;
    std::vector<std::string> logs;  // each must appear in some line
  };
  const HouseAdsSettings defaults;
  const Case cases[] = {
      {"all good",
       R"({"initDelay": 0, "loadDelay": 2.5, "rewardSeconds": 3, "failLoad": true, "failShow": true,
           "offline": true, "bannerId": "b", "rewardedId": "r", "interstitialIds": ["x", "y"]})",
       [](const HouseAdsSettings& s) {
         EXPECT_EQ(s.initDelay, 0);
         EXPECT_EQ(s.loadDelay, 2.5f);
         EXPECT_EQ(s.rewardSeconds, 3);
         EXPECT_TRUE(s.failLoad && s.failShow && s.offline);
         EXPECT_EQ(s.units.banner, "b");
         EXPECT_EQ(s.units.rewarded, "r");
         EXPECT_EQ(s.units.interstitials, (std::vector<std::string>{"x", "y"}));
       },
       {}},
      {"damaged", R"({"loadDelay": 2,)",
       [&](const HouseAdsSettings& s) { EXPECT_EQ(s.loadDelay, defaults.loadDelay); },
       {"not valid JSON"}},
      {"wrong types and values",
       R"({"loadDelay": "soon", "rewardSeconds": -1, "failLoad": 1, "interstitialIds": [], "colour": "red",
           "initDelay": 0.25})",
       [&](const HouseAdsSettings& s) {
         EXPECT_EQ(s.loadDelay, defaults.loadDelay);
         EXPECT_EQ(s.rewardSeconds, defaults.rewardSeconds);
         // The file gives 1 here, and a number is not taken as true.
         EXPECT_FALSE(s.failLoad);
         EXPECT_EQ(s.units.interstitials, defaults.units.interstitials);
         EXPECT_EQ(s.initDelay, 0.25f) << "the good settings still count";
       },
       {"'loadDelay' must be a number", "'rewardSeconds' must be between 0 and 60", "'failLoad' must be true or false",
        "'interstitialIds' must be a list", "unknown setting 'colour'"}},
      {"not an object", "[1, 2]", [](const HouseAdsSettings&) {}, {"expected an object"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.text);
    HouseAdsSettings s;
    LogCapture log;
    LoadHouseAdsSettings(path, s);
    c.check(s);
    for (auto& want : c.logs) {
      EXPECT_TRUE(log.Contains(want)) << want;
      EXPECT_TRUE(log.Contains(path)) << "the line names the file";
    }
    // A file with nothing wrong must not log at all, so an unexpected line fails the case too.
    if (c.logs.empty()) {
      EXPECT_TRUE(log.lines().empty());
    }
  }
  std::filesystem::remove(path);
  HouseAdsSettings s;
  LogCapture log;
  LoadHouseAdsSettings(path, s);
  EXPECT_TRUE(log.lines().empty()) << "no file is the normal case";
}

TEST(AdsFlags, EachFlagSetsItsSettingAndABadOneIsNamed) {
  struct Case {
    std::vector<const char*> argv;
    AdsFlag result;
    std::function<void(const HouseAdsSettings&)> check;
    std::string error;
  };
  // The prefix decides who answers for an argument: --ads-fast is unknown but has it, so it is an
  // error, while --offline lacks it and is passed over without a message.
  const Case cases[] = {
      {{"--ads-slow"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_GE(s.loadDelay, 2.0f); }, ""},
      {{"--ads-fail-load"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_TRUE(s.failLoad); }, ""},
      {{"--ads-fail-show"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_TRUE(s.failShow); }, ""},
      {{"--ads-offline"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_TRUE(s.offline); }, ""},
      {{"--ads-load-delay", "0.5"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_EQ(s.loadDelay, 0.5f); }, ""},
      {{"--ads-init-delay", "0"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_EQ(s.initDelay, 0.0f); }, ""},
      {{"--ads-reward-seconds", "3"}, AdsFlag::Used, [](const HouseAdsSettings& s) { EXPECT_EQ(s.rewardSeconds, 3); },
       ""},
      {{"--ads-load-delay", "soon"}, AdsFlag::Bad, nullptr, "--ads-load-delay takes seconds from 0 to 60, not 'soon'"},
      {{"--ads-load-delay"}, AdsFlag::Bad, nullptr, "--ads-load-delay needs a number of seconds"},
      {{"--ads-fast"}, AdsFlag::Bad, nullptr, "unknown ads argument '--ads-fast'"},
      {{"--offline"}, AdsFlag::NotMine, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argv[0]);
    // The program's name takes place 0 as in a real command line, so parsing starts at 1.
    std::vector<const char*> argv = {"schoolplay"};
    argv.insert(argv.end(), c.argv.begin(), c.argv.end());
    int i = 1;
    HouseAdsSettings s;
    std::string error;
    EXPECT_EQ(ParseAdsFlag(static_cast<int>(argv.size()), argv.data(), i, s, error), c.result);
    EXPECT_EQ(error, c.error);
    if (c.result == AdsFlag::Used) {
      // The index moves only over a value that was used: --ads-slow leaves it at 1, while
      // --ads-load-delay 0.5 takes it to 2. A caller's loop can then step on by one as usual.
      EXPECT_EQ(i, static_cast<int>(argv.size()) - 1) << "i stays on the last used";
    }
    if (c.check) c.check(s);
  }
}

}  // namespace
}  // namespace sp
