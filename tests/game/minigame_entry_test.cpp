// From a room into a ball game and back, as a child goes: by the room's own object (the lounge's
// hoop, the entrance's goal) or by the drop-down menu, three scores, the win pop-up, and back in
// the room the reward flies into the counter 1.2 s after the room opens, paid once. The menu
// unrolls and rolls up one option at a time, and an option whose minigame is not in the game yet
// stays in the room with a soft sound until its scene file arrives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "economy/coin_collection_system.h"
#include "minigames/basketball/basket_ball_main.h"
#include "minigames/car_parking/car_parking_script.h"
#include "minigames/bird_shooter/game_console_script.h"
#include "minigames/fishing/fish_movement.h"
#include "minigames/fishing/fish_script.h"
#include "minigames/soccer/soccer_scipt.h"
#include "platform/analytics.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/prefs.h"
#include "shell/drop_down_menu_script.h"
#include "shell/enable_disable_items.h"
#include "shell/minigame_entry.h"
#include "shell/screen_fader.h"
#include "play/sound_manager.h"
#include "play/names.h"
#include "platform/render.h"
#include "characters/character_bar_controller.h"
#include "platform/physics.h"
#include "tests/game/ball_game.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

constexpr const char* kLounge = "5. Playing Lounge Scene";
constexpr const char* kEntrance = "8. Entrance Scene";
constexpr const char* kBasketball = "11. BasketBall Scene";
constexpr const char* kSoccer = "12. Soccer Scene";
constexpr const char* kCarParking = "10. Car Parking Scene";
constexpr const char* kBirds = "17. Bird Shooting Scene";
constexpr const char* kFishing = "13. Fishing Scene";

class MinigameEntry : public ball_game::RecordedBallGame {
 protected:
  bool RunUntilScene(const std::string& scene, float seconds) {
    for (float t = 0; t < seconds; t += kDt) {
      if (SceneManager::activeSceneName() == scene) return true;
      engine->Frame(kDt);
    }
    return SceneManager::activeSceneName() == scene;
  }

  DropDownMenuScript* Menu() const {
    GameObject* o = Find("/MinigamesMenu");
    return o ? o->GetComponent<DropDownMenuScript>() : nullptr;
  }
  bool Locked() const { return EnableDisableItems::instance && EnableDisableItems::instance->locked(); }
  int Stored() const { return PlayerPrefs::GetInt(CoinCollectionSystem::kCoinKey, -1); }
  std::string Counter() const { return CoinCollectionSystem::instance->coinTextObject->text; }

  // A press and release on a room object, with the camera brought to show it off to one side,
  // clear of the video button that drifts about the middle of the screen.
  void TapInTheRoom(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_TRUE(o) << path;
    const float x = o->position().x;
    Camera::main()->gameObject()->SetPosition({x < 0 ? x + 6 : x - 6, 0, -10});
    engine->Frame(kDt);
    const Vec2 at = Screen(o->position().xy());
    InputFeed::PointerDown(at);
    engine->Frame(kDt);
    InputFeed::PointerUp();
    engine->Frame(kDt);
  }

  void OpenTheMenuAndTake(const std::string& option) {
    Tap("/MinigamesMenu/MenuButton");
    Run(1);
    ASSERT_TRUE(Menu()->isOptionShown);
    Tap("/MinigamesMenu/Options/" + option);
  }

  void Press(Vec2 world) {
    InputFeed::PointerDown(Screen(world));
    engine->Frame(kDt);
    InputFeed::PointerUp();
    engine->Frame(kDt);
  }

