// A scene change as the components of the new scene see it: while they wake, the scene that is
// being built is already the active one, so a piece that keys its state by its scene's name (a
// room claiming the reward of a game it sent the child to) finds its own name; a build that fails
// leaves the name of the scene that stays.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace sp {
namespace {

class NameAtAwake : public Component {
 public:
  SP_COMPONENT(NameAtAwake)
  static inline std::string seen;
  void Awake() override { seen = SceneManager::activeSceneName(); }
};

TEST(SceneChange, WhatWakesInTheNewSceneSeesItsNameAndAFailedBuildKeepsTheOldOne) {
  SetLogEcho(false);
  Engine engine;
  SceneManager::SetBuilder([](Scene& scene, const std::string& name) {
    if (name == "Broken Room") return false;
    scene.CreateObject("Piece")->AddComponent<NameAtAwake>();
    return true;
  });
  SceneManager::SetCanLoad([](const std::string&) { return true; });
  ASSERT_TRUE(SceneManager::LoadScene("Kitchen"));
  engine.ApplySceneChange();
  EXPECT_EQ(NameAtAwake::seen, "Kitchen");
  ASSERT_TRUE(SceneManager::LoadScene("Canteen"));
  engine.ApplySceneChange();
  EXPECT_EQ(NameAtAwake::seen, "Canteen") << "not the scene it came from";
  EXPECT_EQ(SceneManager::activeSceneName(), "Canteen");
  ASSERT_TRUE(SceneManager::LoadScene("Broken Room"));
  engine.ApplySceneChange();
  EXPECT_EQ(SceneManager::activeSceneName(), "Canteen");
  SceneManager::SetBuilder(nullptr);
  SceneManager::SetCanLoad(nullptr);
  SetLogEcho(true);
}

}  // namespace
}  // namespace sp
