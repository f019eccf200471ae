// The car park as a child plays it: the car rolls in, the pedals and the steering wheels drive it,
// standing in the glowing bay while the bar fills wins and leads back to the room with the coins,
// knocks cost hearts, and the last heart ends the game with the same layout for a retry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "minigames/car_parking/car_parking_script.h"
#include "platform/audio.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/virtual_input.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

constexpr const char* kScene = "10. Car Parking Scene";
constexpr int kBedroom = 3;
constexpr float kDegrees = 57.29578f;

float Wrap(float degrees) {
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

class CarParking : public ball_game::BallGame {
 protected:
  void TearDown() override {
    GameManager::sceneRepeated = false;  // a retry mark must not reach the next test's first draw
    BallGame::TearDown();
  }

  CarParkingScript* Game() const { return CarParkingScript::instance.get(); }
  GameObject* Car() const { return Find("/Car"); }
  Rigidbody2D* Body() const { return Car()->GetComponent<Rigidbody2D>(); }
  int LivesLeft() const { return static_cast<int>(Game()->lifeObject.size()); }
  float HeartScale(int i) const { return Find("/Canvas/Lives/Life" + std::to_string(i) + "/Heart")->localScale().x; }
  ParticleSystem* Stars() const { return Find("/Car/Knock Stars")->GetComponent<ParticleSystem>(); }
  Image* BarFill() const { return Find("/Canvas/Parking Bar/Fill")->GetComponent<Image>(); }

  // Opens the game on the given layout, as a retry from the lose pop-up would, and waits for the
  // car to roll in, the barrier to open and the words to go.
  ::testing::AssertionResult OpenOnLayout(int layout) {
    GameManager::mapSelected = layout;
    GameManager::sceneRepeated = true;
    auto opened = Open(kScene);
    if (!opened) return opened;
    for (int i = 0; i < 60 * 20 && !Game()->driving(); ++i) engine->Frame(kDt);
    if (!Game()->driving()) return ::testing::AssertionFailure() << "the game never lets the child drive";
    return ::testing::AssertionSuccess();
  }

  // Holds keys like a child holding the on-screen controls: the go and reverse pedals, the wheels.
  void Hold(Key k, bool on) {
    bool& held = keys_[static_cast<int>(k)];
    if (held == on) return;
    held = on;
    if (on) InputFeed::KeyDown(k);
    else InputFeed::KeyUp(k);
  }
  void LetGo() {
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) Hold(k, false);
  }

  // One leg of a drive as a child steers it: roll to a point, or keep a wheel held until the car
  // faces a heading (degrees); the last leg slows down and stops on its point.
  struct Leg {
    Vec2 to;
    float heading = NAN;
    // Steered towards from afar, so the car keeps to a straight line into a bay; none: `to`.
    std::optional<Vec2> aim = std::nullopt;
  };

  // Drives the legs with the pedals and wheels; false when the car never gets to the end.
  bool Drive(const std::vector<Leg>& legs, float seconds = 30) {
    size_t k = 0;
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && k < legs.size(); ++frame) {
      const Leg& leg = legs[k];
      const bool last = k + 1 == legs.size();
      const Vec3 at = Car()->position();
      const float speed = Body()->velocity().Length();
      float turn = 0, limit = 2.0f;
      if (!std::isnan(leg.heading)) {
        turn = Wrap(leg.heading - Car()->rotation());
        if (std::fabs(turn) < 3) {
          ++k;
          continue;
        }
        limit = 1.5f;
      } else {
        const Vec2 to = leg.to - at.xy();
        const float dist = to.Length();
        if (dist < (last ? 0.15f : 0.4f)) {
          ++k;
          continue;
        }
        const Vec2 steer = leg.aim ? *leg.aim - at.xy() : to;
        turn = Wrap(std::atan2(steer.y, steer.x) * kDegrees - Car()->rotation());
        if (last) limit = std::clamp(dist * 1.6f, 0.4f, 2.0f);
      }
      Hold(Key::Up, turn > 2);
      Hold(Key::Down, turn < -2);
      Hold(Key::Right, speed < limit);
      engine->Frame(kDt);
    }
    LetGo();
    engine->RunSeconds(1.0f, kDt);  // roll to a stop
    return k == legs.size();
  }

  // Map1: the free bay is in the island's lower row at (2.25, -1.2): along the bottom, a quarter
  // turn to the right, and straight up into it.
  bool ParkOnTheFirstLayout() { return Drive({{{5.0f, -6.2f}}, {{}, 90}, {{2.25f, -1.2f}, NAN, Vec2{2.25f, 1}}}); }

  // A parked car pushed into ours: a knock as the physics sees it.
  void KnockWith(const std::string& obstacle) {
    GameObject* o = Find(obstacle);
    ASSERT_TRUE(o) << obstacle;
    // Side by side with the car, just touching, so it is knocked rather than thrown.
    const Vec3 car = Car()->position();
    const float a = (Car()->rotation() + 90) / kDegrees;
    o->SetPosition({car.x + 0.88f * std::cos(a), car.y + 0.88f * std::sin(a), 0});
    o->SetRotation(Car()->rotation());
    Body()->SetVelocity({0.3f * std::cos(a), 0.3f * std::sin(a)});  // the car rolls into it
    engine->RunSeconds(0.1f, kDt);
    o->SetPosition({-30, -30, 0});  // out of the way, so one knock is one knock
    engine->RunSeconds(0.1f, kDt);
  }

  bool keys_[8] = {};
};

