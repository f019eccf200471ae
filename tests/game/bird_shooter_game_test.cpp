// The bird shooter as a child plays it on its pretend console: the fire button starts the game,
// the arrows turn the cannon, every bird hit is 10 points, birds that get away cost nothing, the
// clock's time-out ends the game in the lose pop-up, and a won game leads back to the room.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigames/bird_shooter/game_console_script.h"
#include "platform/analytics.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

constexpr const char* kScene = "17. Bird Shooting Scene";
const Vec2 kFire{7.4f, -1.1f};
const Vec2 kLeft{-8.35f, -1.1f};
const Vec2 kRight{-6.7f, -1.1f};
// Straight above the muzzle, in the path of a shot with the cannon upright.
const Vec2 kInTheLine{0, 1.6f};

class BirdShooter : public ball_game::RecordedBallGame {
 protected:
  GameConsoleScript* Game() const { return GameConsoleScript::instance.get(); }
  // A finger on a console button for some frames.
  void Hold(Vec2 world, int frames = 1) {
    InputFeed::PointerDown(Screen(world));
    for (int i = 0; i < frames; ++i) engine->Frame(kDt);
    InputFeed::PointerUp();
    engine->Frame(kDt);
  }
  // Opens the console with birds that stay where they are put.
  void OpenWithBirdsHovering() {
    ASSERT_TRUE(Open(kScene));
    Game()->speed = 0;
  }
  // The newest bird in the air, moved to the point.
  GameObject* BirdAt(Vec2 at) {
    if (Game()->clouds.empty()) return nullptr;
    GameObject* bird = Game()->clouds.back().get();
    bird->SetPosition({at.x, at.y, 0});
    return bird;
  }
  int Count(const std::string& text) const { return static_cast<int>(std::count(reported.begin(), reported.end(), text)); }
};

TEST_F(BirdShooter, NothingMovesBeforeTheFirstFireWhichStartsTheClockAndTheBirds) {
  ASSERT_TRUE(Open(kScene));
  EXPECT_EQ(Label("/Canvas/Score"), "0/100");
  EXPECT_EQ(Label("/Canvas/Timer"), "1:00");
  EXPECT_EQ(Count(" Bird Shooter "), 1);
  Hold(kLeft, 30);
  Hold(kRight, 30);
  EXPECT_FLOAT_EQ(Game()->rotateValue(), 0) << "the arrows wait for the game to start";
  Run(3);
  EXPECT_TRUE(Game()->clouds.empty()) << "no bird flies yet";
  EXPECT_TRUE(Shown("/Start Hint"));

  Hold(kFire);
  EXPECT_TRUE(Game()->gameStart());
  EXPECT_EQ(Game()->tempCannon(), nullptr) << "the first press fires no cannonball";
  EXPECT_EQ(Label("/Canvas/Timer"), "0:59");
  EXPECT_FALSE(Shown("/Start Hint"));
  EXPECT_EQ(Game()->clouds.size(), 1u) << "the first bird comes at once";
  EXPECT_EQ(audio->CountPlayed("cannon_boom"), 1);
}

TEST_F(BirdShooter, TheCannonTurnsADegreeAFrameAndStopsAtSixty) {
  ASSERT_TRUE(Open(kScene));
  Hold(kFire);
  Hold(kLeft, 100);
  EXPECT_FLOAT_EQ(Game()->rotateValue(), 60);
  EXPECT_FLOAT_EQ(Find("/Cannon")->rotation(), 60);
  Hold(kRight, 30);
  EXPECT_FLOAT_EQ(Game()->rotateValue(), 30) << "the turn stops when the finger lifts";
  Hold(kRight, 200);
  EXPECT_FLOAT_EQ(Game()->rotateValue(), -60);
}

