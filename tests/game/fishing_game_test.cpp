// Fishing as a child plays it: the rod is dragged about the pond, only a fish that has leapt up is
// caught, the caught fish lands in the bucket as its own kind and the bar fills a quarter; the
// fourth fills it and wins, and the win pop-up leads back to the room. There is no way to lose.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "minigames/fishing/fish_movement.h"
#include "minigames/fishing/fish_script.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "play/game_manager.h"
#include "play/names.h"
#include "platform/input.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

constexpr const char* kScene = "13. Fishing Scene";
// Where the finger takes the rod, and spots in the water well apart.
const Vec2 kRodGrip{4.6f, 0.9f};
// Spots are handed out by index into the pond's list of fish, so there must be at least as many as
// there are fish; the pond holds six.
const Vec2 kSpots[] = {{-1.5f, 1.0f}, {1.5f, -2.0f}, {-2.5f, -3.0f}, {3.0f, -3.5f}, {0.5f, 1.8f}, {-3.0f, 0.0f}};

// The rod is moved through pointer input like a child's finger, but which fish is up is set
// straight on the fish, so a catch never waits for a leap to come round.
class Fishing : public ball_game::BallGame {
 protected:
  // Borrowed: the audio backend owns the recorder from SetUp on, and TearDown puts another in its
  // place, so this must not be used after that.
  RecordingAudio* audio = nullptr;

  void SetUp() override {
    BallGame::SetUp();
    auto rec = std::make_unique<RecordingAudio>();
    // Taken before the move, since rec is empty afterwards.
    audio = rec.get();
    AudioBackend::SetCurrent(std::move(rec));
  }
  void TearDown() override {
    // A new recorder takes over, so nothing played later is added to this test's counts.
    AudioBackend::SetCurrent(std::make_unique<RecordingAudio>());
    BallGame::TearDown();
  }

  // Looked up afresh on each call through the main camera's object, so it is only good once the
  // fishing scene is open.
  FishScript* Game() const { return Camera::main()->gameObject()->GetComponent<FishScript>(); }

  // Opens the pond with every fish held still at a spot of its own, under water.
  void OpenWithTheFishHeld() {
    ASSERT_TRUE(Open(kScene));
    for (size_t i = 0; i < Game()->fishes.size(); ++i) {
      GameObject* fish = Game()->fishes[i].get();
      auto* swim = fish->GetComponent<FishMovement>();
      // With the timer stopped, the swimming halted and the flag cleared, the test alone decides
      // which fish is up and where it is.
      swim->StopTimer();
      swim->stopMovement = true;
      swim->isFishUp = false;
      fish->SetPosition({kSpots[i].x, kSpots[i].y, 0});
    }
  }
  GameObject* Fish(const std::string& name) const { return Find("/Pond Fish/" + name); }
  // Sets only the flag, with no jump, so the fish stays on its spot and a point read before the
  // leap still hits it.
  void Leap(GameObject* fish) { fish->GetComponent<FishMovement>()->isFishUp = true; }
  // The rod taken and its hook brought onto the point, then let go.
  void Angle(Vec2 at) { Swipe(kRodGrip, {at.x, at.y + 0.1f}); }
  // Bucket places count from 1 and must exist in the scene; a place with no picture yet gives an
  // empty string.
  const std::string BucketPicture(int n) const {
    auto* r = Find("/Bucket/Caught " + std::to_string(n))->GetComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->name : std::string();
  }
};

