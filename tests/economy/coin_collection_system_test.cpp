// The wallet: the starting balance, changes and their show, the store, the lock around payouts.
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/economy/wallet_fixture.h"

using namespace sp;

namespace {
constexpr Color kGreen = Color::Bytes(34, 176, 19, 0);
constexpr Color kDarkRed = Color::Bytes(145, 2, 2, 0);

// The alpha of `want` is ignored and the expected alpha comes in by itself, so one colour constant
// serves for the amount while hidden (0), risen (1) and faded. This is why the constants above can
// hold alpha 0.
void ExpectColorNear(Color got, Color want, float alpha, const std::string& what) {
  EXPECT_NEAR(got.r, want.r, 1e-4) << what;
  EXPECT_NEAR(got.g, want.g, 1e-4) << what;
  EXPECT_NEAR(got.b, want.b, 1e-4) << what;
  EXPECT_NEAR(got.a, alpha, 1e-4) << what;
}
}  // namespace

// Adds nothing to the fixture; it only gives these tests their own suite name.
class WalletTest : public WalletFixture {};

// Each row pairs what an earlier run left in the store with the balance a wallet offering 100
// starter coins must open with. Flag 0 with 250 stored ends at 250, for example, while flag 1 with
// 0 stored stays at 0 because the grant is already spent.
TEST_F(WalletTest, StartingBalanceComesFromTheStoreAndStarterCoinsOnlyOnTheFirstRun) {
  struct Case {
    const char* name;
    // nullopt means the key is never written, which is a different case from a stored 0.
    std::optional<int> flag, stored;
    int balance;
    const char* logLine;
  };
  const Case cases[] = {
      {"very first run", std::nullopt, std::nullopt, 100, nullptr},
      {"a later run", 1, 70, 70, nullptr},
      {"a later run with everything spent", 1, 0, 0, nullptr},
      // Killed after the grant's first write: granted again, never doubled.
      {"killed inside the grant", std::nullopt, 100, 100, nullptr},
      {"a balance the grant must not lower", 0, 250, 250, nullptr},
      {"a damaged flag keeps the balance", 2, 70, 70, "\"StarterCoinGiven\" holds 2"},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The store must be filled before the wallet is added, because the wallet takes its starting
    // balance from it. The log capture also starts first, so that the damaged-flag message is
    // caught.
    SetPrefs(PrefStore::InMemory());
    if (c.flag) PlayerPrefs::SetInt("StarterCoinGiven", *c.flag);
    if (c.stored) PlayerPrefs::SetInt("CurrentCoinAmount", *c.stored);
    LogCapture log;
    AddWallet(100);
    Frame();
    EXPECT_EQ(wallet->currentCoin, c.balance);
    EXPECT_EQ(Shown(), std::to_string(c.balance));
    EXPECT_EQ(Stored(), c.balance);
    // The flag ends at 1 in every row but the damaged one, whose 2 is left as found.
    EXPECT_EQ(PlayerPrefs::GetInt("StarterCoinGiven"), c.flag && *c.flag == 2 ? 2 : 1);
    if (c.logLine) {
      EXPECT_TRUE(log.Contains(c.logLine));
    }
    // The old wallet goes, with a frame to pass, before the next row adds its own.
    Destroy(wallet->gameObject());
    Frame();
  }
}

// Uses a store on disk, so that the second wallet sees only what the first one saved: 100 - 30 +
// 40 = 110.
TEST_F(WalletTest, BalanceSurvivesARestartAndAPayoutCutShortByLeavingTheRoom) {
  const std::string path = ::testing::TempDir() + "/wallet_restart_prefs.db";
  // A file left by an earlier run would already hold the starter flag and a balance of its own,
  // and the first wallet would not open at 100.
  std::filesystem::remove(path);
  SetPrefs(PrefStore::Open(path));
  AddWallet(100);
  Open();
  ASSERT_EQ(wallet->currentCoin, 100);
  wallet->ShowOnDisplay(30, false);
  Settle();
  wallet->ShowOnDisplay(40, true);
  Seconds(0.4f);  // the reward coins are still on their way
  Destroy(wallet->gameObject());
  Frame();

  // The same file is opened afresh and the wallet again offers 100 starter coins; the stored flag
  // must keep them from being granted twice.
  SetPrefs(PrefStore::Open(path));  // the next run of the game
  AddWallet(100);
  Frame();
  EXPECT_EQ(wallet->currentCoin, 110) << "starter coins only once, the cut-short reward kept";
  EXPECT_EQ(Shown(), "110");
  // The file store is replaced before its file is deleted.
  SetPrefs(PrefStore::InMemory());
  std::filesystem::remove(path);
}