TEST_F(CarParking, TheLayoutIsDrawnFromTheSeedAndALostRetryShowsItAgain) {
  std::set<int> seen;
  for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random::Seed(seed);
    ASSERT_TRUE(Open(kScene));
    const int drawn = Game()->layoutShown();
    EXPECT_EQ(GameManager::mapSelected, drawn);
    seen.insert(drawn);
    int shown = 0;
    for (auto& m : Game()->maps) shown += m->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1) << "exactly one layout is on show";
    EXPECT_TRUE(Game()->spot()->IsChildOf(Game()->maps[static_cast<size_t>(drawn)].get()));

    Random::Seed(seed);
    ASSERT_TRUE(Open(kScene));
    EXPECT_EQ(Game()->layoutShown(), drawn) << "the same seed draws the same layout";
  }
  EXPECT_EQ(seen.size(), 3u) << "eight seeds show every one of the three layouts";

  // The lose pop-up's retry marks the scene as repeated; whatever the seed, that layout comes back
  // once and the mark is gone.
  GameManager::mapSelected = 2;
  GameManager::sceneRepeated = true;
  ASSERT_TRUE(Open(kScene));
  EXPECT_EQ(Game()->layoutShown(), 2);
  EXPECT_FALSE(GameManager::sceneRepeated);
  const Rect window = Game()->parkingWindow();
  EXPECT_NEAR(window.x, -2.25f - 0.4f, 1e-4f);
  EXPECT_NEAR(window.y, 1.2f - 0.55f, 1e-4f);
}

