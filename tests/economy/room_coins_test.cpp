// A room's coins: the collectible coins it shows, the coins a tap collects, the minigame reward.
#include "economy/coin_get_script.h"
#include "economy/flight_target.h"
#include "economy/main_coin_script.h"
#include "platform/random.h"
#include "tests/economy/wallet_fixture.h"

using namespace sp;

// Builds collectible coins and the room script on top of the wallet fixture and drives them with
// simulated touches. The script side picks which coins show and pays the minigame reward; the coin
// side turns a tap into a flight to the counter and a payment. Rewards reach the store before the
// counter shows them, so the tests check the stored and the displayed amounts separately.
class RoomCoinsTest : public WalletFixture {
 protected:
  GameObject* RoomCoin(const std::string& name, Vec3 pos, int worth = 5) {
    auto* o = scene().CreateObject(name);
    o->SetPosition(pos);
    o->AddComponent<SpriteRenderer>()->sortingLayerName = "Default_Layer";
    // The shine has to stay child 0, since the tap test fetches it by that index. It starts
    // inactive, and its sorting layer must change with the coin's all the same.
    auto* shine = scene().CreateObject(name + "Shine", o);
    shine->AddComponent<SpriteRenderer>();
    shine->SetActive(false);
    o->AddComponent<CircleCollider2D>()->radius = 0.4f;
    auto* g = o->AddComponent<CoinGetScript>();
    g->coinObject = counter->gameObject();
    g->coinAmount = worth;
    return o;
  }
  MainCoinScript* RoomScript(std::vector<GameObject*> coins, int show, int award) {
    // The component is created, the coins are hidden and the fields are filled within one batch,
    // so the script does not run on a half-filled setup. Coins start hidden, so one that is active
    // later was turned on by the script.
    scene().BeginBatch();
    auto* m = scene().CreateObject("RoomCoins")->AddComponent<MainCoinScript>();
    for (auto* c : coins) {
      c->SetActive(false);
      m->coin.emplace_back(c);
    }
    m->amountOfCoinToShow = show;
    m->coinsToAward = award;
    scene().EndBatch();
    return m;
  }
  void Tap(Vec3 world) {
    InputFeed::PointerDown(Screen(world));
    Frame();
  }
  void Lift() {
    InputFeed::PointerUp();
    Frame();
  }
};

TEST_F(RoomCoinsTest, TheRoomShowsAsManyDifferentCoinsAsAsked) {
  struct Case {
    int coins, show, shown;
    bool logged;
  };
  StartWith(0);
  Random::Seed(7);
  // A request above the number of coins is cut to what there is (7 of 3 shows 3) and a negative
  // one shows none; both are logged. With 5 of 5, picking one coin twice would leave fewer than
  // five active.
  for (const Case& c : {Case{5, 2, 2, false}, Case{5, 5, 5, false}, Case{5, 0, 0, false}, Case{3, 7, 3, true},
                        Case{3, -1, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.show) + " of " + std::to_string(c.coins));
    std::vector<GameObject*> coins;
    for (int i = 0; i < c.coins; ++i) coins.push_back(scene().CreateObject("C" + std::to_string(i)));
    LogCapture log;
    RoomScript(coins, c.show, 0);
    Frame();
    int active = 0;
    // Coins of earlier cases stay in the scene under the same names, so the count goes through
    // this case's own pointers and not through a search by name.
    for (auto* o : coins) active += o->activeSelf() ? 1 : 0;
    EXPECT_EQ(active, c.shown);
    EXPECT_EQ(log.Contains("amountOfCoinToShow is " + std::to_string(c.show)), c.logged);
  }
}

