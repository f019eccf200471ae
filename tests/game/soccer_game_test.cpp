// The penalty shoot-out as a child plays it: the pull aims, the tenth dot judges, goals win and
// lead back to the room, misses and saves cost balls, and a watched advert brings them back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minigames/soccer/soccer_scipt.h"
#include "platform/animator.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

// Every test opens this scene by its name, and RefusedNaming starts from it when it breaks a
// field.
constexpr const char* kScene = "12. Soccer Scene";
// The world point where the ball rests. Swipes start here and BallAtRest measures against it, so
// it has to match the spot in the scene.
const Vec2 kBall{0, -3.0f};
// Pulls that send the ball into the top right of the net, the left post and far over the bar.
const Vec2 kIntoTheNet{-0.5f, -1.55f};
// An offset from the ball, not a position. The ball flies against the pull, so 0.6 to the right
// sends it left.
const Vec2 kOntoThePost{0.6f, -1.5f};
const Vec2 kOverTheBar{0, -2.1f};

class Soccer : public ball_game::BallGame {
 protected:
  // Looked up afresh on each call, so no pointer outlives its scene. The camera is used unchecked:
  // call this only after Open has succeeded.
  SoccerScipt* Game() const { return Camera::main()->gameObject()->GetComponent<SoccerScipt>(); }
  // The keeper always dives this way.
  void KeeperDives(const std::string& clip) { Game()->goalKeeperAnimation = {clip}; }
  // The finger lets go at the ball's spot plus the pull: kIntoTheNet ends at (-0.5, -4.55). The
  // 1.6 s cover the flight, the judging and the ball's return, so callers can check the score and
  // lives straight away.
  void Kick(Vec2 pull) {
    Swipe(kBall, {kBall.x + pull.x, kBall.y + pull.y});
    Run(1.6f);
  }
  // The scale counts as well as the place, because the ball shrinks on its way to the goal and
  // must be back at full size.
  bool BallAtRest() const {
    Vec3 p = Find("/Ball")->position();
    return std::fabs(p.x - kBall.x) < 1e-4f && std::fabs(p.y - kBall.y) < 1e-4f && Find("/Ball")->localScale().x == 1;
  }
};

TEST_F(Soccer, ThePathLeavesTheBallAwayFromTheFinger) {
  ASSERT_TRUE(Open(kScene));
  SoccerScipt* game = Game();
  // Set by hand so that the expected numbers do not depend on the scene's own value.
  game->power = 5;
  // The force still points along the pull: (-2 - 0) * 5 = -10. The path turns it round, so the
  // first dot lies above the ball at 10 * 0.1 - 0.049 = 0.951.
  const Vec2 kick = game->GetForceFrom({0, 0, 0}, {0, -2, 0});
  EXPECT_FLOAT_EQ(kick.x, 0);
  EXPECT_FLOAT_EQ(kick.y, -10);
  game->SetTrajectoryPoints({0, 0, 0}, kick);
  const Vec3 first = game->trajectoryPoints.at(0)->position();
  EXPECT_NEAR(first.x, 0, 1e-5f);
  EXPECT_NEAR(first.y, 1.0f - 0.5f * 9.81f * 0.01f, 1e-4f) << "1.0 up, 0.049 down for gravity";
}

class SoccerWin : public Soccer, public ::testing::WithParamInterface<ball_game::WinCase> {};

TEST_P(SoccerWin, ThreeGoalsWinAndTheWinPopUpLeadsBackThroughTheLoadingScreen) {
  const ball_game::WinCase& c = GetParam();
  GameManager::sceneToReturnTo = 6;
  GameManager::cameFromDropDownMenu = c.fromMenu;
  ASSERT_TRUE(Open(kScene));
  // The dive must go away from the shot. With DiveRight the same pull is saved, as
  // KeeperSavesAndPostsCostABallEach shows.
  KeeperDives("DiveLeft");
  EXPECT_EQ(Label("/Canvas/Score"), "0 / 3");
  for (int goal = 1; goal <= 3; ++goal) {
    Kick(kIntoTheNet);
    EXPECT_EQ(Label("/Canvas/Score"), std::to_string(goal) + " / 3");
    // The third goal is left out because the winning ball does not return to its spot.
    if (goal < 3) {
      EXPECT_TRUE(BallAtRest()) << "the ball is back on the spot for the next kick";
    }
  }
  EXPECT_EQ(LivesShown(), 3);
  EXPECT_FLOAT_EQ(Find("/Ball")->localScale().x, 0.5f) << "after the winning goal the ball stays in the net";
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  Run(6.5f);
  LeaveThroughTheWinPopUp(c, 6);
}

INSTANTIATE_TEST_SUITE_P(Ways, SoccerWin, ball_game::kWinCases, ball_game::WinCaseName);

