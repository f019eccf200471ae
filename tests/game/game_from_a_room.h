#pragma once
// A minigame opened from a room the two ways a child opens one that has no object in that room:
// by its catalogue number as a room object would, or from the room's drop-down menu; and the
// room's coin counter read before and after.
#include <gtest/gtest.h>

#include <string>

#include "economy/coin_collection_system.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

namespace ball_game {

// How a won game was opened, which win pop-up button the child takes and what the room pays.
struct RewardCase {
  const char* name;
  bool fromMenu;
  const char* button;
  int coins;
};

inline const auto kRewardCases = ::testing::Values(RewardCase{"CollectAfterARoomObject", false, "Collect", 20},
                                                   RewardCase{"DoubleFromTheMenu", true, "Double", 40});

inline std::string RewardCaseName(const ::testing::TestParamInfo<RewardCase>& info) { return info.param.name; }

class GameFromARoom : public BallGame {
 protected:
  static constexpr const char* kBedroom = "4. Bedroom Scene";
  static constexpr int kBedroomNumber = 3;

  int Coins() const { return CoinCollectionSystem::instance ? CoinCollectionSystem::instance->currentCoin : -1; }

  bool RunUntilScene(const std::string& scene, float seconds) {
    for (float t = 0; t < seconds && sp::SceneManager::activeSceneName() != scene; t += kDt) engine->Frame(kDt);
    return sp::SceneManager::activeSceneName() == scene;
  }

  // In the Bedroom, opens the game; the coins the room showed before.
  int OpenFromTheBedroom(const RewardCase& c, const std::string& option, int sceneNumber) {
    EXPECT_TRUE(Open(kBedroom));
    Run(2);
    const int before = Coins();
    if (c.fromMenu) {
      Tap("/MinigamesMenu/MenuButton");
      Run(1);
      Tap("/MinigamesMenu/Options/" + option);
    } else {
      GameManager::sceneToReturnTo = kBedroomNumber;
      EXPECT_TRUE(LoadingScene::LoadScene(sceneNumber));
    }
    EXPECT_TRUE(RunUntilScene("LoadingScene", 3));
    EXPECT_TRUE(RunUntilScene(std::string(LoadingScene::SceneName(sceneNumber)), 6));
    return before;
  }

  // With the win pop-up up: the flags say how the game was opened; the child takes the button,
  // goes back to the Bedroom and the reward lands in its counter.
  void CollectInTheBedroom(const RewardCase& c, int before) {
    EXPECT_EQ(GameManager::miniGameComplete, !c.fromMenu);
    EXPECT_EQ(GameManager::miniGameCompleteFromDropDownMenu, c.fromMenu);
    ASSERT_TRUE(Shown("/Canvas/WinPopUp"));
    Tap(std::string("/Canvas/WinPopUp/Panel/") + c.button);
    ASSERT_TRUE(RunUntilScene("LoadingScene", 4));
    ASSERT_TRUE(RunUntilScene(kBedroom, 6)) << "the game goes back to the room it was opened from";
    Run(3);
    EXPECT_EQ(Coins(), before + c.coins);
    EXPECT_FALSE(GameManager::miniGameComplete || GameManager::miniGameCompleteFromDropDownMenu) << "paid once";
  }
};

}  // namespace ball_game
