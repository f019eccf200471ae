/*
 * Puts out a random handful of coins when the scene starts and, if a mini-game was just completed,
 * claims its reward and shows it after kRewardDelay.
 */
#include "economy/main_coin_script.h"

#include <string>

#include "economy/minigame_reward.h"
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
    // Each pick is erased from the list, so no entry is drawn twice: with 5 coins and 2 to show, k
    // comes from 0 to 4, then 0 to 3. An unset entry uses up a pick, and afterwards coin holds
    // just the entries not drawn.
    int k = Random::Range(0, static_cast<int>(coin.size()));
    if (coin[static_cast<size_t>(k)]) coin[static_cast<size_t>(k)]->SetActive(true);
    coin.erase(coin.begin() + k);
  }
}

void MainCoinScript::ClaimReward() {
  reward_ = MinigameReward::Claim(this, GameManager::miniGameComplete, coinsToAward);
  // A negative result from Claim means there is nothing to show, so PayReward is not scheduled.
  if (reward_ >= 0) Invoke("PayReward", kRewardDelay);
}

void MainCoinScript::PayReward() { MinigameReward::Show(reward_); }

void MainCoinScript::Describe(Fields& f) {
  f.Field("coin", coin);
  f.Field("amountOfCoinToShow", amountOfCoinToShow);
  f.Field("coinsToAward", coinsToAward);
}
