// The video button of the shipped rooms: it drifts within its rectangle and stands still while
// the game is paused; a watched advert pays exactly its coins once and the button is gone; no
// connection or no advert to show brings a friendly notice and then the room back as it was.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "economy/coin_collection_system.h"
#include "economy/item_unlock_script.h"
#include "economy/rewarded_video_script.h"
#include "platform/analytics.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "shell/enable_disable_items.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

constexpr const char* kLounge = "5. Playing Lounge Scene";
// These strings are built at start-up in the order they stand here, so the root must come before
// the button path made from it.
const std::string kRoot = "/RewardedVideo";
const std::string kButton = kRoot + "/ButtonCanvas/VideoAdButton";

// Keeps only event parameters whose value contains "Rewarded", noted as key, colon, value. The
// filter reads the value and not the key: "RewardGiven" alone would not match, but its value "
// Rewarded Given" does.
class Events : public AnalyticsService {
 public:
  // Not owned. The list must outlive this service, so the fixture holds it and drops the service
  // first in TearDown.
  std::vector<std::string>* texts;
  explicit Events(std::vector<std::string>* t) : texts(t) {}
  bool initializeOnStartup() const override { return true; }
  void CustomEvent(const std::string&, const std::map<std::string, std::string>& p) override {
    for (auto& [k, v] : p)
      if (v.find("Rewarded") != std::string::npos) texts->push_back(k + ":" + v);
  }
  void Flush() override {}
};

class RoomVideo : public ball_game::BallGame {
 protected:
  std::vector<std::string> reported;

  void SetUp() override {
    BallGame::SetUp();
    SetAnalytics(std::make_unique<Events>(&reported));
  }
  void TearDown() override {
    // The recorder writes into a member of this fixture, so it goes before that member does.
    SetAnalytics(nullptr);
    // The time scale is global. A test that stops early under a pop-up would otherwise hand a
    // frozen game to the next one.
    Time::SetTimeScale(1);
    BallGame::TearDown();
  }
  // Looked up afresh on each call, because reloading the scene replaces the component.
  RewardedVideoScript* Video() const { return Find(kRoot)->GetComponent<RewardedVideoScript>(); }
  // With no instance the room counts as unlocked.
  bool Locked() const { return EnableDisableItems::instance && EnableDisableItems::instance->locked(); }
  // The default of -1 tells a balance that was never stored from a stored zero.
  int Stored() const { return PlayerPrefs::GetInt(CoinCollectionSystem::kCoinKey, -1); }
  // A button can be visible and still refuse presses while the room is locked, so both are asked.
  // Shown comes first and spares the component lookup on a hidden button.
  bool ButtonTakesTouches() const {
    return Shown(kButton) && Find(kButton)->GetComponent<Button>()->interactable;
  }
  // A failed assert here ends only this helper. The calling test runs on with the failure
  // recorded.
  void Ask() {
    Tap(kButton);
    ASSERT_TRUE(Shown(kRoot + "/VideoAdPopUp"));
  }
};