TEST_F(CarParking, TheWindowHoldsItsEdgesAndTheBarEmptiesOutsideIt) {
  ASSERT_TRUE(OpenOnLayout(0));
  const Rect w = Game()->parkingWindow();
  struct Case {
    const char* name;
    Vec2 at;
    bool filling;
  };
  const Case cases[] = {
      {"centre", {w.x + w.w / 2, w.y + w.h / 2}, true},
      {"right edge", {w.x + w.w, w.y + w.h / 2}, true},
      {"bottom left corner", {w.x, w.y}, true},
      {"just past the right edge", {w.x + w.w + 0.02f, w.y + w.h / 2}, false},
      {"just above the top", {w.x + w.w / 2, w.y + w.h + 0.02f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Car()->SetPosition({c.at.x, c.at.y, 0});
    Car()->SetRotation(90);
    Body()->SetVelocity({0, 0});
    engine->RunSeconds(0.5f, kDt);
    EXPECT_EQ(Game()->barFilling(), c.filling);
    EXPECT_EQ(Shown("/Canvas/Parking Bar"), c.filling);
    if (c.filling) {
      EXPECT_GT(BarFill()->fillAmount, 0);
    } else {
      EXPECT_EQ(BarFill()->fillAmount, 0);
    }
    // Between cases the car leaves the bay, which empties the bar.
    Car()->SetPosition({8, -6, 0});
    engine->RunSeconds(0.1f, kDt);
    ASSERT_FALSE(Game()->barFilling());
    ASSERT_EQ(BarFill()->fillAmount, 0);
  }

  // Back in the window after 3 s of filling the bar starts again from empty: the full five seconds.
  const Vec3 centre{w.x + w.w / 2, w.y + w.h / 2, 0};
  Car()->SetPosition(centre);
  engine->RunSeconds(3, kDt);
  Car()->SetPosition({8, -6, 0});
  engine->RunSeconds(0.1f, kDt);
  Car()->SetPosition(centre);
  engine->RunSeconds(4.7f, kDt);
  EXPECT_TRUE(Game()->driving()) << "4.7 s is not enough after starting again";
  engine->RunSeconds(0.5f, kDt);
  EXPECT_FALSE(Game()->driving()) << "parked";
  EXPECT_FALSE(Shown("/Canvas/Parking Bar"));
}

class CarParkingWin : public CarParking, public ::testing::WithParamInterface<ball_game::WinCase> {};

TEST_P(CarParkingWin, DrivingIntoTheBayAndWaitingWinsAndTheRoomPays) {
  const ball_game::WinCase& c = GetParam();
  GameManager::sceneToReturnTo = kBedroom;
  GameManager::cameFromDropDownMenu = c.fromMenu;
  ASSERT_TRUE(OpenOnLayout(0));
  const int coinsBefore = PlayerPrefs::GetInt("CurrentCoinAmount", 0);
  ASSERT_TRUE(ParkOnTheFirstLayout()) << "the car stopped at " << Car()->position().x << ", " << Car()->position().y;
  EXPECT_EQ(LivesLeft(), 3) << "the way in touches nothing";
  EXPECT_TRUE(Game()->barFilling());
  EXPECT_TRUE(Shown("/Canvas/Parking Bar"));
  for (int i = 0; i < 6 * 60 && Game()->driving(); ++i) engine->Frame(kDt);
  EXPECT_FALSE(Game()->driving()) << "the full bar parks the car";
  EXPECT_FALSE(Shown("/Canvas/Go Pedal")) << "the controls go once the car is parked";
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  EXPECT_FALSE(GameManager::miniGameComplete || GameManager::miniGameCompleteFromDropDownMenu)
      << "the flags wait the second before the cheer";
  engine->RunSeconds(1.1f, kDt);
  EXPECT_FALSE(Car()->GetComponent<AudioSource>()->isPlaying()) << "the motor is off";
  engine->RunSeconds(4.6f, kDt);
  LeaveThroughTheWinPopUp(c, kBedroom);

  // The room opens after the loading screen and the wallet takes the reward.
  engine->RunSeconds(5, kDt);
  ASSERT_EQ(SceneManager::activeSceneName(), "4. Bedroom Scene");
  EXPECT_FALSE(Input::multiTouchEnabled) << "the room gets one finger back";
  engine->RunSeconds(3, kDt);
  if (!c.fromMenu) {
    const int paid = PlayerPrefs::GetInt("CurrentCoinAmount", 0) - coinsBefore;
    EXPECT_GT(paid, 0) << "the won game pays in the room";
    EXPECT_FALSE(GameManager::miniGameComplete);
  }
}

INSTANTIATE_TEST_SUITE_P(Ways, CarParkingWin, ball_game::kWinCases, ball_game::WinCaseName);

TEST_F(CarParking, AKnockDuringTheHoldCostsAHeartAndTheBarFillsOn) {
  ASSERT_TRUE(OpenOnLayout(0));
  ASSERT_TRUE(ParkOnTheFirstLayout());
  engine->RunSeconds(1, kDt);
  const float before = BarFill()->fillAmount;
  KnockWith("/Maps/Map1/Car3");
  EXPECT_EQ(LivesLeft(), 2);
  EXPECT_TRUE(Stars()->IsAlive()) << "stars show the bump";
  engine->RunSeconds(0.6f, kDt);
  EXPECT_FLOAT_EQ(HeartScale(1), 0) << "the first heart shrinks away";
  EXPECT_FLOAT_EQ(HeartScale(2), 1);
  EXPECT_GT(BarFill()->fillAmount, before) << "a knock alone does not stop the bar";
  EXPECT_TRUE(Game()->barFilling());
}

TEST_F(CarParking, TheLastHeartEndsTheGameEvenWhileTheBarFills) {
  GameManager::sceneToReturnTo = kBedroom;
  ASSERT_TRUE(OpenOnLayout(1));
  // Two knocks on the way, each taking the first heart that is left.
  KnockWith("/Maps/Map2/Car1");
  KnockWith("/Maps/Map2/Car2");
  EXPECT_EQ(LivesLeft(), 1);
  engine->RunSeconds(0.6f, kDt);
  EXPECT_FLOAT_EQ(HeartScale(1), 0);
  EXPECT_FLOAT_EQ(HeartScale(2), 0);
  EXPECT_FLOAT_EQ(HeartScale(3), 1);

  // Standing in the bay, the bar filling, the last knock.
  const Rect w = Game()->parkingWindow();
  Car()->SetPosition({w.x + w.w / 2, w.y + w.h / 2, 0});
  Car()->SetRotation(90);
  engine->RunSeconds(2, kDt);
  ASSERT_TRUE(Game()->barFilling());
  KnockWith("/Maps/Map2/Car3");
  EXPECT_EQ(LivesLeft(), 0);
  EXPECT_FALSE(Game()->driving());
  EXPECT_FALSE(Shown("/Canvas/Parking Bar"));
  EXPECT_EQ(BarFill()->fillAmount, 0);
  EXPECT_FALSE(Shown("/Canvas/Go Pedal"));
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  EXPECT_FALSE(Car()->GetComponent<Collider2D>()->enabled()) << "nothing more the car touches counts";
  engine->RunSeconds(1.5f, kDt);
  EXPECT_FALSE(Shown("/Canvas/LosePopUp")) << "the alarm rings 2 s first";
  engine->RunSeconds(4, kDt);
  EXPECT_TRUE(Shown("/Canvas/LosePopUp"));
  EXPECT_FALSE(GameManager::miniGameComplete) << "the bar that was filling never wins";
  EXPECT_FALSE(Shown("/Canvas/WinPopUp"));

  // Playing again brings the same layout back.
  Tap("/Canvas/LosePopUp/Panel/Play Again");
  EXPECT_TRUE(GameManager::sceneRepeated);
  engine->RunSeconds(3, kDt);
  ASSERT_EQ(SceneManager::activeSceneName(), kScene);
  engine->RunSeconds(0.2f, kDt);
  EXPECT_EQ(Game()->layoutShown(), 1);
  EXPECT_FALSE(GameManager::sceneRepeated);
  EXPECT_EQ(LivesLeft(), 3);
}

TEST_F(CarParking, RetryingAWonGameDrawsALayoutAfresh) {
  ASSERT_TRUE(OpenOnLayout(1));
  const Rect w = Game()->parkingWindow();
  Car()->SetPosition({w.x + w.w / 2, w.y + w.h / 2, 0});
  Car()->SetRotation(90);
  Run(5.2f + 1 + 4.8f);
  ASSERT_TRUE(Shown("/Canvas/WinPopUp"));
  // A seed whose first draw is another layout than the one just won.
  uint64_t seed = 1;
  for (;; ++seed) {
    Random::Seed(seed);
    if (Random::Range(0, 3) != 1) break;
  }
  Random::Seed(seed);
  Tap("/Canvas/WinPopUp/Panel/Retry");
  EXPECT_FALSE(GameManager::sceneRepeated);
  Run(3);
  ASSERT_EQ(SceneManager::activeSceneName(), kScene);
  Run(0.2f);
  EXPECT_NE(Game()->layoutShown(), 1);
  EXPECT_EQ(GameManager::mapSelected, Game()->layoutShown());
}

TEST_F(CarParking, LeavingFromTheLosePopUpGoesBackToTheRoomWithNothingWon) {
  GameManager::sceneToReturnTo = kBedroom;
  ASSERT_TRUE(OpenOnLayout(2));
  for (const char* parked : {"/Maps/Map3/Car1", "/Maps/Map3/Car2", "/Maps/Map3/Car3"}) KnockWith(parked);
  Run(2.5f);
  ASSERT_TRUE(Shown("/Canvas/LosePopUp"));
  Tap("/Canvas/LosePopUp/Panel/Leave");
  EXPECT_FALSE(GameManager::sceneRepeated);
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, kBedroom);
  EXPECT_FALSE(GameManager::miniGameComplete || GameManager::miniGameCompleteFromDropDownMenu);
}

TEST_F(CarParking, KnocksBeforeTheChildDrivesCountForNothing) {
  GameManager::mapSelected = 0;
  GameManager::sceneRepeated = true;
  ASSERT_TRUE(Open(kScene));
  ASSERT_FALSE(Game()->driving());
  KnockWith("/Maps/Map1/Car1");
  EXPECT_EQ(LivesLeft(), 3);
  EXPECT_FALSE(Stars()->IsAlive());
}

TEST_F(CarParking, PedalsPushTheCarAlongItsNoseAndTheWheelsTurnItOnlyWhileItRolls) {
  ASSERT_TRUE(OpenOnLayout(0));
  const float heading = Car()->rotation();
  // Wheels alone: the car stands, so it does not turn.
  Hold(Key::Up, true);
  engine->RunSeconds(0.5f, kDt);
  EXPECT_NEAR(Car()->rotation(), heading, 0.01f);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis(CarParkingScript::kSteering), 1);

  // Go pedal with the wheels: nose-first to the left and turning anticlockwise, the motor rising.
  Hold(Key::Right, true);
  engine->RunSeconds(0.5f, kDt);
  EXPECT_LT(Body()->velocity().x, -0.5f) << "the car faces left and goes where it faces";
  const float turned = Wrap(Car()->rotation() - heading);
  EXPECT_GT(turned, 5);
  EXPECT_GT(Game()->motorPitch(), 1);
  LetGo();
  engine->RunSeconds(0.05f, kDt);
  EXPECT_FALSE(Game()->pedalHeld());
  EXPECT_FLOAT_EQ(Game()->motorPitch(), 1) << "letting go puts the motor back to idle";
  engine->RunSeconds(1.5f, kDt);

  // Reverse with the same wheel: it rolls backward and turns the other way.
  const float before = Car()->rotation();
  Hold(Key::Left, true);
  Hold(Key::Up, true);
  engine->RunSeconds(0.5f, kDt);
  EXPECT_LT(Wrap(Car()->rotation() - before), -5);
  LetGo();
}

