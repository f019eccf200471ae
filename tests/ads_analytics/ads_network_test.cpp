/*
 * Tests the advert wrapper MobAdsNetwork, and a small panel that calls it, against the house
 * provider with no real ad network. The provider raises its events on a worker thread and the
 * wrapper queues them until an engine frame runs, so the tests drive frames by hand and wait for
 * log lines to learn what has been handled. The fixture builds provider and wrapper on first use
 * from settings, which each test therefore fills in beforehand. WatchedAds sits between the two
 * and records what the wrapper asked for. Much of the wrapper's state is static, so it is reset
 * around every test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ads_analytics/mob_ads_network.h"
#include "ads_analytics/register.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "platform/scene_file.h"
#include "platform/ui.h"

namespace {

using namespace std::chrono_literals;
// One frame at 60 frames a second. Game time in these tests moves by this step, however long the
// frame really takes.
constexpr float kDt = 1.0f / 60;

// The house provider with a window onto it: which units were created, how often the SDK was
// initialised, and on which thread each advert event was raised.
class WatchedAds : public sp::AdsSdk {
 public:
  explicit WatchedAds(const sp::HouseAdsSettings& s) : house(s) {}

  void Initialize(std::function<void()> onComplete) override {
    ++initializeCalls;
    house.Initialize(std::move(onComplete));
  }
  void SetiOSAppPauseOnBackground(bool pause) override { house.SetiOSAppPauseOnBackground(pause); }
  void SetApplicationMuted(bool muted) override { house.SetApplicationMuted(muted); }
  // The watcher subscribes before the advert is handed to the wrapper, so no loaded event can slip
  // past it. The other two create methods do the same.
  std::shared_ptr<sp::BannerView> CreateBannerView(const std::string& unit, sp::AdSize size,
                                                   sp::AdPosition position) override {
    auto ad = house.CreateBannerView(unit, size, position);
    ad->OnAdLoaded.Add(this, [this] { Raised(); });
    return ad;
  }
  std::shared_ptr<sp::InterstitialAd> CreateInterstitialAd(const std::string& unit) override {
    // Units are recorded in the order they were requested, whether or not the load succeeds later.
    interstitialUnits.push_back(unit);
    auto ad = house.CreateInterstitialAd(unit);
    ad->OnAdLoaded.Add(this, [this] { Raised(); });
    ad->OnAdClosed.Add(this, [this] { Raised(); });
    return ad;
  }
  std::shared_ptr<sp::RewardedAd> CreateRewardedAd(const std::string& unit) override {
    ++rewardedCreated;
    auto ad = house.CreateRewardedAd(unit);
    ad->OnAdLoaded.Add(this, [this] { Raised(); });
    ad->OnUserEarnedReward.Add(this, [this](sp::Reward) { Raised(); });
    return ad;
  }
  sp::AdUnits testUnits() const override { return house.testUnits(); }

  // Returns a copy taken under the lock, as the worker may be adding to the list while the test
  // reads it.
  std::vector<std::thread::id> raisedOn() const {
    std::lock_guard lock(m_);
    return raisedOn_;
  }

  // These have no lock of their own: they change when the wrapper calls in, which happens on the
  // test's thread, and not when an event is raised.
  int initializeCalls = 0;
  int rewardedCreated = 0;
  std::vector<std::string> interstitialUnits;

 private:
  // Runs inside the provider's event, so the current thread is the one that raised it.
  void Raised() {
    std::lock_guard lock(m_);
    raisedOn_.push_back(std::this_thread::get_id());
  }
  mutable std::mutex m_;
  std::vector<std::thread::id> raisedOn_;

 public:
  // Last, so that it goes first: its worker is joined before the watch it reports to is gone.
  sp::HouseAds house;
};

// Gives each test an engine, a log capture and provider settings, with helpers to run frames, tap
// and wait. ads and wrapper are borrowed pointers: the platform owns the provider and the scene
// owns the wrapper's object.
class MobAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sp::SetLogEcho(false);
    sp::Screen::SetSize(1920, 1080);
    sp::System::Reset();
    // Preferences in memory keep a consent choice from one test out of the next.
    sp::SetPrefs(sp::PrefStore::InMemory());
    sp::AudioBackend::SetCurrent(std::make_unique<sp::RecordingAudio>());
    MobAdsNetwork::ResetStatics();
    // No artificial delays, and a countdown short enough to sit through; a test that needs other
    // values sets them before Wrapper().
    settings.initDelay = 0;
    settings.loadDelay = 0;
    settings.rewardSeconds = 2;
  }
  // The statics go first, so that the adverts they hold are released while the provider that made
  // them still exists.
  void TearDown() override {
    MobAdsNetwork::ResetStatics();
    sp::SetAds(nullptr);
    sp::System::Reset();
    sp::SetLogEcho(true);
  }

  // Installs the provider and puts the wrapper into the scene.
  MobAdsNetwork* Wrapper() {
    // Creates provider and wrapper just once, so calling it again is harmless. The provider is
    // built from settings at this point. The raw pointer is taken before ownership moves to
    // SetAds.
    if (!ads) {
      auto w = std::make_unique<WatchedAds>(settings);
      ads = w.get();
      sp::SetAds(std::move(w));
    }
    if (!wrapper) wrapper = engine.scene().CreateObject("MobAdsNetwork")->AddComponent<MobAdsNetwork>();
    return wrapper;
  }
  // A fresh provider and wrapper, as at program start.
  void Restart() {
    // Clearing both pointers makes the next Wrapper() build a new pair. The frame at the end lets
    // the destroyed object leave the scene before that.
    if (wrapper) sp::Destroy(wrapper->gameObject());
    wrapper = nullptr;
    MobAdsNetwork::ResetStatics();
    sp::SetAds(nullptr);
    ads = nullptr;
    engine.Frame(kDt);
  }
  // Runs frames until the condition holds; bounded in real time so that a lost event fails.
  bool FramesUntil(const std::function<bool()>& pred) {
    // The limit is real time because the worker runs on the real clock, and the short sleep gives
    // it a chance to run. Game time passes much faster here: 100 rounds are about 1.67 s of game
    // time but may take little more than 0.1 s.
    auto end = std::chrono::steady_clock::now() + 5s;
    while (!pred()) {
      if (std::chrono::steady_clock::now() > end) return false;
      engine.Frame(kDt);
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }
  void RunSeconds(float s) {
    // The small margin absorbs rounding in the sum. For 0.1 s, t takes the values 0 to 5/60, which
    // is six frames; without it a sum just under 0.1 would add a seventh.
    for (float t = 0; t < s - 1e-4f; t += kDt) engine.Frame(kDt);
  }
  // Initialised with all three formats loaded.
  void Ready() {
    // The lines are looked up in the fixture's log since the start of the test. A failed assertion
    // here leaves this helper but not the test that called it.
    Wrapper()->InitializeAds();
    ASSERT_TRUE(FramesUntil([&] {
      return log.Contains("HandleInterstitialLoaded event received") && log.Contains("HandleAdLoaded event received") &&
             log.Contains("RewardedAdLoaded event received");
    }));
  }
  // Press and release fall in separate frames, so that the interface sees both.
  void Tap(sp::Vec2 p) {
    sp::InputFeed::PointerDown(p);
    engine.Frame(kDt);
    sp::InputFeed::PointerUp();
    engine.Frame(kDt);
  }
  // Taps the middle of the card's close button. False means that the card or its button is not in
  // the scene, so a test can assert that the card was really open.
  bool TapClose(const char* card) {
    sp::GameObject* root = engine.scene().FindByName(card);
    sp::GameObject* close = root ? root->Find(sp::HouseAds::kCloseButton) : nullptr;
    if (!close) return false;
    sp::Rect r = sp::RectTransform::ScreenRectOf(close);
    Tap({r.x + r.w / 2, r.y + r.h / 2});
    return true;
  }
  // Looks at the strip's state in the hierarchy, so a strip under a switched-off parent counts as
  // hidden.
  bool BannerVisible() {
    sp::GameObject* root = engine.scene().FindByName(sp::HouseAds::kBannerObject);
    sp::GameObject* strip = root ? root->Find("Strip") : nullptr;
    return strip && strip->activeInHierarchy();
  }

  sp::Engine engine;
  sp::LogCapture log;
  sp::HouseAdsSettings settings;
  WatchedAds* ads = nullptr;
  MobAdsNetwork* wrapper = nullptr;
};

TEST_F(MobAdsTest, SdkEventsRaisedOnTheWorkerAreHandledOnlyOnTheMainLoop) {
  std::mutex m;
  std::vector<std::thread::id> handledOn;
  // The listener may be called on whichever thread logs the line, hence the lock.
  int key = sp::AddLogListener([&](const std::string& line) {
    if (line.find("event received") == std::string::npos) return;
    std::lock_guard lock(m);
    handledOn.push_back(std::this_thread::get_id());
  });
  Wrapper()->InitializeAds();
  // Waits for the initialisation alone. From here to the single frame below no frame runs, which
  // keeps the loaded events in the queue.
  ASSERT_TRUE(FramesUntil([&] { return wrapper->initialized; }));
  // Now the loads are under way; without frames their events pile up and nothing acts on them.
  auto deadline = std::chrono::steady_clock::now() + 5s;
  while (ads->raisedOn().size() < 3 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  // One loaded event for each of the banner, the interstitial and the rewarded advert.
  ASSERT_EQ(ads->raisedOn().size(), 3u);
  // At least three, since the queue may hold other provider events besides the loaded ones.
  EXPECT_GE(wrapper->PendingSdkEvents(), 3u);
  EXPECT_FALSE(log.Contains("HandleInterstitialLoaded event received"));
  // A single frame must empty the whole queue, not take one event at a time.
  engine.Frame(kDt);
  EXPECT_EQ(wrapper->PendingSdkEvents(), 0u);
  EXPECT_TRUE(log.Contains("HandleInterstitialLoaded event received"));
  EXPECT_TRUE(log.Contains("HandleAdLoaded event received"));
  EXPECT_TRUE(log.Contains("RewardedAdLoaded event received"));
  sp::RemoveLogListener(key);

  for (auto id : ads->raisedOn()) EXPECT_NE(id, std::this_thread::get_id()) << "the SDK raises on its own thread";
  ASSERT_FALSE(handledOn.empty());
  for (auto id : handledOn) EXPECT_EQ(id, std::this_thread::get_id()) << "the wrapper acts on the main loop";
  EXPECT_EQ(ads->initializeCalls, 1);
}

TEST_F(MobAdsTest, InitialisingTwiceIsOneInitialisationAndTheBannerComesUp) {
  Wrapper()->InitializeAds();
  wrapper->InitializeAds();  // the menu and the consent panel both ask
  // Asks a third time while the first initialisation is under way; the call below asks once more
  // after it is done.
  Ready();
  wrapper->InitializeAds();
  // Six frames in which a surplus initialisation or load would show up.
  RunSeconds(0.1f);
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_EQ(ads->interstitialUnits.size(), 1u);
  // The counter still stands at the first unit, so the repeated calls did not move the rotation
  // on.
  EXPECT_EQ(wrapper->interstitialCounter, 0);
  EXPECT_TRUE(BannerVisible());
}

TEST_F(MobAdsTest, AfterEachClosedInterstitialTheNextUnitOfTheRotationLoads) {
  settings.units.interstitials = {"u0", "u1", "u2"};
  Ready();
  for (int shown = 0; shown < 4; ++shown) {
    // The closed event is logged before the next advert has finished loading, so each round must
    // first wait for that load.
    ASSERT_TRUE(FramesUntil([&] { return MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->IsLoaded(); }));
    wrapper->ShowInterstitial();
    engine.Frame(kDt);
    ASSERT_TRUE(TapClose(sp::HouseAds::kInterstitialObject));
    ASSERT_TRUE(FramesUntil([&] { return log.Count("HandleInterstitialClosed event received") == shown + 1; }));
  }
  // Five requests for four showings: u0 comes from the initialisation and each close asks for one
  // more. After u2 the rotation starts again, giving u1, u2, u0, u1.
  EXPECT_EQ(ads->interstitialUnits, (std::vector<std::string>{"u0", "u1", "u2", "u0", "u1"}));
  EXPECT_EQ(log.Count("HandleInterstitialOpened event received"), 4);
}

TEST_F(MobAdsTest, LoadFailuresAreLoggedAndTheNextRequestLoadsAgain) {
  struct Case {
    const char* name;
    std::function<void(sp::HouseAdsSettings&)> set;
    std::string message;
  };
  const Case cases[] = {
      {"no fill", [](sp::HouseAdsSettings& s) { s.failLoad = true; }, "No fill: no advert is available"},
      {"ad network offline", [](sp::HouseAdsSettings& s) { s.offline = true; },
       "Network Error: the ad network cannot be reached"},
  };
  const sp::HouseAdsSettings base = settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from the untouched settings, so that failLoad from the first case does not reach the
    // second.
    settings = base;
    c.set(settings);
    // Hides the fixture's log on purpose: the counts below would otherwise include lines of the
    // case before.
    sp::LogCapture log;  // this case's lines only
    Wrapper()->InitializeAds();
    const std::string interstitialLine = "HandleInterstitialFailedToLoad event received with message: " + c.message;
    ASSERT_TRUE(FramesUntil([&] {
      return log.Contains(interstitialLine) &&
             log.Contains("HandleFailedToReceiveAd event received with message: " + c.message) &&
             log.Contains("RewardedAdFailedToLoad event received with message: " + c.message);
    }));
    RunSeconds(0.1f);
    EXPECT_EQ(ads->interstitialUnits.size(), 1u) << "a failed load is not retried at once";
    // The wrapper drops its own handlers after a failure. Left in place they would keep adding up
    // with every new advert.
    EXPECT_EQ(MobAdsNetwork::interstitial->OnAdLoaded.Count(), 1u) << "only the watcher is left subscribed";

    wrapper->ShowInterstitial();
    // No frame runs between the request and this check, so the new unit is asked for within the
    // call itself.
    EXPECT_EQ(ads->interstitialUnits.size(), 2u) << "the next show request starts the next unit";
    ASSERT_TRUE(FramesUntil([&] { return log.Count(interstitialLine) == 2; }));

    int success = 0, fail = 0;
    wrapper->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    // An advert that is not ready is answered within the call; the frames that follow must not
    // bring a second answer.
    EXPECT_EQ(fail, 1);
    EXPECT_TRUE(log.Contains("Rewarded ad is not ready yet"));
    RunSeconds(0.2f);
    EXPECT_EQ(success + fail, 1) << "one request, one answer";
    EXPECT_FALSE(BannerVisible());

    // The next case needs a provider built from its own settings.
    Restart();
  }
}

TEST_F(MobAdsTest, AFailedShowAnswersFailAndGetsTheNextAdvertReady) {
  settings.failShow = true;
  Ready();
  int success = 0, fail = 0;
  wrapper->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
  // The failure is raised as a provider event, so the answer arrives some frames after the
  // request.
  ASSERT_TRUE(FramesUntil([&] {
    return log.Contains("RewardedAdFailedToShow event received with message: The advert could not be shown");
  }));
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(success, 0);
  // The first load was the one in Ready; the second is the replacement.
  ASSERT_TRUE(FramesUntil([&] { return log.Count("RewardedAdLoaded event received") == 2; }))
      << "a new rewarded advert is loaded";

  wrapper->ShowInterstitial();
  EXPECT_EQ(engine.scene().FindByName(sp::HouseAds::kInterstitialObject), nullptr);
  // Until the failure is heard the advert may still open, so only then does the next unit load.
  ASSERT_TRUE(FramesUntil([&] {
    return log.Contains("HandleInterstitialFailedToShow event received with message: The advert could not be shown");
  }));
  // With the failure handled, this request finds the old advert used up and asks for the next unit
  // at once.
  wrapper->ShowInterstitial();
  EXPECT_EQ(ads->interstitialUnits.size(), 2u) << "the used-up advert gives way to the next unit";
}

// The loading screen may ask twice in a row (a due advert and a due home advert). The second
// request must leave the card the child is looking at, and only an advert that opened is "shown".
TEST_F(MobAdsTest, ARequestWhileTheInterstitialIsUpLeavesItAndOnlyAnOpenedOneCountsAsShown) {
  // shown is the number of times the callbacks may run over all three requests of a case, and also
  // the number of openings expected in the log.
  struct Case {
    const char* name;
    bool failShow;
    int shown;
  };
  const Case cases[] = {{"it opens", false, 1}, {"it fails to show", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings.failShow = c.failShow;
    sp::LogCapture log;
    Wrapper()->InitializeAds();
    ASSERT_TRUE(FramesUntil([&] { return MobAdsNetwork::interstitial && MobAdsNetwork::interstitial->IsLoaded(); }));
    int shown = 0;
    // Two requests with no frame between them: the second finds the first still undecided.
    wrapper->ShowInterstitial([&] { ++shown; });
    wrapper->ShowInterstitial([&] { ++shown; });  // before the opening is heard
    engine.Frame(kDt);
    ASSERT_TRUE(FramesUntil([&] {
      return log.Contains("HandleInterstitialOpened event received") ||
             log.Contains("HandleInterstitialFailedToShow event received with message: ");
    }));
    // By now the outcome is known. If the card opened, this request is turned away; if the showing
    // failed, it starts the load of the next unit.
    wrapper->ShowInterstitial([&] { ++shown; });  // after it
    RunSeconds(0.5f);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(log.Count("HandleInterstitialOpened event received"), c.shown);
    EXPECT_EQ(engine.scene().FindByName(sp::HouseAds::kInterstitialObject) != nullptr, c.shown == 1)
        << "the card stays up until the child closes it";
    if (c.shown == 1) {
      EXPECT_EQ(ads->interstitialUnits.size(), 1u) << "no new advert replaces the one on screen";
      // The second and third requests were turned away, so two lines.
      EXPECT_EQ(log.Count("MobAdsNetwork: an interstitial is already on screen; it is left as it is"), 2);
      ASSERT_TRUE(TapClose(sp::HouseAds::kInterstitialObject));
      ASSERT_TRUE(FramesUntil([&] { return log.Contains("HandleInterstitialClosed event received"); }));
      // Checked right after the closed line without another frame, so the next unit must be
      // requested while the close is being handled.
      EXPECT_EQ(ads->interstitialUnits.size(), 2u) << "after the close the next unit loads";
    } else {
      EXPECT_EQ(ads->interstitialUnits.size(), 2u) << "a failed showing makes way for the next unit";
    }
    // Checked again because closing the card must not run a callback either.
    EXPECT_EQ(shown, c.shown);
    Restart();
  }
}

TEST_F(MobAdsTest, OfflineTheWrapperRetriesEveryFiveSecondsWithOneRetryWaiting) {
  // Set before the first initialisation, so the provider is not reached at all and the wrapper
  // falls back on its timer.
  sp::System::SetNetworkReachable(false);
  Wrapper()->InitializeAds();
  // The second call must not start a second timer beside the first.
  wrapper->InitializeAds();
  EXPECT_TRUE(wrapper->initializedCalled);

  int success = 0, fail = 0;
  wrapper->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
  wrapper->ShowInterstitial();
  // The rewarded request is answered with fail at once, so the caller is not left waiting for the
  // network.
  EXPECT_EQ(fail, 1);
  EXPECT_EQ(success, 0);
  EXPECT_EQ(ads->rewardedCreated, 0);
  EXPECT_TRUE(ads->interstitialUnits.empty()) << "nothing loaded and no network: nothing happens";

  // The retries fall at about 5 s and 10 s, and the next is due at 15 s. The 2.9 s below end at
  // 14.9 s, and 0.2 s more pass the mark.
  RunSeconds(12.0f);  // two retries, both still offline
  EXPECT_EQ(ads->initializeCalls, 0);
  // The flag stays set while a retry is waiting and is cleared when the retry gets through, as the
  // check after the third one shows.
  EXPECT_TRUE(wrapper->initializedCalled);
  sp::System::SetNetworkReachable(true);
  RunSeconds(2.9f);  // 14.9 s: the third retry is not due yet
  EXPECT_EQ(ads->initializeCalls, 0);
  RunSeconds(0.2f);
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_FALSE(wrapper->initializedCalled);
  ASSERT_TRUE(FramesUntil([&] { return wrapper->initialized; }));
  // Longer than one retry period, so a timer still running would initialise again.
  RunSeconds(6.0f);
  EXPECT_EQ(ads->initializeCalls, 1);
}

TEST_F(MobAdsTest, TheRewardComesOnlyWhenTheCountdownRunsOut) {
  struct Case {
    const char* name;
    float closeAfter;
    int success;
  };
  // The countdown is 2 s: 1.0 s leaves half of it, 2.2 s goes just past its end.
  const Case cases[] = {{"closed early", 1.0f, 0}, {"watched to the end", 2.2f, 1}};
  Ready();
  // Ready has loaded the first advert. The number serves for openings too, since in each round the
  // advert loaded last is the one that opens.
  int loads = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int success = 0, fail = 0;
    wrapper->ShowRewardedAd([&] { ++success; }, [&] { ++fail; });
    ASSERT_TRUE(FramesUntil([&] { return log.Count("RewardedAdOpening event received") == loads; }));
    RunSeconds(c.closeAfter);
    // In the early case 0 == 0 holds at once and no frame is added. In the other it waits for the
    // reward event to come from the worker.
    ASSERT_TRUE(FramesUntil([&] { return success == c.success; }));
    ASSERT_TRUE(TapClose(sp::HouseAds::kRewardedObject));
    ++loads;
    ASSERT_TRUE(FramesUntil([&] { return log.Count("RewardedAdLoaded event received") == loads; }))
        << "after a close the next rewarded advert loads";
    EXPECT_TRUE(log.Contains("RewardedAdClosed event received"));
    EXPECT_EQ(success, c.success);
    EXPECT_EQ(fail, 0) << "closing early calls neither callback";
  }
}

TEST_F(MobAdsTest, RequestsAskForNonPersonalisedAdvertsUnlessConsentIsOne) {
  struct Case {
    const char* name;
    int consent;  // -1: never chosen
    bool npa;
  };
  // Just the value 1 counts as consent. The key "npa" is then left out altogether, not set to 0.
  const Case cases[] = {{"never chosen", -1, true}, {"declined", 0, true}, {"accepted", 1, false}, {"odd value", 2, true}};
  Wrapper();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the choice of the case before; the first case needs the key to be absent.
    sp::PlayerPrefs::DeleteAll();
    if (c.consent >= 0) sp::PlayerPrefs::SetInt("ConsentSet", c.consent);
    sp::AdRequest r = wrapper->CreateAdRequest();
    EXPECT_EQ(r.keywords(), std::vector<std::string>{"game"});
    EXPECT_EQ(r.HasExtra("npa"), c.npa);
    if (c.npa) {
      EXPECT_EQ(r.Extra("npa"), "1");
    }
  }
  sp::PlayerPrefs::DeleteAll();
  Ready();
  // Loads through the normal path with no choice stored, to show that the request built above is
  // the kind that is really sent.
  EXPECT_EQ(ads->house.lastRequest().Extra("npa"), "1") << "what reaches the SDK";
}

TEST_F(MobAdsTest, ABannerHiddenBeforeItLoadsStaysHiddenUntilShown) {
  // The delay keeps the load from finishing before HideBanner is called.
  settings.loadDelay = 0.05f;
  Wrapper()->InitializeAds();
  wrapper->HideBanner();
  EXPECT_EQ(wrapper->statusOfBanner, BannerStatus::Hide);
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("HandleAdLoaded event received"); }));
  // Six more frames, in case the banner is brought up a little after the loaded event.
  RunSeconds(0.1f);
  EXPECT_FALSE(BannerVisible());
  wrapper->showBanner();
  engine.Frame(kDt);
  EXPECT_TRUE(BannerVisible());
  wrapper->HideBanner();
  engine.Frame(kDt);
  EXPECT_FALSE(BannerVisible());
}

TEST_F(MobAdsTest, TheWrapperFromTheMenuSceneIsTheOnlyOneAndOutlivesSceneChanges) {
  // The scene text names the component by its type, so the type must be registered before loading.
  RegisterAdsComponents();
  const std::string menu = R"({"scene": "1. Main Menu Scene", "objects": [
      {"name": "MobAdsNetwork", "components": [{"type": "MobAdsNetwork", "PackageName": "com.example.schoolplay",
        "BannerID": "b-unit", "RewardedVideoId": "r-unit", "InterstitialIds": ["i-0", "i-1"],
        "statusOfBanner": "Hide", "rewardedAdUsed": false}]}]})";
  Wrapper();  // installs the provider only
  // Wrapper() also made a component of its own. It and the statics must go, or the one from the
  // scene would count as the second.
  sp::Destroy(wrapper->gameObject());
  MobAdsNetwork::ResetStatics();
  engine.Frame(kDt);
  sp::SceneLoadResult first = sp::LoadSceneJson(engine.scene(), menu, "menu.json");
  ASSERT_TRUE(first.ok) << (first.errors.empty() ? "" : first.errors[0]);
  MobAdsNetwork* living = MobAdsNetwork::instance.get();
  ASSERT_NE(living, nullptr);
  EXPECT_EQ(living->BannerID, "b-unit");
  EXPECT_EQ(living->InterstitialIds, (std::vector<std::string>{"i-0", "i-1"}));
  EXPECT_EQ(living->statusOfBanner, BannerStatus::Hide);
  EXPECT_FALSE(living->rewardedAdUsed);
  engine.Frame(kDt);
  EXPECT_TRUE(log.Contains("Package Name IS :com.example.schoolplay"));

  // Clearing the scene stands for leaving the menu. The living wrapper has to survive this, and
  // the second load then brings a rival for it to outlast.
  engine.scene().Clear();  // the menu is entered again
  ASSERT_TRUE(sp::LoadSceneJson(engine.scene(), menu, "menu.json").ok);
  engine.Frame(kDt);
  EXPECT_EQ(MobAdsNetwork::instance.get(), living);
  EXPECT_EQ(engine.scene().FindAll<MobAdsNetwork>().size(), 1u) << "the second one is destroyed at once";

  std::string opened;
  sp::System::SetOpenUrlHandler([&](const std::string& url) { opened = url; });
  living->RateUs();
  // The handler refers to a local string, so it is taken out before the string goes.
  sp::System::SetOpenUrlHandler(nullptr);
  EXPECT_EQ(opened, "market://details?id=com.example.schoolplay");

  // Without the reset the new component would be treated as a duplicate and its missing package
  // name would not be reported.
  MobAdsNetwork::ResetStatics();
  engine.scene().CreateObject("Fresh")->AddComponent<MobAdsNetwork>();
  engine.Frame(kDt);
  EXPECT_TRUE(log.Contains("Enter a valid package name in inspector view!"));
}

TEST_F(MobAdsTest, NoInterstitialUnitsIsReportedNotACrash) {
  settings.units.interstitials.clear();
  Wrapper()->InitializeAds();
  // The rewarded advert still loads, so an empty interstitial list does not hold up the other
  // formats.
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("RewardedAdLoaded event received"); }));
  wrapper->ShowInterstitial();
  EXPECT_TRUE(log.Contains("MobAdsNetwork: InterstitialIds is empty; no interstitial can be loaded"));
  EXPECT_EQ(MobAdsNetwork::interstitial, nullptr);
}

TEST_F(MobAdsTest, TheTestPanelCountsTheAnswers) {
  sp::GameObject* panel = engine.scene().CreateObject("Panel");
  panel->AddComponent<sp::Canvas>();
  auto* okText = engine.scene().CreateObject("Ok", panel)->AddComponent<sp::Text>();
  auto* failText = engine.scene().CreateObject("Fail", panel)->AddComponent<sp::Text>();
  auto* script = panel->AddComponent<AdsCallingScript>();
  script->successCount = okText;
  script->failCOunt = failText;
  Wrapper();
  // The panel is driven through its operation names, the same way its buttons reach it.
  script->CallOperation("InitializeAds");
  EXPECT_EQ(okText->text, "0");
  EXPECT_EQ(failText->text, "0");
  script->CallOperation("ShowRewardedAd");  // not ready yet
  // The request came before a load, so the fail callback has already run and updated the text with
  // no frame between.
  EXPECT_EQ(failText->text, "1");
  ASSERT_TRUE(FramesUntil([&] { return log.Contains("RewardedAdLoaded event received"); }));
  script->CallOperation("ShowRewardedAd");
  // Runs past the 2 s countdown; the reward event then still has to be raised and handled, hence
  // the wait.
  RunSeconds(2.2f);
  ASSERT_TRUE(FramesUntil([&] { return okText->text == "1"; }));
  // The rewarded showing must leave the earlier failure count as it was.
  EXPECT_EQ(script->fails, 1);
}

}  // namespace