TEST_F(RoomVideo, TheButtonDriftsInsideItsRectangleAtItsSpeedAndStandsStillWhilePaused) {
  ASSERT_TRUE(Open(kLounge));
  RewardedVideoScript* v = Video();
  ASSERT_TRUE(v);
  Vec3 last = v->currentPosition;
  float travelled = 0;
  // The check on the distance below takes these 1200 frames as 20 seconds, so the two must change
  // together.
  for (int i = 0; i < 60 * 20; ++i) {
    engine->Frame(kDt);
    const Vec3 p = v->currentPosition;
    const float step = Distance(p, last);
    // Bounds each frame's step by the speed, with a little slack for rounding, so a jump to a new
    // target fails at once.
    EXPECT_LE(step, v->speed * kDt + 1e-4f);
    travelled += step;
    last = p;
    // Written as a negated "inside", so a coordinate that is not a number fails too. The loop
    // stops at the first miss instead of reporting every later frame.
    if (!(p.x >= v->minX - 1e-4f && p.x <= v->maxX + 1e-4f && p.y >= v->minY - 1e-4f && p.y <= v->maxY + 1e-4f)) {
      ADD_FAILURE() << "left the rectangle at " << p.x << ", " << p.y;
      break;
    }
  }
  // Sums the steps instead of measuring from start to end, since a drifting button may come back
  // to where it began. At a speed of 1 it must cover more than 18 units; the missing tenth allows
  // for short steps.
  EXPECT_GT(travelled, v->speed * 20 * 0.9f) << "it keeps going, target after target";

  Ask();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Locked());
  const Vec3 held = v->currentPosition;
  // Frames still run here with the time scale at 0, so an exact match shows that the drift follows
  // game time.
  Run(2);
  EXPECT_EQ(v->currentPosition, held);
  Tap(kRoot + "/VideoAdPopUp/Panel/NoButton");
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(Shown(kRoot + "/VideoAdPopUp"));
  EXPECT_TRUE(ButtonTakesTouches());
  Run(0.5f);
  EXPECT_NE(v->currentPosition, held) << "drifting again";
  EXPECT_TRUE(reported.empty()) << "nothing asked, nothing reported";
}

TEST_F(RoomVideo, AWatchedAdvertPaysItsCoinsOnceAndTheButtonIsGone) {
  HouseAdsSettings ads;
  ads.rewardSeconds = 0.3f;
  ASSERT_TRUE(StartAdverts(ads));
  ASSERT_TRUE(Open(kLounge));
  GameManager::doubleAmount = true;  // a doubled minigame reward has nothing to do with the advert
  // Read after the room is open, so whatever opening it may store is already counted and the
  // difference is the advert's alone.
  const int before = Stored();
  const int award = Video()->coinsToAward;
  ASSERT_GT(award, 0);
  EXPECT_EQ(Label(kRoot + "/VideoAdPopUp/Panel/Amount"), "+ " + std::to_string(award));
  Ask();
  Tap(kRoot + "/VideoAdPopUp/Panel/YesButton");
  EXPECT_EQ(Time::timeScale(), 1);
  Tap(kRoot + "/VideoAdPopUp/Panel/YesButton");  // a second press while the advert opens asks nothing more
  ASSERT_TRUE(WaitUntil([&] { return Video()->rewarded(); }));
  // Time for the coins to land, and also for a second payment to show itself if there were one.
  Run(5);
  EXPECT_EQ(Stored(), before + award);
  EXPECT_EQ(CoinCollectionSystem::instance->coinTextObject->text, std::to_string(before + award));
  EXPECT_TRUE(GameManager::doubleAmount);
  EXPECT_FALSE(Locked()) << "the flight's end gives the room back";
  EXPECT_FALSE(Shown(kButton));
  EXPECT_FALSE(Shown(kRoot + "/VideoAdPopUp"));
  // Comparing the whole list checks order and number as well: the second press above must not add
  // another "shown" entry.
  EXPECT_EQ(reported, (std::vector<std::string>{"RewardedAdShown: Rewarded Ad Shown", "RewardGiven: Rewarded Given"}));
  Run(10);
  EXPECT_FALSE(Shown(kButton)) << "not again in this visit";

  // Loads the same room again, which builds a new button; the one already used stays hidden for
  // the rest of its visit.
  ASSERT_TRUE(SceneManager::LoadScene(kLounge));
  engine->ApplySceneChange();
  Run(1.2f);
  EXPECT_TRUE(ButtonTakesTouches()) << "back on the next visit";
}

struct Failure {
  const char* name;
  bool offline;
  const char* notice;
  const char* ok;
  // The exact list expected, in order. Offline it is empty, so not even an attempt to show may be
  // reported.
  std::vector<std::string> reports;
};

class RoomVideoFails : public RoomVideo, public ::testing::WithParamInterface<Failure> {};