// Follows one purchase through its phases: the balance is stored at once, the counter changes when
// the text has risen, and the room unlocks after the fade.
TEST_F(WalletTest, SpendingIsStoredAtOnceAndShownAsARisingDarkRedAmount) {
  StartWith(100);
  const Vec3 start = floating->gameObject()->localPosition();
  wallet->ShowOnDisplay(50, false);
  EXPECT_EQ(Stored(), 50);
  // 100 - 50 leaves 50, so a price of 51 must be refused although the counter still reads 100.
  EXPECT_FALSE(wallet->CheckAmount(51)) << "a second purchase during the show sees the new balance";
  EXPECT_EQ(floating->text, "- 50");
  ExpectColorNear(floating->color, kDarkRed, 0, "at the start");
  EXPECT_EQ(Shown(), "100") << "the counter waits for the text";
  EXPECT_EQ(audio->CountPlayed("test_jingle"), 1);

  Seconds(0.25f);
  EXPECT_GT(floating->color.a, 0.2f);
  EXPECT_EQ(Shown(), "100");
  // About 0.55 s in all: the text stands 50 units above its start and the counter has switched to
  // the new balance.
  Seconds(0.3f);
  Vec3 top = floating->gameObject()->localPosition();
  EXPECT_NEAR(top.x, start.x, 1e-4);
  EXPECT_NEAR(top.y, start.y + 50, 1e-4);
  ExpectColorNear(floating->color, kDarkRed, 1, "risen");
  EXPECT_EQ(Shown(), "50");
  EXPECT_EQ(analytics->CoinTotals(), std::vector<std::string>{"Total Number of coins: 50"});
  EXPECT_EQ(enables, 0) << "the room unlocks only when the text has faded";

  Settle();
  EXPECT_NEAR(floating->color.a, 0, 1e-4);
  EXPECT_EQ(enables, 1);
  EXPECT_EQ(wallet->currentCoin, 50);
}

// The caller's pattern is CheckAmount first and ShowOnDisplay only on true, so a refused purchase
// stores, reports and unlocks nothing. A price of 0 at balance 0 passes and still gives one coin
// total and one unlock.
TEST_F(WalletTest, ABuyerWithExactlyThePriceEndsAtZeroAndOneCoinShortChangesNothing) {
  struct Case {
    int balance, price;
    bool bought;
    int after;
  };
  for (const Case& c : {Case{50, 50, true, 0}, Case{49, 50, false, 49}, Case{0, 0, true, 0}}) {
    SCOPED_TRACE("balance " + std::to_string(c.balance) + ", price " + std::to_string(c.price));
    // The recorded events and the unlock count outlive a row, so both are cleared to count this
    // row alone.
    analytics->events.clear();
    enables = 0;
    StartWith(c.balance);
    bool ok = wallet->CheckAmount(c.price);
    if (ok) wallet->ShowOnDisplay(c.price, false);
    Settle();
    EXPECT_EQ(ok, c.bought);
    EXPECT_EQ(wallet->currentCoin, c.after);
    EXPECT_EQ(Stored(), c.after);
    EXPECT_EQ(Shown(), std::to_string(c.after));
    EXPECT_EQ(analytics->CoinTotals().size(), c.bought ? 1u : 0u);
    EXPECT_EQ(enables, c.bought ? 1 : 0);
  }
}

TEST_F(WalletTest, ARewardFliesEightCoinsIntoTheCounterThenAddsWithAGreenAmount) {
  StartWith(100);
  std::vector<Vec3> starts;
  // Remembered because the coins must be put back in these places after the flight, ready for the
  // next reward.
  for (auto* c : rewardCoins) starts.push_back(c->localPosition());
  wallet->ShowOnDisplay(30, true);
  EXPECT_EQ(Stored(), 130) << "stored before the show";
  EXPECT_TRUE(wallet->isAdding);

  // Only the parent's scale is checked here, at about 0.55 s and 1.05 s, before any coin has
  // landed.
  Seconds(0.55f);
  EXPECT_NEAR(rewardParent->localScale().x, 0.7f, 0.02f);
  Seconds(0.5f);
  EXPECT_NEAR(rewardParent->localScale().x, 0.6f, 0.02f);
  // Run until the first coin lands: it sits on the counter, shrunk away.
  for (int i = 0; i < 60 && audio->CountPlayed("test_coin") == 0; ++i) Frame();
  // The wait above is limited to 60 frames, so a coin that never lands fails here instead of
  // hanging the test.
  ASSERT_EQ(audio->CountPlayed("test_coin"), 1);
  Vec2 at = ScreenCentre(rewardCoins[0]), want = ScreenCentre(counter->gameObject());
  EXPECT_NEAR(at.x, want.x, 1.0f);
  EXPECT_NEAR(at.y, want.y, 1.0f);
  EXPECT_NEAR(rewardCoins[0]->localScale().x, 0, 1e-4);
  // A landing coin does not move the counter; the new balance appears with the green amount.
  EXPECT_EQ(Shown(), "100");

  Seconds(1.2f);
  EXPECT_EQ(audio->CountPlayed("test_coin"), 8);
  // The parent is shrunk to nothing while its coins are already back at their places and full
  // size.
  EXPECT_NEAR(rewardParent->localScale().x, 0, 1e-6);
  for (size_t k = 0; k < rewardCoins.size(); ++k) {
    EXPECT_NEAR(rewardCoins[k]->localPosition().x, starts[k].x, 1e-4);
    EXPECT_NEAR(rewardCoins[k]->localPosition().y, starts[k].y, 1e-4);
    EXPECT_NEAR(rewardCoins[k]->localScale().x, 1, 1e-6);
  }
  EXPECT_EQ(floating->text, "+ 30");
  Settle();
  ExpectColorNear(floating->color, kGreen, 0, "faded");
  EXPECT_EQ(Shown(), "130");
  EXPECT_EQ(analytics->CoinTotals(), std::vector<std::string>{"Total Number of coins: 130"});
  EXPECT_EQ(enables, 1);
}