TEST_F(Fishing, OnlyAFishThatIsUpIsCaughtAndItLandsInTheBucket) {
  OpenWithTheFishHeld();
  GameObject* rod = Find("/rod");
  const Vec3 rest = rod->position();
  // Kept in a handle of its own, because the catch takes the fish out of the list while the test
  // goes on asking about it.
  Ref<GameObject> blue = Fish("Blue Fish 1");
  const Vec2 at = blue->position().xy();

  // The same cast is made again further down with the fish up, so the leap is the only thing that
  // differs between a miss and a catch.
  Angle(at);
  EXPECT_FLOAT_EQ(Game()->fill(), 0) << "a fish under the water slips by the hook";
  EXPECT_EQ(Game()->fishes.size(), 6u);
  EXPECT_EQ(rod->position(), rest) << "let go, the rod goes back where it was taken";
  auto* pole = Find("/rod/Pole")->GetComponent<SpriteRenderer>();
  EXPECT_EQ(pole->sortingLayerName, GameLayers::kDefault) << "and back among the pond's things";
  // A press without any drag, to see the drawing layer while the rod is held; press and release
  // each need a frame to take effect.
  InputFeed::PointerDown(Screen(kRodGrip));
  engine->Frame(kDt);
  EXPECT_EQ(pole->sortingLayerName, GameLayers::kDrag) << "held, it is drawn over everything of the pond";
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_TRUE(rod->GetComponent<Animator>()->enabled());

  Leap(blue.get());
  Angle(at);
  // The bar's value counts at the moment of the catch, before time runs on; the bucket picture is
  // looked for 0.6 s later, and the fish gone and the rod back at rest after 1.2 s.
  EXPECT_FLOAT_EQ(Game()->fill(), 0.25f);
  EXPECT_FALSE(blue->GetComponent<FishMovement>()->isFishUp);
  EXPECT_EQ(audio->CountPlayed("fish_splash"), 1);
  Run(0.6f);
  EXPECT_EQ(BucketPicture(1), "fishing/fish_blue_jump") << "the bucket shows the fish's own kind";
  EXPECT_TRUE(Shown("/Bucket/Caught 1"));
  EXPECT_FALSE(Shown("/Bucket/Caught 2"));
  EXPECT_EQ(Game()->fishes.size(), 5u);
  Run(0.6f);
  EXPECT_FALSE(blue->activeSelf()) << "the fish itself has gone into the bucket";
  EXPECT_NEAR(Distance(rod->position().xy(), rest.xy()), 0, 1e-4f) << "the rod swings back after the catch";
  EXPECT_FLOAT_EQ(Find("/Canvas/Catch Bar")->GetComponent<Slider>()->value, 0.25f);
  EXPECT_TRUE(Shown("/Canvas/BackButton"));

  Ref<GameObject> pink = Fish("Pink Fish 1");
  Leap(pink.get());
  Angle(pink->position().xy());
  // As long as the two waits of the first catch together, so the rod is back; the second quarter
  // makes 0.25 + 0.25 = 0.5.
  Run(1.2f);
  EXPECT_FLOAT_EQ(Game()->fill(), 0.5f) << "after a catch the rod can be taken again";
  EXPECT_EQ(BucketPicture(2), "fishing/fish_pink_jump");
}

TEST_F(Fishing, WithTwoFishUnderTheHookTheEarlierOneIsCaught) {
  OpenWithTheFishHeld();
  Ref<GameObject> first = Game()->fishes[1].get();
  Ref<GameObject> second = Game()->fishes[4].get();
  // Both fish share one point, so distance cannot choose between them and the place in the list, 1
  // before 4, has to.
  second->SetPosition(first->position());
  Leap(first.get());
  Leap(second.get());
  Angle(first->position().xy());
  Run(1.2f);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_TRUE(second->GetComponent<FishMovement>()->isFishUp) << "the other one is still up for the next cast";
}

TEST_F(Fishing, AFishLeapsAfterItsSwimAndIsUpOnlyForAMoment) {
  ASSERT_TRUE(Open(kScene));
  auto* swim = Game()->fishes.front()->GetComponent<FishMovement>();
  // Up for 1.5 s after a jump of gameSpeed + 0.5 s, every fishTime + 2 (gameSpeed + 0.5) + 1.5 s.
  const float cycle = swim->fishTime + 2 * (GameManager::gameSpeed + 0.5f) + 1.5f;
  float up = 0;
  // Here the fish are left to swim and leap on their own timers, and the time up is added frame by
  // frame over two whole cycles.
  for (float t = 0; t < 2 * cycle; t += kDt) {
    engine->Frame(kDt);
    if (swim->isFishUp) {
      up += kDt;
      EXPECT_TRUE(swim->stopMovement) << "a fish that is up holds still";
    }
  }
  // Two leaps of 1.5 s make 3 s; the margin takes up the frames lost or gained where each leap
  // starts and ends.
  EXPECT_NEAR(up, 2 * 1.5f, 0.2f);
}