TEST_P(RoomVideoFails, ANoticeSaysSoAndOkGivesTheRoomBack) {
  const Failure& c = GetParam();
  HouseAdsSettings ads;
  // Set for both rows, so the network flag is the only thing that separates the two notices.
  ads.failShow = true;
  ASSERT_TRUE(StartAdverts(ads));
  // Set in both cases, so the row with a connection does not depend on what an earlier test left.
  System::SetNetworkReachable(!c.offline);
  ASSERT_TRUE(Open(kLounge));
  const int before = Stored();
  Ask();
  Tap(kRoot + "/VideoAdPopUp/Panel/YesButton");
  const std::string notice = kRoot + "/" + c.notice;
  ASSERT_TRUE(WaitUntil([&] { return Shown(notice); }, 5));
  EXPECT_FALSE(Shown(kRoot + "/VideoAdPopUp"));
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(Locked());
  // A notice that closed itself after a moment would pass the first check and fail after these
  // three seconds.
  Run(3);
  EXPECT_TRUE(Shown(notice)) << "it waits for the child";
  Tap(notice + "/Panel/" + c.ok);
  EXPECT_FALSE(Shown(notice));
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(Locked());
  EXPECT_TRUE(ButtonTakesTouches());
  EXPECT_EQ(Stored(), before);
  EXPECT_EQ(reported, c.reports);
  // The assert inside Ask is the check: the question must open a second time.
  Ask();  // and it may be tried again
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoomVideoFails,
    ::testing::Values(Failure{"Offline", true, "NoInternetPopUp", "NoInternetPopUp Ok", {}},
                      Failure{"NoAdvertToShow", false, "NotAvailablePopUp", "NotAvailablePopUp Ok",
                              {"RewardedAdShown: Rewarded Ad Shown", "RewardedAdFailed: Rewarded Ad Failed"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoomVideo, UnderAnotherPopUpTheButtonTakesNoTouch) {
  ASSERT_TRUE(Open(kLounge));
  // Stands in for any other pop-up by taking the room's lock directly.
  EnableDisableItems::instance->DisableInteractiveItems();
  EXPECT_FALSE(Find(kButton)->GetComponent<Button>()->interactable);
  Video()->VideoAdButtonPressed();  // even a press that gets through by name opens nothing
  EXPECT_FALSE(Shown(kRoot + "/VideoAdPopUp"));
  EXPECT_EQ(Time::timeScale(), 1);
  EnableDisableItems::instance->EnableInteractiveItems();
  EXPECT_TRUE(ButtonTakesTouches());
}

}  // namespace

namespace {

// The back key leaves a room whatever is up over it; a pop-up that paused the game must not leave
// the next scene frozen.
class BackKeyUnderAPopUp : public RoomVideo, public ::testing::WithParamInterface<const char*> {};

TEST_P(BackKeyUnderAPopUp, LeavesWithTheGameRunning) {
  ASSERT_TRUE(Open(kLounge));
  // The parameter is a plain character pointer, so it is made a string to compare the text and not
  // the address.
  if (std::string(GetParam()) == "VideoQuestion") {
    Ask();
  } else {
    auto* unlocks = Camera::main()->gameObject()->GetComponent<ItemUnlockScript>();
    ASSERT_TRUE(unlocks);
    unlocks->DisplayUnlockPopUp(0);
  }
  // Without a paused game to begin with, the last check would pass and prove nothing.
  ASSERT_EQ(Time::timeScale(), 0);
  // The key is only fed here; the frame that follows lets the game see it.
  InputFeed::KeyDown(Key::Back);
  engine->Frame(kDt);
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "Selection Scene");
  EXPECT_EQ(Time::timeScale(), 1);
}

INSTANTIATE_TEST_SUITE_P(PopUps, BackKeyUnderAPopUp, ::testing::Values("VideoQuestion", "UnlockOffer"));

}  // namespace
