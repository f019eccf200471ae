// The basketball game as a child plays it: baskets win and lead back to the room, misses cost
// lives, and a watched advert brings them back.
#include <gtest/gtest.h>

#include <string>

#include "minigames/basketball/basket_ball_main.h"
#include "platform/physics.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

// Plays the shipped basketball scene through simulated swipes, taps and engine time, then reads
// the outcome from labels, visible objects and the lives left. Return room, adverts and network
// state are set before the scene is opened, and the game component can be looked up only once it
// is open. Most throws run until the ball has settled; a test that needs the ball in mid-air
// swipes directly and runs a shorter time. The parameterised cases cover ways of leaving after a
// win, adverts that fail, and scene data that must be refused.
constexpr const char* kScene = "11. BasketBall Scene";
const Vec2 kBall{0, -3.9f};
const Vec2 kAtTheHoop{0, 2.4f};
// Level with the hoop but 5.5 to its side, so a throw here rises high enough to count and still
// misses.
const Vec2 kWide{5.5f, 2.4f};

class Basketball : public ball_game::BallGame {
 protected:
  // Looked up afresh on each call, so it follows whichever scene is open instead of holding on to
  // a component from an earlier one.
  BasketBallMain* Game() const { return Camera::main()->gameObject()->GetComponent<BasketBallMain>(); }
  // Returns only after the flight and a further 1.6 s, by which time the score or the lost life
  // shows and the ball can be thrown again.
  void Throw(Vec2 to) {
    Swipe(kBall, to);
    Run(BasketBallMain::kFlightSeconds + 1.6f);
  }
};

class BasketballWin : public Basketball, public ::testing::WithParamInterface<ball_game::WinCase> {};

TEST_P(BasketballWin, ThreeBasketsWinAndTheWinPopUpLeadsBackThroughTheLoadingScreen) {
  const ball_game::WinCase& c = GetParam();
  // The same 4 is handed to LeaveThroughTheWinPopUp at the end, which ties the room reached to the
  // room set here.
  GameManager::sceneToReturnTo = 4;
  GameManager::cameFromDropDownMenu = c.fromMenu;
  ASSERT_TRUE(Open(kScene));
  EXPECT_EQ(Label("/Canvas/Score"), "0 / 3");
  for (int basket = 1; basket <= 3; ++basket) {
    Throw(kAtTheHoop);
    EXPECT_EQ(Label("/Canvas/Score"), std::to_string(basket) + " / 3");
  }
  EXPECT_EQ(LivesShown(), 3) << "no basket cost a life";
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  // With its collider off nothing holds the ball up, which is why its height is checked only after
  // the 4.5 s run below.
  EXPECT_FALSE(Find("/basketball")->GetComponent<Collider2D>()->enabled()) << "the winning ball falls through";
  Run(4.5f);
  EXPECT_NE(Label("/Canvas/Cheer"), "");
  EXPECT_LT(Find("/basketball")->position().y, -6) << "the winning ball dropped out of sight";
  LeaveThroughTheWinPopUp(c, 4);
}

INSTANTIATE_TEST_SUITE_P(Ways, BasketballWin, ball_game::kWinCases, ball_game::WinCaseName);

TEST_F(Basketball, SwipesThatDoNotCrossTheLineThrowNothing) {
  ASSERT_TRUE(Open(kScene));
  // The first swipe starts above the ball at -2.5 and goes on to the hoop; the second starts on
  // the ball but rises only 0.7, to -3.2. One begins too high and the other stops too low, so
  // neither may throw.
  for (auto [from, to] : {std::pair{Vec2{0, -2.5f}, kAtTheHoop}, std::pair{kBall, Vec2{0, -3.2f}}}) {
    Swipe(from, to);
    Run(0.5f);
    EXPECT_FALSE(Game()->throwing());
    EXPECT_FLOAT_EQ(Find("/basketball")->position().y, -3.8f);
  }
  Throw(kWide);
  EXPECT_EQ(LivesShown(), 2) << "a ball that lands beside the hoop costs the first life";
  EXPECT_FALSE(Shown("/Canvas/Lives/Life1"));
  EXPECT_FALSE(Shown("/Swipe Hint")) << "the hint goes with the first throw";
  EXPECT_FLOAT_EQ(Find("/basketball")->localScale().x, 1) << "the ball is back, full size";
}

