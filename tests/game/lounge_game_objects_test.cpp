// The lounge's dart board and toy molehill lead into their games: a tap on either leaves the room
// through the loading screen for the game, with the lounge kept as the way back.
#include <gtest/gtest.h>

#include <string>

#include "platform/camera.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

struct ObjectCase {
  const char* name;
  const char* path;
  int scene;
  float cameraX;  // where the child has panned to see it
};

class LoungeGameObject : public ball_game::BallGame, public ::testing::WithParamInterface<ObjectCase> {};

TEST_P(LoungeGameObject, ATapOpensItsGame) {
  constexpr int kLounge = 4;
  ASSERT_TRUE(Open("5. Playing Lounge Scene"));
  GameObject* object = Find(GetParam().path);
  ASSERT_TRUE(object);
  // The video button drifts about the top of the screen and takes the taps it lies under.
  if (GameObject* video = Find("/RewardedVideo")) video->SetActive(false);
  GameObject* cam = Camera::main()->gameObject();
  cam->SetPosition({GetParam().cameraX, cam->position().y, cam->position().z});
  engine->Frame(kDt);
  InputFeed::PointerDown(Screen(object->position().xy()));
  engine->Frame(kDt);
  InputFeed::PointerUp();
  for (int f = 0; f < 300 && SceneManager::activeSceneName() != "LoadingScene"; ++f) engine->Frame(kDt);
  ASSERT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, GetParam().scene);
  EXPECT_EQ(GameManager::sceneToReturnTo, kLounge);
  EXPECT_FALSE(GameManager::cameFromDropDownMenu) << "a room object's win is paid as a room object's";
  Run(5);
  EXPECT_EQ(SceneManager::activeSceneName(), std::string(LoadingScene::SceneName(GetParam().scene)));
}

INSTANTIATE_TEST_SUITE_P(Objects, LoungeGameObject,
                         ::testing::Values(ObjectCase{"DartBoard", "/LoungeDartBoard", 8, 8.6f},
                                           ObjectCase{"MoleToy", "/LoungeMoleToy", 15, 14.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
