#include "economy/main_coin_script.h"

#include <algorithm>
#include <climits>
#include <string>

#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/random.h"
#include "play/game_manager.h"

using namespace sp;

void MainCoinScript::Awake() { RegisterOperation("PayReward", [this] { PayReward(); }); }

void MainCoinScript::Start() {
  ShowSomeCoins();
  if (GameManager::miniGameComplete) ClaimReward();
}

void MainCoinScript::ShowSomeCoins() {
  int n = amountOfCoinToShow;
  if (n < 0 || static_cast<size_t>(n) > coin.size()) {
    Warn(this, "amountOfCoinToShow is " + std::to_string(n) + " but coin holds " +
        std::to_string(coin.size()) + "; showing " + (n < 0 ? "none" : "all of them"));
    n = n < 0 ? 0 : static_cast<int>(coin.size());
  }
  for (int i = 0; i < n; ++i) {
    int k = Random::Range(0, static_cast<int>(coin.size()));
    if (coin[static_cast<size_t>(k)]) coin[static_cast<size_t>(k)]->SetActive(true);
    coin.erase(coin.begin() + k);
  }
}

void MainCoinScript::ClaimReward() {
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  if (!wallet) {
    // Leaving the flag set lets the next room that has a wallet pay it.
    Warn(this, "no CoinCollectionSystem in this scene; the minigame reward waits");
    return;
  }
  GameManager::miniGameComplete = false;
  long long r = coinsToAward;
  if (GameManager::doubleAmount) {
    r *= 2;
    GameManager::doubleAmount = false;
  }
  reward_ = static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
  // Stored now, shown after the pause: leaving the room within that pause keeps the reward.
  if (!wallet->CreditReward(reward_)) return;
  Invoke("PayReward", kRewardDelay);
}

void MainCoinScript::PayReward() {
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  if (!wallet) return;
  EconomyHooks::DisableInteractiveItems();
  wallet->ShowCreditedReward(reward_);
}

void MainCoinScript::Describe(Fields& f) {
  f.Field("coin", coin);
  f.Field("amountOfCoinToShow", amountOfCoinToShow);
  f.Field("coinsToAward", coinsToAward);
}
