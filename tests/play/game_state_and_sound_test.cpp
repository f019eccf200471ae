// Program-wide state and the scene's sound manager.
#include "tests/play/room_fixture.h"

using namespace sp;

class GameStateTest : public RoomFixture {};

TEST_F(GameStateTest, AdsDecisionComesEveryMaxSceneCounterPlusOneCalls) {
  auto* gm = scene().CreateObject("GM")->AddComponent<GameManager>();
  Open();
  ASSERT_EQ(GameManager::instance.get(), gm);
  // With a maximum of 2, the third call is the one that sets showAds, and it leaves sceneCounter
  // at 0 for the next round.
  GameManager::maxSceneCounter = 2;
  std::vector<bool> decided;
  for (int i = 0; i < 3; ++i) {
    // showAds is cleared before the call, so each entry in decided records what that one call did
    // and not a flag left over from the call before.
    GameManager::showAds = false;
    gm->ShowAdsOnScene();
    decided.push_back(GameManager::showAds);
  }
  EXPECT_EQ(decided, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(GameManager::sceneCounter, 0);
}

TEST_F(GameStateTest, OfflineClearsADueAdvert) {
  auto* gm = scene().CreateObject("GM")->AddComponent<GameManager>();
  Open();
  System::SetNetworkReachable(false);
  GameManager::showAds = true;
  gm->ShowAdsOnScene();
  EXPECT_FALSE(GameManager::showAds);
  // Reachability is set through a static call, not on an object of this test, so it is put back
  // here by hand.
  System::SetNetworkReachable(true);
}

TEST_F(GameStateTest, EffectsOverlapAndTheLoopIsReplacedThenSilenced) {
  Open();
  auto* pop = Assets::MakeClip("pop", 0.3f);
  auto* thud = Assets::MakeClip("thud", 0.3f);
  sound->PlayEffect(pop);
  sound->PlayEffect(thud);
  EXPECT_EQ(audio->CountPlayed("pop"), 1);
  EXPECT_EQ(audio->CountPlayed("thud"), 1);
  EXPECT_TRUE(sound->effectSource->isPlaying());

  auto* hum = Assets::MakeClip("hum", 1.0f);
  auto* box = Assets::MakeClip("musicbox", 1.0f);
  sound->PlayLoop(hum);
  sound->PlayLoop(box);
  EXPECT_EQ(sound->loopSource->clip, box);
  EXPECT_TRUE(sound->loopSource->isPlaying());
  // Three seconds is three times the length of the 1.0 s clip, so a source that played it once
  // would have stopped by now.
  Seconds(3);
  EXPECT_TRUE(sound->loopSource->isPlaying()) << "loops outlast their clip";
  sound->StopLoop();
  EXPECT_FALSE(sound->loopSource->isPlaying());
  EXPECT_EQ(sound->loopSource->clip, nullptr);
  sound->ChangeVolume(0.25f);
  EXPECT_FLOAT_EQ(sound->effectSource->volume, 0.25f);
  EXPECT_FLOAT_EQ(sound->loopSource->volume, 0.25f);
}