TEST_F(Soccer, KeeperSavesAndPostsCostABallEach) {
  ASSERT_TRUE(Open(kScene));
  KeeperDives("DiveRight");
  Animator* keeper = Find("/Goal/Goalkeeper")->GetComponent<Animator>();
  // Swiped by hand instead of through Kick, to look at the keeper in mid-save. The two waits, 0.5
  // s and 1.1 s, add up to Kick's 1.6 s.
  Swipe(kBall, {kBall.x + kIntoTheNet.x, kBall.y + kIntoTheNet.y});
  Run(0.5f);
  EXPECT_FALSE(keeper->enabled()) << "the keeper freezes in the dive that saved it";
  Run(1.1f);
  EXPECT_TRUE(keeper->enabled());
  EXPECT_EQ(LivesShown(), 2);
  EXPECT_FALSE(Shown("/Canvas/Lives/Life1")) << "the first ball of the bar goes first";
  KeeperDives("DiveLeft");
  Kick(kOntoThePost);
  EXPECT_EQ(LivesShown(), 1) << "the post saves it";
  EXPECT_EQ(Label("/Canvas/Score"), "0 / 3");
  EXPECT_TRUE(BallAtRest());
}

TEST_F(Soccer, ATapWithoutAPullKicksNothing) {
  ASSERT_TRUE(Open(kScene));
  Swipe(kBall, {kBall.x + 0.05f, kBall.y - 0.05f});
  // As long as a real kick takes, so a ball sent off by mistake would have moved or cost a life by
  // now.
  Run(1.6f);
  EXPECT_TRUE(BallAtRest());
  EXPECT_EQ(LivesShown(), 3);
  EXPECT_TRUE(Shown("/Pull Hint"));
}

TEST_F(Soccer, LosingEveryBallOffersAnAdvertThatGivesThemBack) {
  HouseAdsSettings ads;
  // A short advert keeps the wait for the reward short.
  ads.rewardSeconds = 0.3f;
  ASSERT_TRUE(StartAdverts(ads));
  ASSERT_TRUE(Open(kScene));
  for (int i = 0; i < 3; ++i) Kick(kOverTheBar);
  EXPECT_EQ(LivesShown(), 0);
  EXPECT_TRUE(BallAtRest()) << "the last miss puts the ball back at once";
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  ASSERT_TRUE(Shown("/Canvas/Revival/VideoAdButton"));
  Swipe(kBall, {kBall.x + kIntoTheNet.x, kBall.y + kIntoTheNet.y});
  EXPECT_FALSE(Game()->aiming()) << "no kick while the offer is open";
  Tap("/Canvas/Revival/VideoAdButton");
  ASSERT_TRUE(WaitUntil([&] { return LivesShown() == 3; }));
  EXPECT_TRUE(Shown("/Canvas/BackButton"));
  EXPECT_FALSE(Shown("/Canvas/Revival/SkipButton"));
  WaitUntil([] { return !Engine::Current()->scene().FindByName(HouseAds::kRewardedObject); }, 3);
  // In the failing-advert test the same 12 s bring up the lose pop-up, so here they show that the
  // reward called the offer off.
  Run(12);
  EXPECT_FALSE(Shown("/Canvas/LosePopUp"));
  KeeperDives("DiveLeft");
  Kick(kIntoTheNet);
  EXPECT_EQ(Label("/Canvas/Score"), "1 / 3") << "play goes on";
}

TEST_F(Soccer, WithTheAdvertFailingTheOfferEndsInTheLosePopUp) {
  HouseAdsSettings ads;
  ads.failShow = true;
  ASSERT_TRUE(StartAdverts(ads));
  GameManager::sceneToReturnTo = 6;
  ASSERT_TRUE(Open(kScene));
  for (int i = 0; i < 3; ++i) Kick(kOverTheBar);
  Tap("/Canvas/Revival/VideoAdButton");
  ASSERT_TRUE(WaitUntil([&] { return Shown("/Canvas/Revival/NotAvailablePopUp"); }, 5));
  Tap("/Canvas/Revival/NotAvailablePopUp/Panel/NotAvailablePopUp Ok");
  Run(12);
  ASSERT_TRUE(Shown("/Canvas/LosePopUp"));
  Tap("/Canvas/LosePopUp/Panel/Leave");
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 6);
}

TEST_F(Soccer, LeavingWhileTheLastBallFliesOpensNoOffer) {
  GameManager::sceneToReturnTo = 6;
  ASSERT_TRUE(Open(kScene));
  Kick(kOverTheBar);
  Kick(kOverTheBar);
  // The third and last ball is still in the air when the back button is tapped, so its miss has
  // not been judged yet.
  Swipe(kBall, {kBall.x + kOverTheBar.x, kBall.y + kOverTheBar.y}, 1);
  Tap("/Canvas/BackButton");
  Run(0.5f);
  EXPECT_FALSE(Shown("/Canvas/Revival/VideoAdButton"));
  // Two misses were charged, and the one in flight no longer counts.
  EXPECT_EQ(LivesShown(), 1);
  Run(2.5f);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
}

TEST_F(Soccer, ASceneWithoutItsLivesOrPopUpButtonsIsRefused) {
  EXPECT_TRUE(RefusedNaming(kScene, "SoccerScipt", "soccerBar", "[]"));
  // The path leads to a real object, so the refusal comes from what that pop-up lacks and not from
  // a broken reference.
  EXPECT_TRUE(RefusedNaming(kScene, "SoccerScipt", "winPopUp", R"("/Canvas/LosePopUp")"));
}

}  // namespace