TEST_F(BirdShooter, AShotReloadsForHalfASecondAndAMissVanishesAfterFive) {
  OpenWithBirdsHovering();
  Hold(kFire);
  Run(0.6f);
  Hold(kFire);
  Ref<GameObject> shot = Game()->tempCannon();
  ASSERT_TRUE(shot);
  EXPECT_GT(shot->position().y, -1.0f) << "the ball flies out of the muzzle";
  Run(0.2f);
  Hold(kFire);
  EXPECT_EQ(Game()->tempCannon(), shot.get()) << "a second press while reloading fires nothing";
  Run(4.6f);
  EXPECT_TRUE(shot) << "still flying 4.8 s after the shot";
  Run(0.3f);
  EXPECT_FALSE(shot) << "a ball that hits nothing is gone 5 s after the shot";
  Hold(kFire);
  EXPECT_NE(Game()->tempCannon(), nullptr);
  EXPECT_EQ(audio->CountPlayed("cannon_boom"), 3);
}

TEST_F(BirdShooter, EveryBirdHitIsTenPoints) {
  OpenWithBirdsHovering();
  Hold(kFire);
  for (int hit = 1; hit <= 3; ++hit) {
    Ref<GameObject> bird = BirdAt(kInTheLine);
    ASSERT_TRUE(bird);
    Hold(kFire);
    Ref<GameObject> ball = Game()->tempCannon();
    Run(0.6f);
    EXPECT_EQ(Game()->score(), 10 * hit);
    EXPECT_EQ(Label("/Canvas/Score"), std::to_string(10 * hit) + "/100");
    EXPECT_FALSE(bird) << "the bird that was hit is gone";
    EXPECT_FALSE(ball) << "and so is the ball";
    Run(1.5f);  // the next bird arrives
  }
  EXPECT_EQ(audio->CountPlayed("bird_hit"), 3);
}

TEST_F(BirdShooter, ABirdThatReachesTheCatcherGoesAtNoCost) {
  ASSERT_TRUE(Open(kScene));
  Game()->speed = 30;
  Hold(kFire);
  ASSERT_EQ(Game()->clouds.size(), 1u);
  Ref<GameObject> bird = Game()->clouds.front();
  Run(0.3f);
  EXPECT_GT(bird->position().x, 0) << "it flies towards the catcher";
  Run(0.4f);
  EXPECT_FALSE(bird) << "the catcher takes it";
  EXPECT_EQ(Game()->score(), 0);
  EXPECT_EQ(Label("/Canvas/Score"), "0/100");
}

class BirdShooterWin : public BirdShooter, public ::testing::WithParamInterface<ball_game::WinCase> {};