  // The open game won as a child wins it; leaves with the win pop-up up.
  void WinTheGame(const std::string& scene) {
    Run(1.2f);  // the fade-in clears
    if (scene == kBasketball) {
      for (int i = 0; i < 3; ++i) {
        Swipe({0, -3.9f}, {0, 2.4f});
        Run(BasketBallMain::kFlightSeconds + 1.6f);
      }
      Run(4.5f);
    } else if (scene == kCarParking) {
      // Driving in is the car park's own test; here the car is set down in the bay once it may drive.
      CarParkingScript* game = CarParkingScript::instance.get();
      for (int i = 0; i < 60 * 15 && !game->driving(); ++i) engine->Frame(kDt);
      const Rect bay = game->parkingWindow();
      game->car->SetPosition({bay.x + bay.w / 2, bay.y + bay.h / 2, 0});
      game->car->SetRotation(90);
      Run(5.2f + 1 + 4.8f);
    } else if (scene == kBirds) {
      // Birds brought into the cannon's line one after another, and the big red button.
      auto* game = GameConsoleScript::instance.get();
      ASSERT_TRUE(game);
      game->speed = 0;
      Press({7.4f, -1.1f});
      while (game->score() < game->maxScore) {
        Run(2.3f);
        ASSERT_FALSE(game->clouds.empty());
        game->clouds.back()->SetPosition({0, 1.6f, 0});
        Press({7.4f, -1.1f});
        Run(0.6f);
      }
      Run(4.5f);
    } else if (scene == kFishing) {
      // Each fish in turn leaps where the hook is brought.
      auto* game = Camera::main()->gameObject()->GetComponent<FishScript>();
      while (game->fill() < 1) {
        GameObject* fish = game->fishes.front().get();
        auto* swim = fish->GetComponent<FishMovement>();
        swim->StopTimer();
        swim->stopMovement = true;
        swim->isFishUp = true;
        fish->SetPosition({-1, 0, 0});
        Swipe({4.6f, 0.9f}, {-1, 0.1f});
        Run(1.2f);
      }
      Run(5.5f);
    } else {
      Camera::main()->gameObject()->GetComponent<SoccerScipt>()->goalKeeperAnimation = {"DiveLeft"};
      for (int i = 0; i < 3; ++i) {
        Swipe({0, -3.0f}, {-0.5f, -4.55f});
        Run(1.6f);
      }
      Run(6.5f);
    }
    ASSERT_TRUE(Shown("/Canvas/WinPopUp")) << "three scores in " << scene;
  }
};

struct RoundTrip {
  const char* name;
  const char* room;
  const char* game;
  const char* roomObject;  // empty: through the drop-down menu
  const char* option;
  const char* button;      // of the win pop-up
  int factor;
};

class RoomRoundTrip : public MinigameEntry, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(RoomRoundTrip, TheRewardFliesInOnce1point2SecondsAfterTheRoomOpens) {
  const RoundTrip& c = GetParam();
  ASSERT_TRUE(Open(c.room));
  const int before = Stored();
  ASSERT_GE(before, 0);
  const bool byObject = *c.roomObject != 0;
  if (byObject) {
    GameObject* o = Find(c.roomObject);
    ASSERT_TRUE(o);
    Run(0.2f);  // mid-way through its inviting bounce
    TapInTheRoom(c.roomObject);
    EXPECT_FALSE(o->GetComponent<Animator>()->enabled()) << "it stops bouncing as the room leaves";
    EXPECT_EQ(o->localScale(), (Vec3{1, 1, 1})) << "at the size it started with";
  } else {
    OpenTheMenuAndTake(c.option);
  }
  EXPECT_TRUE(Locked()) << "the room rests while it leaves";
  EXPECT_EQ(GameManager::currentSceneToReturnTo, c.room);
  EXPECT_EQ(GameManager::cameFromDropDownMenu, !byObject);
  ASSERT_TRUE(RunUntilScene("LoadingScene", 3));
  ASSERT_TRUE(RunUntilScene(c.game, 6));
  WinTheGame(c.game);
  Tap(std::string("/Canvas/WinPopUp/Panel/") + c.button);
  ASSERT_TRUE(RunUntilScene("LoadingScene", 4));
  ASSERT_TRUE(RunUntilScene(c.room, 6)) << "the game goes back to the room it was opened from";
  engine->Frame(kDt);  // the room's first frame starts it