TEST_F(Basketball, LosingEveryLifeOffersAnAdvertThatGivesTheLivesBack) {
  HouseAdsSettings ads;
  // Short enough for the reward to be earned within the wait below; the test that closes its
  // advert early uses 30 instead.
  ads.rewardSeconds = 0.3f;
  ASSERT_TRUE(StartAdverts(ads));
  ASSERT_TRUE(Open(kScene));
  for (int i = 0; i < 3; ++i) Throw(kWide);
  EXPECT_EQ(LivesShown(), 0);
  EXPECT_FALSE(Shown("/basketball"));
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  ASSERT_TRUE(Shown("/Canvas/Revival/VideoAdButton"));
  EXPECT_TRUE(Shown("/Canvas/Revival/SkipButton"));
  Tap("/Canvas/Revival/VideoAdButton");
  ASSERT_TRUE(WaitUntil([&] { return LivesShown() == 3; }));
  EXPECT_FALSE(Shown("/Canvas/Revival/VideoAdButton"));
  EXPECT_FALSE(Shown("/Canvas/Revival/SkipButton"));
  EXPECT_TRUE(Shown("/basketball"));
  EXPECT_TRUE(Shown("/Canvas/BackButton"));
  // The advert's object must leave the scene before play resumes. The 12 s run after it outlasts
  // the offer's countdown, so one still running would bring up the lose pop-up.
  WaitUntil([] { return !Engine::Current()->scene().FindByName(HouseAds::kRewardedObject); }, 3);
  Run(12);
  EXPECT_FALSE(Shown("/Canvas/LosePopUp")) << "the offer's countdown ended with the revival";
  Throw(kAtTheHoop);
  EXPECT_EQ(Label("/Canvas/Score"), "1 / 3") << "play goes on";
}

TEST_F(Basketball, LeavingWhileTheLastBallFliesOpensNoOffer) {
  GameManager::sceneToReturnTo = 4;
  ASSERT_TRUE(Open(kScene));
  Throw(kWide);
  Throw(kWide);
  // Swiped without Throw, which would wait the flight out; half a second later the ball is still
  // in the air and one life is left.
  Swipe(kBall, kWide);
  Run(0.5f);
  Tap("/Canvas/BackButton");
  Run(1.8f);
  // 0.5 + 1.8 = 2.3 s have passed since the swipe. The game scene must still be the active one, or
  // finding no offer would prove nothing.
  ASSERT_EQ(SceneManager::activeSceneName(), kScene) << "the flight would have ended by now";
  EXPECT_FALSE(Shown("/Canvas/Revival/VideoAdButton"));
  EXPECT_EQ(Game()->lifes.size(), 1u) << "the flight cut short costs nothing";
  Run(1);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
}

TEST_F(Basketball, AnAdvertClosedBeforeItsRewardLeavesTheOfferToRunOut) {
  HouseAdsSettings ads;
  ads.rewardSeconds = 30;
  ASSERT_TRUE(StartAdverts(ads));
  ASSERT_TRUE(Open(kScene));
  for (int i = 0; i < 3; ++i) Throw(kWide);
  Tap("/Canvas/Revival/VideoAdButton");
  // Waits for the card and a button inside it, since the search below needs both.
  ASSERT_TRUE(WaitUntil([&] {
    GameObject* card = Engine::Current()->scene().FindByName(HouseAds::kRewardedObject);
    return card && card->GetComponentInChildren<Button>();
  }));
  GameObject* card = engine->scene().FindByName(HouseAds::kRewardedObject);
  GameObject* closeButton = nullptr;
  // The visitor answers true until the close button turns up, and its path then lets Tap press it
  // like any other button.
  card->Walk(false, [&](const GameObject* o) {
    if (o->name == HouseAds::kCloseButton) closeButton = const_cast<GameObject*>(o);
    return !closeButton;
  });
  ASSERT_TRUE(closeButton);
  Tap(closeButton->Path());
  WaitUntil([] { return !Engine::Current()->scene().FindByName(HouseAds::kRewardedObject); }, 3);
  EXPECT_EQ(LivesShown(), 0) << "no reward, no lives";
  EXPECT_TRUE(Shown("/Canvas/Revival/VideoAdButton"));
  EXPECT_TRUE(Find("/Canvas/Revival/VideoAdButton")->GetComponent<Button>()->interactable) << "it may be tried again";
  Run(11);
  EXPECT_TRUE(Shown("/Canvas/LosePopUp")) << "the offer's own countdown ends it";
}

