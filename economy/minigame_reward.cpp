/*
 * Turns a won minigame into coins in two steps: Claim clears the win and credits the wallet, and
 * Show later plays the flight for the amount Claim returned.
 */
#include "economy/minigame_reward.h"

#include <algorithm>
#include <climits>

#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "platform/log.h"
#include "play/game_manager.h"

int MinigameReward::Claim(const sp::Component* who, bool& won, int coinsToAward) {
  if (!won) return -1;
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  if (!wallet) {
    sp::Warn(who, "no CoinCollectionSystem in this scene; the minigame reward waits");
    return -1;
  }
  won = false;
  // Doubling is done in 64 bits and then clamped: 2,000,000,000 doubled would overflow an int, but
  // here it becomes INT_MAX.
  long long r = coinsToAward;
  if (GameManager::doubleAmount) {
    r *= 2;
    GameManager::doubleAmount = false;
  }
  const int reward = static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
  return wallet->CreditReward(reward) ? reward : -1;
}

void MinigameReward::Show(int amount) {
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  if (!wallet) return;
  EconomyHooks::DisableInteractiveItems();
  wallet->ShowCreditedReward(amount);
}