TEST_F(CarParking, TwoFingersOnTheScreenDriveAndSteerTogether) {
  ASSERT_TRUE(OpenOnLayout(0));
  const float heading = Car()->rotation();
  const Vec2 pedal = RectTransform::ScreenRectOf(Find("/Canvas/Go Pedal")).center();
  const Vec2 wheel = RectTransform::ScreenRectOf(Find("/Canvas/Turn Right")).center();
  InputFeed::FingerDown(0, pedal);
  InputFeed::FingerDown(1, wheel);
  engine->RunSeconds(0.6f, kDt);
  EXPECT_TRUE(Game()->pedalHeld());
  EXPECT_LT(Wrap(Car()->rotation() - heading), -5) << "turning clockwise";
  InputFeed::FingerUp(1);
  InputFeed::FingerUp(0);
  engine->RunSeconds(0.1f, kDt);
  EXPECT_FALSE(Game()->pedalHeld());
}

TEST_F(CarParking, BackLeavesFromTheWayInWithoutAKnockOrAWin) {
  GameManager::sceneToReturnTo = kBedroom;
  GameManager::mapSelected = 0;
  GameManager::sceneRepeated = true;
  ASSERT_TRUE(Open(kScene));
  Run(10);  // the last words are fading
  ASSERT_FALSE(Game()->driving());
  Tap("/Canvas/BackButton");
  Run(1.5f);
  EXPECT_FALSE(Game()->driving()) << "the words running out do not start the game behind the fade";
  EXPECT_FALSE(Car()->GetComponent<AudioSource>()->isPlaying());
  Run(1.5f);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, kBedroom);
  EXPECT_FALSE(GameManager::miniGameComplete);
}

