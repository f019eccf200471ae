// The shipped main menu on a child's very first start: the privacy card comes up over a clear
// screen, not under the fade-in frozen half way when the card stops the game's clock.
#include <gtest/gtest.h>

#include "platform/time.h"
#include "shell/screen_fader.h"
#include "tests/game/shipped_room.h"

using namespace sp;

TEST(MainMenuFirstStart, ThePrivacyCardIsDrawnOverAClearScreen) {
  shipped::PrepareGame();
  auto data = shipped::FreshDataFolder();
  System::SetNetworkReachable(false);
  Engine engine;
  ASSERT_TRUE(shipped::OpenRoom(engine, "1. Main Menu Scene"));
  GameObject* card = engine.scene().FindPath("/PrivacyCanvas/PrivacyPopUp");
  ASSERT_NE(card, nullptr);
  for (int i = 0; i < 600 && !card->activeInHierarchy(); ++i) engine.Frame(1.0f / 60);
  ASSERT_TRUE(card->activeInHierarchy()) << "a first start asks the grown-up";
  EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits for the answer";
  ASSERT_TRUE(ScreenFader::instance);
  EXPECT_EQ(ScreenFader::instance->a, 0.0f) << "the fade-in is frozen over the card";
  engine.RunSeconds(2.0f);
  EXPECT_EQ(ScreenFader::instance->a, 0.0f);
  Time::SetTimeScale(1);
  System::SetNetworkReachable(true);
  std::filesystem::remove_all(data);
}
