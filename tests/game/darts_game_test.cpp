// Darts as a child plays it: the throw goes where the crosshair stood, the round board decides
// hit or miss, lives run out or every dart is thrown, and a won game pays its coins in the room.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minigames/darts/dart_game_script.h"
#include "platform/random.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/game_from_a_room.h"

using namespace sp;

namespace {

constexpr const char* kScene = "9. DartGame";
const Vec3 kBoardCentre{0, 1.3f, 0};
constexpr float kRadius = 1.35f;
// The offset (0.3, 0.4) is 0.5 long, well within the radius of 1.35.
const Vec3 kOnTheBoard = kBoardCentre + Vec3(0.3f, 0.4f, 0);
// At 1.45 from the centre this is 0.1 past the rim, a sure miss but still close to the board.
const Vec3 kOffTheBoard = kBoardCentre + Vec3(1.45f, 0, 0);

class Darts : public ball_game::GameFromARoom {
 protected:
  // Looked up afresh on each call, so after a scene is opened again the tests get the script of
  // the new scene and hold no stale pointer.
  DartGameScript* Game() const { return Camera::main()->gameObject()->GetComponent<DartGameScript>(); }

  void OpenGame() {
    // The seed is fixed before the scene opens, so whatever the game draws from Random repeats
    // from run to run.
    Random::Seed(11);
    ASSERT_TRUE(Open(kScene));
  }