// Starts a second change at a chosen moment of the first one's show. The balance is plain
// arithmetic whatever the timing: 100 + 30 - 50 = 80, 100 - 50 + 5 = 55, 100 + 30 + 20 = 150.
TEST_F(WalletTest, OverlappingChangesKeepEveryCoinAndStillUnlockTheRoom) {
  struct Case {
    const char* name;
    // The calls receive the wallet when they run, since the table is built before StartWith sets
    // one up.
    std::function<void(CoinCollectionSystem*)> first, second;
    float gap;
    int balance;
    // False where only collected coins are involved: they never locked the room, so no unlock is
    // expected.
    bool unlocks;
  };
  const Case cases[] = {
      {"a purchase while reward coins fly", [](auto* w) { w->ShowOnDisplay(30, true); },
       [](auto* w) { w->ShowOnDisplay(50, false); }, 1.3f, 80, true},
      {"a collected coin cuts a purchase's text short", [](auto* w) { w->ShowOnDisplay(50, false); },
       [](auto* w) { w->JustAddOrSubractCoin(5, true, true); }, 0.3f, 55, true},
      {"a collected coin before a purchase's fade-out begins", [](auto* w) { w->ShowOnDisplay(50, false); },
       [](auto* w) { w->JustAddOrSubractCoin(5, true, true); }, 0.6f, 55, true},
      {"a collected coin during a purchase's fade-out", [](auto* w) { w->ShowOnDisplay(50, false); },
       [](auto* w) { w->JustAddOrSubractCoin(5, true, true); }, 0.9f, 55, true},
      {"two rewards at once", [](auto* w) { w->ShowOnDisplay(30, true); },
       [](auto* w) { w->ShowOnDisplay(20, true); }, 1.3f, 150, true},
      {"two collected coins", [](auto* w) { w->JustAddOrSubractCoin(5, true, true); },
       [](auto* w) { w->JustAddOrSubractCoin(5, true, true); }, 0.2f, 110, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enables = 0;
    StartWith(100);
    c.first(wallet);
    Seconds(c.gap);
    c.second(wallet);
    // Checked before settling: both changes are stored by now, even if the first one's show is cut
    // short.
    EXPECT_EQ(Stored(), c.balance);
    Settle();
    EXPECT_EQ(wallet->currentCoin, c.balance);
    EXPECT_EQ(Shown(), std::to_string(c.balance));
    // Extra unlocks are harmless to the lock; a missing one leaves the room dead.
    if (c.unlocks) {
      EXPECT_GE(enables, 1);
    } else {
      EXPECT_EQ(enables, 0);
    }
  }
}

// The second argument of StartWith gives the wallet 3 reward coins instead of the 8 the flight
// wants, for the last part of the test.
TEST_F(WalletTest, BadAmountsAndTooFewRewardCoinsAreLoggedAndNeverLoseCoins) {
  StartWith(100, 3);
  struct Case {
    const char* name;
    std::function<void()> call;
    // ShowOnDisplay must unlock the room even when it refuses the amount, while a collected coin
    // gives no unlock.
    int enables;
  };
  const Case cases[] = {
      {"negative purchase", [&] { wallet->ShowOnDisplay(-5, false); }, 1},
      {"negative reward", [&] { wallet->ShowOnDisplay(-5, true); }, 1},
      {"negative collected coin", [&] { wallet->JustAddOrSubractCoin(-5, true, true); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    enables = 0;
    LogCapture log;
    c.call();
    Settle();
    EXPECT_TRUE(log.Contains("was asked for -5 coins"));
    EXPECT_EQ(wallet->currentCoin, 100);
    EXPECT_EQ(Stored(), 100);
    EXPECT_EQ(enables, c.enables) << "a room locked for this change must not stay locked";
  }

  LogCapture log;
  // Only the landings of the short flight should be counted.
  audio->ClearLog();
  wallet->ShowOnDisplay(30, true);
  Settle();
  EXPECT_TRUE(log.Contains("rewardCoins holds 3 coins, the reward flight needs 8"));
  // Three coins fly and make three sounds, yet the full 30 is added: the number of coins in the
  // flight has no bearing on the amount.
  EXPECT_EQ(audio->CountPlayed("test_coin"), 3);
  EXPECT_EQ(Shown(), "130");
  EXPECT_EQ(enables, 1);
}