class FishingWin : public Fishing, public ::testing::WithParamInterface<ball_game::WinCase> {};

TEST_P(FishingWin, TheFourthFishFillsTheBarAndTheWinPopUpLeadsBack) {
  const ball_game::WinCase& c = GetParam();
  // Both values stand in for the way the child came in, and the pop-up at the end must lead back
  // to the same scene 4.
  GameManager::sceneToReturnTo = 4;
  GameManager::cameFromDropDownMenu = c.fromMenu;
  OpenWithTheFishHeld();
  for (int catchNo = 1; catchNo <= 4; ++catchNo) {
    // The front fish is a new one each time only because the wait below lets the caught one leave
    // the list; four of the six are used up.
    Ref<GameObject> fish = Game()->fishes.front();
    Leap(fish.get());
    Angle(fish->position().xy());
    // Read right after the cast, before the fish lands: shown for catches 1 to 3, hidden at 4,
    // when the bar goes from 0.75 to 1.
    EXPECT_EQ(Shown("/Canvas/BackButton"), catchNo < 4) << "the back button goes as the last fish is hooked";
    Run(1.2f);
  }
  EXPECT_FLOAT_EQ(Game()->fill(), 1);
  EXPECT_FALSE(Shown("/Canvas/Catch Bar")) << "the full bar makes way for the cheer";
  EXPECT_EQ(audio->CountPlayed("trophy_chime"), 1);
  EXPECT_FALSE(GameManager::miniGameComplete || GameManager::miniGameCompleteFromDropDownMenu)
      << "the win is counted a second after the last fish lands";
  Swipe(kRodGrip, kSpots[5]);
  EXPECT_FALSE(Game()->holdingRod()) << "the rod rests once the bar is full";
  // Long enough for the delayed counting of the win to pass before the pop-up is used.
  Run(6);
  LeaveThroughTheWinPopUp(c, 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, FishingWin, ball_game::kWinCases, ball_game::WinCaseName);

TEST_F(Fishing, TheBackKeyPutsTheRodDownAndLeavesForTheRoom) {
  GameManager::sceneToReturnTo = 4;
  ASSERT_TRUE(Open(kScene));
  InputFeed::KeyDown(Key::Back);
  // One frame is enough for the button to go and the rod's animation to stop; the change of scene
  // itself comes later, within the 3 s run below.
  engine->Frame(kDt);
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  EXPECT_FALSE(Find("/rod")->GetComponent<Animator>()->enabled());
  Swipe(kRodGrip, kSpots[0]);
  EXPECT_FALSE(Game()->holdingRod()) << "the rod stays down on the way out";
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 4);
}

TEST_F(Fishing, APondThatCannotBeWonIsRefusedNamingTheField) {
  // Each line spoils one field with a JSON value: one bucket picture for a win that takes four
  // catches, a step of 0 that never fills the bar, a single kind for a pond with blue and pink
  // fish, and a rod that points at the pond.
  EXPECT_TRUE(RefusedNaming(kScene, "FishScript", "fishesInBucket", R"(["/Bucket/Caught 1"])"));
  EXPECT_TRUE(RefusedNaming(kScene, "FishScript", "addingValue", "0"));
  EXPECT_TRUE(RefusedNaming(kScene, "FishScript", "fishesSprite", R"(["/Kinds/Orange"])"));
  EXPECT_TRUE(RefusedNaming(kScene, "FishScript", "rod", R"("/Pond")"));
}

}  // namespace
