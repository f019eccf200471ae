#pragma once
// The wallet: the player's one balance of coins. It loads the balance, shows it in the counter,
// grants the starter coins on the very first run and plays the two ways coins arrive or leave: a
// flight of reward coins into the counter, and a floating "+ 50" / "- 50". Every change of the
// stored balance passes through here.
//
// A change is written to the preference store the moment it is asked for; only the counter waits
// for the animation. Leaving the room, or a crash, in the middle of a payout therefore keeps the
// coins, and a second purchase during the first one's animation already sees the lower balance.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/tween.h"
#include "platform/ui.h"

class CoinCollectionSystem : public sp::Component {
 public:
  SP_COMPONENT(CoinCollectionSystem)

  static inline sp::Ref<CoinCollectionSystem> instance;
  static constexpr const char* kCoinKey = "CurrentCoinAmount";
  static constexpr const char* kStarterKey = "StarterCoinGiven";
  static constexpr int kRewardCoinCount = 8;

  int coinGivenToUseAtStart = 0;
  sp::Ref<sp::Text> coinTextObject;
  sp::Ref<sp::Text> amountAddOrSubractText;
  std::vector<sp::Ref<sp::GameObject>> rewardCoins;
  sp::Ref<sp::GameObject> rewardedCoinParent;
  float coinAnimationSpeed = 0.15f;
  const sp::AudioClip* coinRewardedSound = nullptr;
  const sp::AudioClip* coinSound = nullptr;
  sp::Vec3 previousPosition;
  std::vector<sp::Vec3> coinPositions;
  int currentCoin = 0;
  bool isAdding = false;

  bool CheckAmount(int amount) const { return currentCoin >= amount; }
  // The way game code changes the balance: true adds after the reward flight, false subtracts
  // with the floating text. Both end in FadeOutText, which lifts the interaction lock.
  void ShowOnDisplay(int amount, bool isAdded);
  // One change with its floating text; singleCoin ends in NewFadeOutText, which leaves the
  // interaction lock alone (a collected room coin never locked the room).
  void JustAddOrSubractCoin(int amount, bool choice, bool singleCoin);
  // Stored at once like every change, but not shown; the counter catches up at the next
  // announced change.
  void AddCoins(int amount);
  void SubtractCoins(int amount);
  void FadeOutText();
  void NewFadeOutText();

  // A payout split in two, for rewards that are shown a while after the room opens: the coins are
  // stored now, the flight comes with ShowCreditedReward, which does not add them again. False
  // (with a log line) for a negative amount.
  bool CreditReward(int amount);
  void ShowCreditedReward(int amount);

  void Awake() override;
  void Describe(sp::Fields& f) override;

 private:
  void LoadBalance();
  void Apply(long long delta);
  bool Refuse(const char* operation, int amount, bool liftsLock);
  void RefreshCounter();
  void StartFlight();
  void FlyCoin(size_t k);
  void EndFlight();
  void Announce(int amount, bool choice, bool singleCoin);
  void SettleText();
  void Land(long long delta, bool singleCoin);
  void StartFadeOut();
  void FinishFadeOut();

  // Stored but not yet shown by the counter: the sum of the changes whose text has not landed.
  long long unshown_ = 0;
  bool flying_ = false;
  long long flightAmount_ = 0;
  // The floating text of the change in progress, until its rise ends.
  bool textRising_ = false;
  long long textDelta_ = 0;
  bool textSingle_ = false;
  sp::Tween textMove_, textFade_, fadeOut_;
  // A payout or purchase whose closing fade was cut short by the next change still owes the
  // room its unlock; whichever fade-out finishes next pays it.
  bool enableOwed_ = false;
};