// One way for an advert to fail and the message expected for it. Showing fails in both cases, so
// the network state alone decides which pop-up appears.
struct FailCase {
  const char* name;
  bool offline;
  const char* popUp;
};

class BasketballAdvertFails : public Basketball, public ::testing::WithParamInterface<FailCase> {};

TEST_P(BasketballAdvertFails, AMessageHoldsTheOfferUntilItIsReadAndTheGameEndsInTheLosePopUp) {
  const FailCase& c = GetParam();
  HouseAdsSettings ads;
  ads.failShow = true;
  ASSERT_TRUE(StartAdverts(ads));
  System::SetNetworkReachable(!c.offline);
  ASSERT_TRUE(Open(kScene));
  for (int i = 0; i < 3; ++i) Throw(kWide);
  // Lets the countdown get under way, so the label noted next is a value partway through it.
  Run(2.1f);
  const std::string left = Label("/Canvas/Revival/VideoAdButton");
  Tap("/Canvas/Revival/VideoAdButton");
  const std::string message = std::string("/Canvas/Revival/") + c.popUp;
  ASSERT_TRUE(WaitUntil([&] { return Shown(message); }, 5));
  Run(5);
  EXPECT_EQ(Label("/Canvas/Revival/VideoAdButton"), left) << "the offer waits while the child reads";
  EXPECT_FALSE(Shown("/Canvas/LosePopUp"));
  // The pop-up's name appears twice in the path, as in NoInternetPopUp/Panel/NoInternetPopUp Ok.
  Tap(message + "/Panel/" + c.popUp + " Ok");
  EXPECT_FALSE(Shown(message));
  EXPECT_TRUE(Shown("/Canvas/Revival/VideoAdButton"));
  // Just over one second, so the countdown drops by exactly one: a label of 7 before the message
  // must now read 6.
  Run(1.05f);
  EXPECT_EQ(Label("/Canvas/Revival/VideoAdButton"), std::to_string(std::stoi(left) - 1));
  Run(12);
  ASSERT_TRUE(Shown("/Canvas/LosePopUp"));
  Tap("/Canvas/LosePopUp/Panel/Play Again");
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), kScene);
  EXPECT_EQ(LivesShown(), 3) << "a fresh game";
}

INSTANTIATE_TEST_SUITE_P(Failures, BasketballAdvertFails,
                         ::testing::Values(FailCase{"AdvertCannotShow", false, "NotAvailablePopUp"},
                                           FailCase{"Offline", true, "NoInternetPopUp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Basketball, OpenedWithNoRoomBehindItTheBackButtonAndKeyLeadToTheRoomSelection) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "back key" : "back button");
    GameManager::ResetDefaults();
    // Drops the engine of the pass before, which ended in the loading screen, so each way of
    // leaving starts from a newly opened game.
    engine.reset();
    ASSERT_TRUE(Open(kScene));
    if (key) {
      InputFeed::KeyDown(Key::Back);
      // The key press is only fed in here; a frame has to run before the game can react to it.
      engine->Frame(kDt);
    } else {
      Tap("/Canvas/BackButton");
    }
    EXPECT_FALSE(Shown("/basketball"));
    Run(3);
    EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
    EXPECT_EQ(LoadingScene::SceneNumber, 17);
  }
}

struct BrokenCase {
  const char* name;
  const char* field;
  // Parsed as JSON, so an object path carries its own quotes inside the string.
  const char* value;  // JSON
};

class BasketballBrokenScene : public Basketball, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BasketballBrokenScene, IsRefusedWithTheFileObjectAndField) {
  EXPECT_TRUE(RefusedNaming(kScene, "BasketBallMain", GetParam().field, GetParam().value));
}

// The winPopUp case names an object that does exist in the scene, so the refusal has to come from
// what that object lacks, not from a path that leads nowhere.
INSTANTIATE_TEST_SUITE_P(
    Pieces, BasketballBrokenScene,
    ::testing::Values(BrokenCase{"NoLives", "lifes", "[]"},
                      BrokenCase{"WinPopUpWithoutItsThirdButton", "winPopUp", R"("/Canvas/LosePopUp")"},
                      BrokenCase{"NoLosePopUp", "lostGamePopup", "null"},
                      BrokenCase{"NoVideoButton", "videoAdButton", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