TEST_P(BirdShooterWin, TheLastBirdWinsAndTheWinPopUpLeadsBackToTheRoom) {
  const ball_game::WinCase& c = GetParam();
  GameManager::sceneToReturnTo = 4;
  GameManager::cameFromDropDownMenu = c.fromMenu;
  OpenWithBirdsHovering();
  Game()->maxScore = 20;
  Hold(kFire);
  for (int hit = 0; hit < 2; ++hit) {
    ASSERT_TRUE(BirdAt(kInTheLine));
    Hold(kFire);
    Run(hit == 0 ? 2.3f : 0.7f);  // the next bird has come by then
  }
  EXPECT_EQ(Label("/Canvas/Score"), "20/20");
  EXPECT_TRUE(Game()->gameFinish());
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  EXPECT_EQ(Count(" Bird Shooter Completed "), 1);
  EXPECT_EQ(audio->CountPlayed("trophy_chime"), 1);
  const std::string clock = Label("/Canvas/Timer");
  Hold(kFire);
  EXPECT_FALSE(Game()->tempCannon() && Game()->tempCannon()->position().y > -1.05f) << "no shots after the win";
  Run(5);
  EXPECT_EQ(Label("/Canvas/Timer"), clock) << "the clock stopped at the win";
  LeaveThroughTheWinPopUp(c, 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, BirdShooterWin, ball_game::kWinCases, ball_game::WinCaseName);

// The clock runs out quickly here; the lose pop-up's retry opens the console again and leaves
// sceneRepeated as it was (only car parking and whack-a-mole set it), its back button goes home.
struct LostCase {
  const char* name;
  const char* button;
  bool repeatedBefore;
  bool reopens;
};

class BirdShooterLost : public BirdShooter, public ::testing::WithParamInterface<LostCase> {};

TEST_P(BirdShooterLost, TheTimeOutEndsTheGameOnceAndThePopUpRetriesOrLeaves) {
  const LostCase& c = GetParam();
  GameManager::sceneToReturnTo = 4;
  GameManager::sceneRepeated = c.repeatedBefore;
  OpenWithBirdsHovering();
  // A step a frame or two: the minute passes in about two seconds.
  Game()->timerSpeed = 0.02f;
  Hold(kFire);
  Run(1.6f);
  EXPECT_FALSE(Game()->gameover());
  // A finger still on the left arrow as the time runs out.
  InputFeed::PointerDown(Screen(kLeft));
  Run(0.9f);
  EXPECT_TRUE(Game()->gameover());
  const float turned = Game()->rotateValue();
  EXPECT_GT(turned, 0);
  EXPECT_LT(turned, 50);
  Run(0.5f);
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_FLOAT_EQ(Game()->rotateValue(), turned) << "the cannon stops turning when the game ends";
  EXPECT_EQ(Find("/Console/Left Button")->localScale(), (Vec3{1, 1, 1})) << "and the arrow pops back up";
  EXPECT_EQ(Label("/Canvas/Timer"), "0:00");
  for (auto& bird : Game()->clouds) EXPECT_FALSE(bird->activeSelf()) << "the birds are gone from the sky";
  EXPECT_TRUE(Shown("/Canvas/GameoverPopUp"));
  Run(3);
  EXPECT_EQ(Count(" Bird Shooter Failed "), 1);
  EXPECT_EQ(audio->CountPlayed("time_up"), 1);
  Hold(kFire);
  EXPECT_EQ(Game()->tempCannon(), nullptr) << "the cannon is silent after the time-out";

  Tap(std::string("/Canvas/GameoverPopUp/Panel/") + c.button);
  EXPECT_FALSE(Shown("/Canvas/GameoverPopUp"));
  Tap(std::string("/Canvas/GameoverPopUp/Panel/") + c.button);  // a second press does nothing more
  Run(2.5f);
  EXPECT_EQ(GameManager::sceneRepeated, c.repeatedBefore);
  if (c.reopens) {
    Run(2.5f);
    EXPECT_EQ(SceneManager::activeSceneName(), kScene);
    ASSERT_NE(Game(), nullptr);
    EXPECT_FALSE(Game()->gameStart());
    EXPECT_EQ(Label("/Canvas/Timer"), "1:00");
  } else {
    EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, BirdShooterLost,
                         ::testing::Values(LostCase{"RetryKeepsItCleared", "Play Again", false, true},
                                           LostCase{"RetryKeepsItSet", "Play Again", true, true},
                                           LostCase{"Leave", "Leave", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The on-screen back button and the device's back key leave alike.
class BirdShooterBack : public BirdShooter, public ::testing::WithParamInterface<bool> {};

TEST_P(BirdShooterBack, StopsTheBirdsAndLeavesForTheRoom) {
  GameManager::sceneToReturnTo = 4;
  ASSERT_TRUE(Open(kScene));
  Hold(kFire);
  Run(0.2f);
  if (GetParam()) {
    Tap("/Canvas/BackButton");
  } else {
    InputFeed::KeyDown(Key::Back);
    engine->Frame(kDt);
  }
  EXPECT_TRUE(Game()->gameFinish());
  for (auto& bird : Game()->clouds) EXPECT_FALSE(bird->activeSelf());
  EXPECT_EQ(audio->CountPlayed("click"), 1);
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, BirdShooterBack, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Button" : "BackKey"); });

TEST_F(BirdShooter, AConsoleSceneThatCannotBePlayedIsRefusedNamingTheField) {
  EXPECT_TRUE(RefusedNaming(kScene, "GameConsoleScript", "maxScore", "55"));
  EXPECT_TRUE(RefusedNaming(kScene, "GameConsoleScript", "cloudsToInstantiate", "[]"));
  EXPECT_TRUE(RefusedNaming(kScene, "GameConsoleScript", "actionButton", "\"/Sky\""));
  EXPECT_TRUE(RefusedNaming(kScene, "GameConsoleScript", "maxMinute", "0"));
}

}  // namespace