  // The crosshair held at a point for the throw: it freezes there once the throw starts.
  void AimAt(Vec3 at) {
    DartGameScript* g = Game();
    // Only x and y are aimed; the crosshair keeps its own depth.
    at.z = g->crosshair->position().z;
    g->crosshair->SetPosition(at);
    g->circlePreviousPosition = at;
    // circlePosition is an offset from the circle object, not a point in the world, so the aim has
    // to be converted. It is set along with the two world positions so that the three agree on
    // where the crosshair stands.
    const Vec3 off = at - g->circle->position();
    g->circlePosition = {off.x, off.y};
  }
  // Aims, throws as the button does, and lets the dart land and the next come.
  void ThrowAt(Vec3 at) {
    AimAt(at);
    // Calls the script directly, so the throw does not depend on the button being interactable.
    // The run that follows is long enough for the dart to land and the next to be ready, so calls
    // can follow one another.
    Game()->HitBoard();
    Run(1.5f);
  }
  int LivesShown() const {
    int n = 0;
    for (int i = 1; i <= 3; ++i) n += Shown("/Canvas/Lives/Life" + std::to_string(i)) ? 1 : 0;
    return n;
  }
  // Counts from 1 as the object names do, while the arrow list counts from 0: Dart(1) is arrow[0]
  // in a fresh game.
  GameObject* Dart(int i) const { return Find("/Darts/Dart" + std::to_string(i)); }
};

TEST_F(Darts, TheRoundBoardDecidesNotTheBoxAroundIt) {
  OpenGame();
  struct Case {
    const char* name;
    Vec3 offset;
    bool hit;
  };
  // Each coordinate of the rim's point at 45 degrees, about 0.955. Adding 0.1 to both gives
  // (1.055, 1.055), about 1.49 from the centre: outside the circle of 1.35, yet inside the square
  // around it, since 1.055 is less than 1.35.
  const float d = kRadius / std::sqrt(2.0f);
  for (const Case& c : {Case{"just inside the rim", {kRadius - 0.05f, 0, 0}, true},
                        Case{"just outside the rim", {0, -(kRadius + 0.05f), 0}, false},
                        Case{"the box's corner beside the rim", {d + 0.1f, d + 0.1f, 0}, false},
                        Case{"the bull's-eye", {0, 0, 0}, true}}) {
    SCOPED_TRACE(c.name);
    const size_t livesBefore = Game()->lives.size();
    const size_t dartsBefore = Game()->arrow.size();
    // Taken before the throw, because the thrown dart leaves the front of the list and could not
    // be found there afterwards.
    GameObject* dart = Game()->arrow.front().get();
    ThrowAt(kBoardCentre + c.offset);
    // A hit must rest within 0.1 of the aim. A miss gets a slack of 3, so it only has to end up in
    // the neighbourhood.
    EXPECT_NEAR(Distance(dart->position(), kBoardCentre + c.offset), 0, c.hit ? 0.1f : 3) << "it flew to the crosshair";
    EXPECT_EQ(Game()->arrow.size(), dartsBefore - 1);
    EXPECT_EQ(Game()->lives.size(), livesBefore - (c.hit ? 0 : 1));
    if (c.hit) {
      Run(1);
      EXPECT_NEAR(Distance(dart->position(), kBoardCentre + c.offset), 0, 0.1f) << "a hit stays in the board";
    }
  }
  // Two of the four throws missed, so one of the three lives is left.
  EXPECT_EQ(LivesShown(), 1);
}

// A run of throws (true for a hit) and how it ends.
struct RunCase {
  const char* name;
  std::vector<bool> throws;
  // Both false means the game is still going on after these throws.
  bool won, lost;
};

class DartRuns : public Darts, public ::testing::WithParamInterface<RunCase> {};

TEST_P(DartRuns, EndAsTheLivesAndDartsLeftSay) {
  const RunCase& c = GetParam();
  OpenGame();
  for (bool hit : c.throws) ThrowAt(hit ? kOnTheBoard : kOffTheBoard);
  Run(1);
  EXPECT_EQ(Shown("/Canvas/WinPopUp"), c.won);
  EXPECT_EQ(Shown("/Canvas/ResetButton"), c.lost);
  EXPECT_EQ(GameManager::miniGameComplete, c.won);
  // resetActive goes up on a win as well as on a loss, so it cannot be used to tell them apart.
  EXPECT_EQ(Game()->resetActive, c.won || c.lost);
  if (c.won || c.lost) {
    EXPECT_FALSE(Shown("/Crosshair"));
    EXPECT_FALSE(Find("/Canvas/ThrowButton")->GetComponent<Button>()->interactable);
  }
  EXPECT_EQ(Shown("/Canvas/BackButton"), !c.won);
}

// Lives are judged before the darts run out. Miss, miss, hit, hit, miss spends the third life on
// the fifth dart and loses, while hit, hit, hit, miss, miss also uses five darts but keeps one
// life and wins.
INSTANTIATE_TEST_SUITE_P(
    Throws, DartRuns,
    ::testing::Values(RunCase{"ThreeMissesLoseAtOnce", {false, false, false}, false, true},
                      RunCase{"TheLastDartWithOneLifeMisses", {false, false, true, true, false}, false, true},
                      RunCase{"TheLastDartWithOneLifeHits", {false, false, true, true, true}, true, false},
                      RunCase{"ALastMissWithLivesLeftStillWins", {true, true, true, false, false}, true, false},
                      RunCase{"EveryDartIn", {true, true, true, true, true}, true, false},
                      RunCase{"TwoDartsLeft", {true, false, true}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Darts, AHitLeavesTheNextDartInPlaceAMissBringsItToTheThrowPoint) {
  OpenGame();
  const Vec3 hand = Dart(1)->position();
  const Vec3 aside{-3, -1, 0};
  // The waiting darts are moved away from the hand, so their place after a throw shows whether the
  // game moved them.
  Dart(2)->SetPosition(aside);
  Dart(3)->SetPosition(aside);
  ThrowAt(kOnTheBoard);
  EXPECT_TRUE(Dart(2)->activeSelf());
  EXPECT_EQ(Dart(2)->position().xy(), aside.xy()) << "after a hit";
  ThrowAt(kOffTheBoard);
  EXPECT_TRUE(Dart(3)->activeSelf());
  EXPECT_EQ(Dart(3)->position().xy(), aside.xy()) << "the thrown dart started here too";
  // The next throw now starts from the hand again, so Dart 4 has to turn up there and not at the
  // place aside. This is the second miss, which leaves one life and keeps the game running.
  Dart(3)->SetPosition(hand);
  ThrowAt(kOffTheBoard);
  EXPECT_EQ(Dart(4)->position().xy(), hand.xy()) << "after a miss";
}

TEST_F(Darts, TheThrowButtonCannotStartASecondThrowWhileADartFlies) {
  OpenGame();
  AimAt(kOnTheBoard);
  Tap("/Canvas/ThrowButton");
  ASSERT_TRUE(Game()->hitPressed);
  EXPECT_FALSE(Find("/Canvas/ThrowButton")->GetComponent<Button>()->interactable);
  GameObject* flying = Game()->arrow.front().get();
  const Vec3 startedAt = Game()->previousPosition;
  Tap("/Canvas/ThrowButton");
  // The button is already off, so HitBoard is also called directly: the script itself must refuse
  // a throw while one is in flight.
  Game()->HitBoard();
  EXPECT_EQ(Game()->previousPosition.xy(), startedAt.xy());
  EXPECT_EQ(Game()->arrow.front().get(), flying);
  Run(1.5f);
  // Five darts less one; a second throw let through would have left three.
  EXPECT_EQ(Game()->arrow.size(), 4u) << "one dart thrown";
  EXPECT_TRUE(Find("/Canvas/ThrowButton")->GetComponent<Button>()->interactable) << "ready for the next";
  EXPECT_FALSE(Game()->hitPressed);
}

TEST_F(Darts, ResetAfterALossBringsEveryDartIconAndLifeBackInOrder) {
  OpenGame();
  ThrowAt(kOnTheBoard);
  for (int i = 0; i < 3; ++i) ThrowAt(kOffTheBoard);
  ASSERT_TRUE(Shown("/Canvas/ResetButton"));
  Run(2);
  // Where the last throw started, which is where the reset must gather the darts.
  const Vec3 from = Game()->previousPosition;
  Tap("/Canvas/ResetButton");
  EXPECT_FALSE(Shown("/Canvas/ResetButton"));
  EXPECT_TRUE(Shown("/Crosshair"));
  EXPECT_FALSE(Game()->resetActive);
  ASSERT_EQ(Game()->arrow.size(), 5u);
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Game()->arrow[static_cast<size_t>(i - 1)].get(), Dart(i));
    EXPECT_EQ(Dart(i)->position().xy(), from.xy());
    EXPECT_EQ(Dart(i)->activeSelf(), i == 1) << "only the first dart is in hand";
    // The icons stand for darts still waiting, so the one in hand has none.
    EXPECT_EQ(Shown("/Canvas/Dart Icons/Dart Icon" + std::to_string(i)), i != 1);
  }
  EXPECT_EQ(LivesShown(), 3);
  EXPECT_EQ(Game()->lives.size(), 3u);
  EXPECT_TRUE(Find("/Canvas/ThrowButton")->GetComponent<Button>()->interactable);
  EXPECT_FALSE(GameManager::sceneRepeated) << "a retry of darts stays in the scene and is no repeat";
  for (int i = 0; i < 5; ++i) ThrowAt(kOnTheBoard);
  Run(1);
  EXPECT_TRUE(Shown("/Canvas/WinPopUp")) << "the fresh game can be won";
}

class DartsWin : public Darts, public ::testing::WithParamInterface<ball_game::RewardCase> {};

TEST_P(DartsWin, FiveDartsInTheBoardWinAndTheBedroomPaysTheReward) {
  Random::Seed(11);
  // The value from before the game is kept and handed to CollectInTheBedroom, which checks the
  // reward against it.
  const int before = OpenFromTheBedroom(GetParam(), "Darts", 8);
  ASSERT_EQ(SceneManager::activeSceneName(), kScene);
  Run(1.2f);
  // The wait is capped at 600 frames a dart so that a crosshair which never comes near cannot hang
  // the test. A distance of 1.0 leaves 0.35 to the rim; the check for three lives afterwards shows
  // that no throw missed.
  for (int dart = 0; dart < 5; ++dart) {
    // The child waits for the crosshair to drift well inside the board, then presses.
    for (int f = 0; f < 600 && Distance(Game()->crosshair->position(), kBoardCentre) > 1.0f; ++f) engine->Frame(kDt);
    Tap("/Canvas/ThrowButton");
    Run(1.5f);
  }
  EXPECT_EQ(Game()->lives.size(), 3u);
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  CollectInTheBedroom(GetParam(), before);
}

INSTANTIATE_TEST_SUITE_P(Rewards, DartsWin, ball_game::kRewardCases, ball_game::RewardCaseName);

TEST_F(Darts, RetryFromTheWinPopUpOpensTheGameAgain) {
  OpenGame();
  for (int i = 0; i < 5; ++i) ThrowAt(kOnTheBoard);
  Run(1);
  Tap("/Canvas/WinPopUp/Panel/Retry");
  Run(3);
  ASSERT_EQ(SceneManager::activeSceneName(), kScene);
  EXPECT_EQ(Game()->arrow.size(), 5u);
  EXPECT_FALSE(GameManager::sceneRepeated);
}

TEST_F(Darts, TheBackButtonAndKeyStopThrowsAndLeave) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "back key" : "back button");
    // The two ways out share static game state, so it is reset and the old engine dropped before
    // each. The return scene is set after the reset, which would otherwise overwrite it.
    GameManager::ResetDefaults();
    GameManager::sceneToReturnTo = 3;
    engine.reset();
    OpenGame();
    if (key) {
      InputFeed::KeyDown(Key::Back);
      engine->Frame(kDt);
    } else {
      Tap("/Canvas/BackButton");
    }
    EXPECT_TRUE(Game()->resetActive);
    EXPECT_FALSE(Find("/Canvas/ThrowButton")->GetComponent<Button>()->interactable);
    Run(3);
    EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 3);
  }
}

struct BrokenCase {
  const char* name;
  const char* field;
  const char* value;  // JSON
};

class DartsBrokenScene : public Darts, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(DartsBrokenScene, IsRefusedWithTheFileObjectAndField) {
  EXPECT_TRUE(RefusedNaming(kScene, "DartGameScript", GetParam().field, GetParam().value));
}

// Each case changes one field: the first two darts swapped in arrowR, one tip for five darts,
// another object as the board, no lives at all, or no pop-up.
INSTANTIATE_TEST_SUITE_P(
    Pieces, DartsBrokenScene,
    ::testing::Values(
        BrokenCase{"CopyOutOfOrder", "arrowR",
                   R"(["/Darts/Dart2", "/Darts/Dart1", "/Darts/Dart3", "/Darts/Dart4", "/Darts/Dart5"])"},
        BrokenCase{"TipsShort", "arrowCol", R"(["/Darts/Dart1/Tip"])"},
        BrokenCase{"SquareBoard", "dartBoard", R"("/Crosshair")"},
        BrokenCase{"NoLives", "lives", "[]"},
        BrokenCase{"NoWinPopUp", "winPopUp", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