TEST_F(RoomCoinsTest, AFinishedMinigameIsStoredAtOnceAndPaidWithTheRoomLocked) {
  struct Case {
    bool doubled;
    int paid;
  };
  for (const Case& c : {Case{false, 20}, Case{true, 40}}) {
    SCOPED_TRACE(c.doubled ? "doubled" : "single");
    // The cases share one fixture, so the lock counters go back to 0 before each round.
    disables = enables = 0;
    StartWith(100);
    GameManager::miniGameComplete = true;
    GameManager::doubleAmount = c.doubled;
    RoomScript({}, 0, 20);
    Frame();
    EXPECT_FALSE(GameManager::miniGameComplete);
    EXPECT_FALSE(GameManager::doubleAmount) << "the next reward is single again";
    EXPECT_EQ(Stored(), 100 + c.paid) << "leaving the room now keeps the reward";

    // The payout on the counter begins between 1.1 and 1.3 seconds after the room opens. Until
    // then the room is unlocked and the display still reads 100, although the store already holds
    // the reward.
    Seconds(1.1f);
    EXPECT_EQ(disables, 0);
    EXPECT_EQ(Shown(), "100");
    Seconds(0.2f);
    EXPECT_EQ(disables, 1);
    EXPECT_EQ(enables, 0);
    Settle();
    EXPECT_EQ(Shown(), std::to_string(100 + c.paid));
    EXPECT_EQ(floating->text, "+ " + std::to_string(c.paid));
    EXPECT_EQ(wallet->currentCoin, 100 + c.paid);
    EXPECT_EQ(enables, 1);
  }
}

TEST_F(RoomCoinsTest, WithoutAWalletTheRewardWaitsForARoomThatHasOne) {
  Open();
  GameManager::miniGameComplete = true;
  LogCapture log;
  RoomScript({}, 0, 20);
  Seconds(2);
  // The flag must stay set: it is what a later room with a wallet reads to pay the reward.
  EXPECT_TRUE(GameManager::miniGameComplete);
  EXPECT_TRUE(log.Contains("no CoinCollectionSystem in this scene; the minigame reward waits"));
  EXPECT_EQ(disables, 0) << "nothing would unlock the room again";
}

TEST_F(RoomCoinsTest, ATappedCoinFliesToTheCounterPaysOnceAndLeavesTheLockAlone) {
  StartWith(100);
  sound->buttonClick = Assets::MakeClip("test_click", 0.1f);
  GameObject* coin = RoomCoin("Coin", {2, -3, 0});
  auto* shine = coin->GetChild(0);
  Frame();
  Tap({2, -3, 0});
  EXPECT_TRUE(CameraController::stop);
  EXPECT_EQ(audio->CountPlayed("test_click"), 1);
  EXPECT_EQ(coin->GetComponent<SpriteRenderer>()->sortingLayerName, "UI_Layer");
  EXPECT_EQ(shine->GetComponent<SpriteRenderer>()->sortingLayerName, "UI_Layer");
  Lift();
  EXPECT_FALSE(CameraController::stop);
  Frame(5);  // past the drag mover's own release of the camera
  Tap(coin->position());  // a second tap on its way must not pay again, and is held on

  // It heads for the counter as the child sees it on the screen.
  Seconds(0.35f);
  Vec2 seen = Screen(coin->position()), counterAt = ScreenCentre(counter->gameObject());
  Vec2 from = Screen({2, -3, 0});
  // 0.35 seconds on, less than 30% of the starting screen distance may be left. Distances are
  // taken in pixels because the coin lives in the room and the counter on the screen.
  EXPECT_LT(Distance(seen, counterAt), 0.3f * Distance(from, counterAt));
  Seconds(0.3f);
  EXPECT_FALSE(coin->activeSelf());
  EXPECT_FALSE(CameraController::stop) << "a finger held past the arrival must not freeze the camera";
  Lift();
  EXPECT_NEAR(coin->position().x, 2, 1e-4) << "back where it lay";
  EXPECT_NEAR(coin->localScale().x, 1, 1e-4);
  // 100 + 5, not 110: the second tap hit a coin already on its way.
  EXPECT_EQ(Stored(), 105);
  EXPECT_EQ(floating->text, "+ 5");
  Settle();
  EXPECT_EQ(Shown(), "105");
  EXPECT_EQ(enables, 0) << "a collected coin never locked the room, so it must not unlock it";
}

TEST_F(RoomCoinsTest, ACounterOnTheScreenIsFoundInTheRoomWhereverTheCameraLooks) {
  StartWith(0);
  for (float camX : {0.0f, 7.5f}) {
    camObj->SetPosition({camX, 0, -10});
    // The world point has to be worked out from the current camera. With the camera at x 7.5 the
    // same counter matches a different place in the room, yet projecting that point back must land
    // within half a pixel of the counter's centre.
    Vec3 w = flight::WorldPointOf(*counter->gameObject(), 0);
    Vec2 s = Screen(w), want = ScreenCentre(counter->gameObject());
    EXPECT_NEAR(s.x, want.x, 0.5f) << "camera at " << camX;
    EXPECT_NEAR(s.y, want.y, 0.5f) << "camera at " << camX;
  }
}