  // The room's coins (after the hoop or the goal) and the menu (after its option) both give 20.
  const int reward = c.factor * 20;
  EXPECT_EQ(Stored(), before + reward) << "stored as the room opens, so leaving at once keeps it";
  EXPECT_FALSE(GameManager::miniGameComplete || GameManager::miniGameCompleteFromDropDownMenu || GameManager::doubleAmount);
  Run(1.2f - 3 * kDt);
  EXPECT_FALSE(Locked()) << "nothing flies before 1.2 s";
  EXPECT_EQ(Counter(), std::to_string(before));
  Run(0.2f);
  EXPECT_TRUE(Locked()) << "the payout holds the room while the coins fly";
  Run(5);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Counter(), std::to_string(before + reward));

  // Coming back to the room another time pays nothing more.
  ASSERT_TRUE(SceneManager::LoadScene(c.room));
  engine->ApplySceneChange();
  Run(5);
  EXPECT_EQ(Stored(), before + reward);
  EXPECT_EQ(Counter(), std::to_string(before + reward));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RoomRoundTrip,
    ::testing::Values(RoundTrip{"HoopThenCollect", kLounge, kBasketball, "/LoungeBasketballHoop", "", "Collect", 1},
                      RoundTrip{"GoalThenDouble", kEntrance, kSoccer, "/EntranceFootballGoal", "", "Double", 2},
                      RoundTrip{"MenuBasketballThenDouble", kEntrance, kBasketball, "", "Basketball", "Double", 2},
                      RoundTrip{"MenuSoccerThenCollect", kLounge, kSoccer, "", "Soccer", "Collect", 1},
                      RoundTrip{"GarageThenCollect", kLounge, kCarParking, "/LoungeToyGarage", "", "Collect", 1},
                      RoundTrip{"MenuCarParkingThenDouble", kEntrance, kCarParking, "", "CarParking", "Double", 2},
                      RoundTrip{"ConsoleThenCollect", kLounge, kBirds, "/LoungeGameConsole", "", "Collect", 1},
                      RoundTrip{"FishingRodThenDouble", kLounge, kFishing, "/LoungeFishingRod", "", "Double", 2},
                      RoundTrip{"MenuBirdsThenDouble", kEntrance, kBirds, "", "BirdShooter", "Double", 2},
                      RoundTrip{"MenuFishingThenCollect", kEntrance, kFishing, "", "Fishing", "Collect", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MinigameEntry, TheMenuUnrollsAndRollsUpOneOptionAtATimeWithASoundEach) {
  ASSERT_TRUE(Open(kLounge));
  DropDownMenuScript* menu = Menu();
  ASSERT_TRUE(menu);
  const float t = menu->dropDownTime;
  for (bool opening : {true, false}) {
    SCOPED_TRACE(opening ? "opening" : "closing");
    audio->ClearLog();
    const char* sound = opening ? "pop_high" : "plop";
    Tap("/MinigamesMenu/MenuButton");  // two frames of the animation pass with the tap
    EXPECT_EQ(menu->isOptionShown, opening);
    EXPECT_FALSE(Find("/MinigamesMenu/MenuButton")->GetComponent<Button>()->interactable) << "one animation at a time";
    Run(9 * t - 4 * kDt);
    EXPECT_TRUE(menu->animating()) << "nine options take nine steps";
    EXPECT_LT(audio->CountPlayed(sound), 9);
    Run(4 * kDt + 0.02f);
    EXPECT_FALSE(menu->animating());
    EXPECT_EQ(audio->CountPlayed(sound), 9);
    EXPECT_TRUE(Find("/MinigamesMenu/MenuButton")->GetComponent<Button>()->interactable);
    for (GameObject* o : Find("/MinigamesMenu/Options")->children()) {
      EXPECT_FLOAT_EQ(o->localScale().x, opening ? 1 : 0) << o->name;
      EXPECT_EQ(o->GetComponent<Button>()->interactable, opening) << o->name;
    }
  }
}

// A pop-up over the room fades every button of the menu out; afterwards the menu and every option
// it unrolls must be whole again, whether the menu was open or closed under the pop-up.
TEST_F(MinigameEntry, AfterAPopUpOverTheRoomTheMenuAndItsOptionsShowAgain) {
  ASSERT_TRUE(Open(kLounge));
  auto alpha = [&](const std::string& path) { return Find(path)->GetComponent<Image>()->color.a; };
  for (bool openUnder : {false, true}) {
    SCOPED_TRACE(openUnder ? "open under the pop-up" : "closed under the pop-up");
    if (openUnder) {
      Tap("/MinigamesMenu/MenuButton");
      Run(1);
    }
    EnableDisableItems::instance->DisableInteractiveItems();
    EXPECT_FALSE(Find("/MinigamesMenu/MenuButton")->GetComponent<Button>()->interactable);
    EnableDisableItems::instance->EnableInteractiveItems();
    if (!openUnder) {
      Tap("/MinigamesMenu/MenuButton");
      Run(1);
    }
    ASSERT_TRUE(Menu()->isOptionShown);
    EXPECT_FLOAT_EQ(alpha("/MinigamesMenu/MenuButton"), 1);
    for (GameObject* o : Find("/MinigamesMenu/Options")->children()) {
      EXPECT_FLOAT_EQ(alpha(o->Path()), 1) << o->name;
      EXPECT_TRUE(o->GetComponent<Button>()->interactable) << o->name;
    }
    Tap("/MinigamesMenu/MenuButton");
    Run(1);
  }
}

// A minigame that lives in the room as a pop-up: the press hides the room's coins and settings and
// locks it, the screen fades, the camera moves onto a copy of the pop-up with the minigame's aspect,
// the room's own sounds fall silent; the won game pays its coins once, 1.2 s later.
TEST_F(MinigameEntry, APopUpMinigameOpensOverTheRoomAndItsWinPaysOnce) {
  ASSERT_TRUE(Open(kLounge));
  Scene& scene = engine->scene();
  GameObject* popUp = scene.CreateObject("ExperimentPopUp");
  popUp->SetPosition({40, 1, 0});
  popUp->SetActive(false);
  GameObject* radio = scene.CreateObject("RoomRadio");
  auto* radioSound = radio->AddComponent<AudioSource>();
  radioSound->volume = 1;
  const float cameraX = Camera::main()->gameObject()->position().x;
  GameObject* box = scene.CreateObject("ExperimentBox");
  box->SetPosition({cameraX - 6, -1, 0});
  box->AddComponent<BoxCollider2D>()->size = {1.5f, 1.5f};
  auto* look = box->AddComponent<SpriteRenderer>();  // drawn over the room, so the press is its own
  look->sprite = Assets::GetSprite("ui/coin");
  look->sortingLayerName = GameLayers::kDrag;
  auto* entry = box->AddComponent<MinigameObjectScript>();
  entry->objectPopUp = popUp;
  entry->coinObject = Find("/CoinCanvas/CoinCounter");
  entry->settingButton = Find("/Settings/SettingsButton");
  entry->coinsToAward = 15;
  entry->tappingSound = Assets::MakeClip("experiment_tap", 0.2f);
  engine->Frame(kDt);
  const int before = Stored();
  audio->ClearLog();

  InputFeed::PointerDown(Screen(box->position().xy()));
  engine->Frame(kDt);
  EXPECT_TRUE(CameraController::stop) << "the press holds the room still";
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_FALSE(CameraController::stop);
  EXPECT_EQ(audio->CountPlayed("experiment_tap"), 1);
  EXPECT_TRUE(Locked());
  EXPECT_EQ(GameManager::minigameName, "ExperimentPopUp");
  EXPECT_EQ(GameManager::cameraPreviousPosition, (Vec3{cameraX, 0, -10}));
  EXPECT_FALSE(Shown("/CoinCanvas/CoinCounter"));
  EXPECT_FALSE(Shown("/Settings/SettingsButton"));
  Button* barButton = CharacterBarController::instance->characterPanelButton.get();
  ASSERT_TRUE(barButton);
  EXPECT_FALSE(barButton->gameObject()->GetComponent<Image>()->raycastTarget) << "the bar's panel ignores touches";

  const float fade = ScreenFader::instance ? ScreenFader::instance->FadingSpeed : ScreenFader::kDefaultFadingSpeed;
  Run(0.8f + fade - 0.1f);
  EXPECT_NEAR(Camera::main()->gameObject()->position().x, cameraX, 1e-4f) << "the camera waits for the fade";
  Run(0.2f);
  EXPECT_EQ(Camera::main()->gameObject()->position(), (Vec3{40, 1, -10}));
  EXPECT_EQ(radioSound->volume, 0) << "the room falls silent behind the pop-up";
  EXPECT_GT(SoundManager::instance->effectSource->volume, 0) << "the game's own effects still sound";
  Run(0.8f);
  int copies = 0;
  scene.Walk(true, [&](const GameObject* o) {
    if (o != popUp && o->name == "ExperimentPopUp" && o->activeInHierarchy()) ++copies;
    return true;
  });
  EXPECT_EQ(copies, 1) << "one copy of the pop-up is up, under the same name";
  EXPECT_FALSE(popUp->activeSelf()) << "the original stays put for the next time";
  EXPECT_NEAR(GameManager::defaultCameraAspect, 16.0f / 9.0f, 1e-3f);
  EXPECT_NEAR(Camera::main()->aspect(), GameManager::cameraAspect, 1e-5f);

  // The pop-up game is won and closed; the room pays.
  EnableDisableItems::instance->EnableInteractiveItems();
  GameManager::miniGameComplete = true;
  entry->GameComplete();
  EXPECT_FALSE(GameManager::miniGameComplete);
  EXPECT_EQ(Stored(), before + 15);
  entry->GameComplete();  // a second call has nothing left to pay
  Run(1.2f - 2 * kDt);
  EXPECT_FALSE(Locked());
  Run(0.2f);
  EXPECT_TRUE(Locked()) << "the coins fly in";
  Run(5);
  EXPECT_FALSE(Locked());
  EXPECT_EQ(Stored(), before + 15);
  EXPECT_EQ(Counter(), std::to_string(before + 15));
}

struct BrokenRoom {
  const char* name;
  const char* object;
  const char* component;
  const char* field;
  const char* value;  // JSON
};

class BrokenRoomEntry : public MinigameEntry, public ::testing::WithParamInterface<BrokenRoom> {};

// A room file whose menu or video button lacks a piece is refused at load, naming the file, the
// object and the field, rather than failing when the child taps it.
TEST_P(BrokenRoomEntry, IsRefusedNamingTheFileObjectAndField) {
  const BrokenRoom& c = GetParam();
  const std::string folder = Assets::Root() + "/scenes";
  std::ifstream in(folder + "/" + kLounge + ".json");
  nlohmann::json doc = nlohmann::json::parse(in);
  bool edited = false;
  for (auto& o : doc["objects"])
    if (o.value("name", "") == std::string(c.object).substr(1)) {
      o["set"]["."]["components"][c.component][c.field] = nlohmann::json::parse(c.value);
      edited = true;
    }
  ASSERT_TRUE(edited) << c.object;
  Engine();
  Scene scratch;
  auto errors = LoadSceneJson(scratch, doc.dump(), std::string(kLounge) + ".json", folder).errors;
  const std::string want = std::string(kLounge) + ".json: " + c.object + ": " + c.component + "." + c.field + ": ";
  bool named = false;
  for (auto& e : errors) named = named || e.rfind(want, 0) == 0;
  EXPECT_TRUE(named) << want << "\n" << (errors.empty() ? "no error" : errors[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, BrokenRoomEntry,
    ::testing::Values(BrokenRoom{"MenuWithTwoScenes", "/MinigamesMenu", "DropDownMenuScript", "optionScenes", "[10, 11]"},
                      BrokenRoom{"MenuWithoutItsButton", "/MinigamesMenu", "DropDownMenuScript", "minigameButton", "null"},
                      BrokenRoom{"MenuWithOneFace", "/MinigamesMenu", "DropDownMenuScript", "minigameSprite",
                                 R"(["games/menu_open"])"},
                      BrokenRoom{"VideoWithoutQuestion", "/RewardedVideo", "RewardedVideoScript", "videoAdPopUp", "null"},
                      BrokenRoom{"VideoWithoutNotice", "/RewardedVideo", "RewardedVideoScript", "NoInternetPopUp", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

// A scene folder of the shipped scenes without one minigame, which then arrives.
class MenuWithAMissingGame : public MinigameEntry {
 protected:
  fs::path folder;
  void SetUp() override {
    MinigameEntry::SetUp();
    folder = dir / "scenes";
    fs::create_directories(folder);
    for (auto& e : fs::directory_iterator(Assets::Root() + "/scenes"))
      if (e.path().filename() != std::string(kSoccer) + ".json") fs::create_symlink(e.path(), folder / e.path().filename());
    InstallSceneFolder(folder.string());
  }
};

TEST_F(MenuWithAMissingGame, AnOptionStaysInTheRoomUntilItsSceneFileExists) {
  ASSERT_TRUE(Open(kLounge));
  audio->ClearLog();
  OpenTheMenuAndTake("Soccer");
  EXPECT_EQ(audio->CountPlayed("not_yet"), 1);
  EXPECT_FALSE(Locked()) << "the child plays on";
  EXPECT_FALSE(GameManager::cameFromDropDownMenu);
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), kLounge);
  EXPECT_FLOAT_EQ(Find("/MinigamesMenu/Options/Soccer")->localScale().x, 1) << "the little shake ends at full size";

  fs::create_symlink(fs::path(Assets::Root()) / "scenes" / (std::string(kSoccer) + ".json"),
                     folder / (std::string(kSoccer) + ".json"));
  reported.clear();
  Tap("/MinigamesMenu/Options/Soccer");
  EXPECT_TRUE(Locked());
  EXPECT_EQ(reported, (std::vector<std::string>{std::string(kLounge) + " 11 pressed From Drop Down Minigame Menu"}));
  ASSERT_TRUE(RunUntilScene("LoadingScene", 3));
  EXPECT_EQ(LoadingScene::SceneNumber, 11);
  EXPECT_EQ(GameManager::sceneToReturnTo, 4);
}

TEST_F(MenuWithAMissingGame, ARoomObjectOfAMissingGameOnlySaysNotYet) {
  ASSERT_TRUE(Open(kEntrance));
  audio->ClearLog();
  TapInTheRoom("/EntranceFootballGoal");
  EXPECT_EQ(audio->CountPlayed("not_yet"), 1);
  EXPECT_EQ(audio->CountPlayed("whistle"), 0);
  EXPECT_FALSE(Locked());
  EXPECT_FALSE(CameraController::stop) << "the release gives the camera back";
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), kEntrance);
}

}  // namespace