TEST_F(CarParking, TheLoadingScreenOpensItByItsCatalogueNumber) {
  const int number = static_cast<int>(std::find(LoadingScene::kSceneCatalogue.begin(), LoadingScene::kSceneCatalogue.end(),
                                                kScene) - LoadingScene::kSceneCatalogue.begin());
  ASSERT_TRUE(Open("Selection Scene"));
  ASSERT_TRUE(LoadingScene::CanOpen(number, "test"));
  ASSERT_TRUE(LoadingScene::LoadScene(number));
  Run(5);
  EXPECT_EQ(SceneManager::activeSceneName(), kScene);
}

TEST_F(CarParking, ASceneWithoutLayoutsLivesOrACarBodyIsRefused) {
  EXPECT_TRUE(RefusedNaming(kScene, "CarParkingScript", "maps", "[]"));
  EXPECT_TRUE(RefusedNaming(kScene, "CarParkingScript", "lifeObject", "[]"));
  EXPECT_TRUE(RefusedNaming(kScene, "CarParkingScript", "car", R"("/Lot")"));
  EXPECT_TRUE(RefusedNaming(kScene, "CarParkingScript", "maps", R"(["/Maps/Map1", "/Lot"])"));
  EXPECT_TRUE(RefusedNaming(kScene, "CarParkingScript", "gameoverPopUp", R"("/Canvas/Cheer")"));
  EXPECT_TRUE(RefusedNaming(kScene, "CarParkingScript", "downButton", R"("/Canvas/BackButton")"));
}

}  // namespace
