/*
 * Holds the coin balance and shows its changes. A change is written to the store at once, while
 * unshown_ holds back the part the counter has not shown yet. Rewards first fly coins to the
 * counter; spending goes straight to Announce, where a text rises, Land updates the counter and a
 * fade-out follows. That fade-out also switches the room's interactive items back on when
 * enableOwed_ says so, so an interrupted animation must pass this debt on.
 */
#include "economy/coin_collection_system.h"

#include <algorithm>
#include <climits>

#include "ads_analytics/analytics_reporter.h"
#include "economy/economy_hooks.h"
#include "economy/flight_target.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {

// Both colours have alpha 0: the text starts invisible and Announce fades it in.
const Color kAddColor = Color::Bytes(34, 176, 19, 0);
const Color kSubtractColor = Color::Bytes(145, 2, 2, 0);
constexpr float kTextRise = 50;
constexpr float kFadeOutDelay = 0.25f;

// Sums are made in 64 bits and clamped here, so a full wallet of 2147483647 plus 5 stays at
// 2147483647 instead of wrapping to a negative balance.
int Saturate(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace


void CoinCollectionSystem::Awake() {
  instance = this;
  RegisterOperation("FadeOutText", [this] { FadeOutText(); });
  RegisterOperation("NewFadeOutText", [this] { NewFadeOutText(); });
  // Loaded here rather than at the first frame so that a room's own start-up (a minigame payout,
  // a lock that compares prices) already finds the real balance.
  LoadBalance();
  if (!coinTextObject) Log(Where() + ": coinTextObject is not set; the balance is kept but not shown");
  if (amountAddOrSubractText) previousPosition = amountAddOrSubractText->gameObject()->localPosition();
  coinPositions.clear();
  // A missing coin still gets a slot, which keeps the indexes equal to those of rewardCoins when
  // EndFlight puts the coins back.
  for (auto& c : rewardCoins) coinPositions.push_back(c ? c->localPosition() : Vec3{});
  RefreshCounter();
}

void CoinCollectionSystem::LoadBalance() {
  int given = PlayerPrefs::GetInt(kStarterKey, 0);
  if (given == 0) {
    int starter = coinGivenToUseAtStart;
    if (starter < 0) {
      Log(Where() + ": coinGivenToUseAtStart is negative (" + std::to_string(starter) + "); no starter coins");
      starter = 0;
    }
    // The balance is written before the flag: a kill between the two writes then grants the
    // starter coins once more instead of leaving an empty wallet marked as granted. A balance
    // already in the store is never lowered by the grant.
    if (PlayerPrefs::HasKey(kCoinKey)) starter = std::max(starter, PlayerPrefs::GetInt(kCoinKey, 0));
    // With 100 starter coins and 250 already stored, 250 is written back.
    PlayerPrefs::SetInt(kCoinKey, starter);
    PlayerPrefs::SetInt(kStarterKey, 1);
  } else if (given != 1) {
    // Reading such a store as empty would overwrite the real balance at the next change.
    Log(Where() + ": \"" + kStarterKey + "\" holds " + std::to_string(given) +
        " (expected 0 or 1); the stored balance is used as it is");
  }
  currentCoin = PlayerPrefs::GetInt(kCoinKey, 0);
}

void CoinCollectionSystem::Describe(Fields& f) {
  f.Field("coinGivenToUseAtStart", coinGivenToUseAtStart);
  f.Field("coinTextObject", coinTextObject);
  f.Field("amountAddOrSubractText", amountAddOrSubractText);
  f.Field("rewardCoins", rewardCoins);
  f.Field("rewardedCoinParent", rewardedCoinParent);
  f.Field("coinAnimationSpeed", coinAnimationSpeed);
  f.Field("coinRewardedSound", coinRewardedSound);
  f.Field("coinSound", coinSound);
}

// ---------------------------------------------------------------- the balance

void CoinCollectionSystem::Apply(long long delta) {
  // The 64-bit delta makes the whole sum 64-bit before it is clamped.
  currentCoin = Saturate(currentCoin + delta);
  PlayerPrefs::SetInt(kCoinKey, currentCoin);
}

void CoinCollectionSystem::AddCoins(int amount) { Apply(amount); }
// Widened before the minus sign, since negating the lowest int would overflow.
void CoinCollectionSystem::SubtractCoins(int amount) { Apply(-static_cast<long long>(amount)); }

// Returns true when the amount is negative and the caller must stop. `liftsLock` is set by
// operations whose closing fade would have unlocked the room.
bool CoinCollectionSystem::Refuse(const char* operation, int amount, bool liftsLock) {
  if (amount >= 0) return false;
  Log(Where() + ": " + operation + " was asked for " + std::to_string(amount) +
      " coins; amounts are never negative, the balance stays " + std::to_string(currentCoin));
  // The caller locked the room expecting this change's closing fade to unlock it.
  if (liftsLock) EconomyHooks::EnableInteractiveItems();
  return true;
}

void CoinCollectionSystem::RefreshCounter() {
  // With 100 coins and a reward of 50, the balance is 150 and unshown_ is 50, so the counter stays
  // at 100 until Land takes the 50 off unshown_.
  if (coinTextObject) coinTextObject->text = std::to_string(Saturate(currentCoin - unshown_));
}

// ---------------------------------------------------------------- changes

void CoinCollectionSystem::ShowOnDisplay(int amount, bool isAdded) {
  if (Refuse("ShowOnDisplay", amount, true)) return;
  isAdding = isAdded;
  if (!isAdded) {
    JustAddOrSubractCoin(amount, false, false);
    return;
  }
  // Credited before the flight starts, so leaving mid-animation cannot lose the reward.
  CreditReward(amount);
  ShowCreditedReward(amount);
}

void CoinCollectionSystem::JustAddOrSubractCoin(int amount, bool choice, bool singleCoin) {
  // A single-coin change does not unlock the room, neither here on refusal nor in its closing
  // fade.
  if (Refuse("JustAddOrSubractCoin", amount, !singleCoin)) return;
  if (!choice && amount > currentCoin)
    Log(Where() + ": spending " + std::to_string(amount) + " with " + std::to_string(currentCoin) +
        " in the wallet; the balance goes below zero (the price was not checked)");
  long long delta = choice ? amount : -static_cast<long long>(amount);
  Apply(delta);
  unshown_ += delta;
  Announce(amount, choice, singleCoin);
}

bool CoinCollectionSystem::CreditReward(int amount) {
  if (Refuse("a reward", amount, false)) return false;
  Apply(amount);
  unshown_ += amount;
  return true;
}

// Expects the same amount to have gone through CreditReward. Landing takes it off unshown_, so
// showing an uncredited reward would put the counter above the balance.
void CoinCollectionSystem::ShowCreditedReward(int amount) {
  if (Refuse("ShowCreditedReward", amount, true)) return;
  // A second payout while coins are still flying rides along with them rather than fighting
  // over the same eight coin pictures.
  flightAmount_ += amount;
  if (!flying_) StartFlight();
}

// ---------------------------------------------------------------- the reward flight

void CoinCollectionSystem::StartFlight() {
  flying_ = true;
  if (rewardCoins.size() < static_cast<size_t>(kRewardCoinCount))
    Log(Where() + ": rewardCoins holds " + std::to_string(rewardCoins.size()) + " coins, the reward flight needs " +
        std::to_string(kRewardCoinCount) + "; flying those there are");
  // The tweens may outlive this component, so their callbacks hold a Ref and test it before use.
  Ref<CoinCollectionSystem> self(this);
  if (!rewardedCoinParent) {
    FlyCoin(0);
    return;
  }
  float d = GameManager::gameSpeed;
  Tweens::Scale(rewardedCoinParent.get(), 0.7f, d).OnComplete([self, d] {
    if (!self) return;
    if (!self->rewardedCoinParent) {
      self->FlyCoin(0);
      return;
    }
    Tweens::Scale(self->rewardedCoinParent.get(), 0.6f, d).OnComplete([self] {
      if (self) self->FlyCoin(0);
    });
  });
}

// Coins fly one at a time: each landing starts the next, empty entries are skipped, and running
// out of coins ends the flight.
void CoinCollectionSystem::FlyCoin(size_t k) {
  const size_t n = std::min(rewardCoins.size(), static_cast<size_t>(kRewardCoinCount));
  while (k < n && !rewardCoins[k]) ++k;
  if (k >= n) {
    EndFlight();
    return;
  }
  GameObject* c = rewardCoins[k].get();
  // Without a counter the target is the coin's own place; it shrinks there and the chain still
  // goes on.
  Vec3 to = coinTextObject ? flight::LocalPositionOver(*c, *coinTextObject->gameObject()) : c->localPosition();
  Tweens::Scale(c, 0.0f, coinAnimationSpeed);
  Ref<CoinCollectionSystem> self(this);
  Tweens::LocalMove(c, to, coinAnimationSpeed).OnComplete([self, k] {
    if (!self) return;
    SoundManager::Effect(self->coinSound);
    self->FlyCoin(k + 1);
  });
}

void CoinCollectionSystem::EndFlight() {
  if (rewardedCoinParent) rewardedCoinParent->SetLocalScale({0, 0, 0});
  for (size_t i = 0; i < rewardCoins.size(); ++i) {
    if (!rewardCoins[i]) continue;
    if (i < coinPositions.size()) rewardCoins[i]->SetLocalPosition(coinPositions[i]);
    rewardCoins[i]->SetLocalScale({1, 1, 1});
  }
  flying_ = false;
  // Taken and cleared before it is announced, so the next payout starts a new sum. Payouts of 20
  // and 30 in one flight appear as "+ 50".
  long long amount = flightAmount_;
  flightAmount_ = 0;
  Announce(Saturate(amount), true, false);
}

// ---------------------------------------------------------------- the floating text

void CoinCollectionSystem::SettleText() {
  if (textRising_) {
    // Stopped first, then landed by hand below, so the change is taken off unshown_ once.
    textMove_.Kill();
    textFade_.Kill();
    textRising_ = false;
    unshown_ -= textDelta_;
    RefreshCounter();
    if (!textSingle_) enableOwed_ = true;
  }
  // A waiting FadeOutText would have unlocked the room; cancelling it leaves that owed to the next
  // fade-out.
  if (IsInvoking("FadeOutText")) enableOwed_ = true;
  CancelInvoke("FadeOutText");
  CancelInvoke("NewFadeOutText");
  fadeOut_.Kill();
}

void CoinCollectionSystem::Announce(int amount, bool choice, bool singleCoin) {
  SoundManager::Effect(coinRewardedSound);
  // The previous change is shown as landed at once, so the counter never skips one.
  SettleText();
  long long delta = choice ? amount : -static_cast<long long>(amount);
  Text* t = amountAddOrSubractText.get();
  if (!t) {
    Land(delta, singleCoin);
    return;
  }
  GameObject* o = t->gameObject();
  o->SetLocalPosition(previousPosition);
  t->text = (choice ? "+ " : "- ") + std::to_string(amount);
  t->color = choice ? kAddColor : kSubtractColor;
  textRising_ = true;
  textDelta_ = delta;
  textSingle_ = singleCoin;
  float d = GameManager::gameSpeed;
  textFade_ = Tweens::Fade(t, 1.0f, d);
  Ref<CoinCollectionSystem> self(this);
  textMove_ = Tweens::LocalMove(o, {previousPosition.x, previousPosition.y + kTextRise, 0}, d).OnComplete([self] {
    // A cleared textRising_ means SettleText has already landed this change.
    if (!self || !self->textRising_) return;
    self->textRising_ = false;
    self->Land(self->textDelta_, self->textSingle_);
  });
}

void CoinCollectionSystem::Land(long long delta, bool singleCoin) {
  unshown_ -= delta;
  RefreshCounter();
  // The operation's name carries the choice: "FadeOutText" notes that an unlock is owed,
  // "NewFadeOutText" does not.
  Invoke(singleCoin ? "NewFadeOutText" : "FadeOutText", kFadeOutDelay);
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::CoinCalculated,
                                 "Total Number of coins: " + std::to_string(currentCoin));
}

void CoinCollectionSystem::FadeOutText() {
  enableOwed_ = true;
  StartFadeOut();
}

void CoinCollectionSystem::NewFadeOutText() { StartFadeOut(); }

void CoinCollectionSystem::StartFadeOut() {
  fadeOut_.Kill();
  if (!amountAddOrSubractText) {
    // With no text to fade there is no tween to wait for, so an owed unlock is paid at once.
    FinishFadeOut();
    return;
  }
  Ref<CoinCollectionSystem> self(this);
  fadeOut_ = Tweens::Fade(amountAddOrSubractText.get(), 0.0f, GameManager::gameSpeed).OnComplete([self] {
    if (self) self->FinishFadeOut();
  });
}

void CoinCollectionSystem::FinishFadeOut() {
  // A single-coin fade leaves the lock alone unless it inherited an unlock from a change it cut
  // short. Clearing the flag makes each debt pay out once.
  if (!enableOwed_) return;
  enableOwed_ = false;
  EconomyHooks::EnableInteractiveItems();
}
