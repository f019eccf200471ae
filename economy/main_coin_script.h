#pragma once
// A room's coins: shows a few of its collectible coins, picked at random, and pays the reward of a
// minigame the child has just finished when the room opens again.
#include <vector>

#include "economy/minigame_reward.h"
#include "platform/handle.h"
#include "platform/object.h"

class MainCoinScript : public sp::Component {
 public:
  SP_COMPONENT(MainCoinScript)

  static constexpr float kRewardDelay = MinigameReward::kDelay;

  std::vector<sp::Ref<sp::GameObject>> coin;
  int amountOfCoinToShow = 0;
  int coinsToAward = 0;

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  void ShowSomeCoins();
  void ClaimReward();
  void PayReward();
  int reward_ = 0;
};
