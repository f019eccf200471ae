// The frame every minigame stands on: clock, revival offer, lives, completion and the pop-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/frame/minigame_audio_script.h"
#include "platform/audio.h"
#include "play/game_manager.h"
#include "tests/minigames/frame_fixture.h"

using namespace sp;
using frame_test::FrameFixture;

namespace {

struct ClockCase {
  const char* name;
  int maxMinute;
  const char* prefix;
  // Label after the first step, then after each further step given by its number.
  std::vector<std::pair<int, std::string>> readings;
  // Label steps from the full time to zero, one for each second on the clock: 60 for one minute,
  // 120 for two.
  int stepsToTimeUp;
};

class FrameClock : public FrameFixture, public ::testing::WithParamInterface<ClockCase> {};

// The index in seen equals the step number: entry 0 is the label set by CallTimer, entry 1 the one
// after InitiateTimer, which takes the first step at once, and the loop adds the rest. With one
// minute and the prefix "0" that gives 01:00, 00:59 and so on to 00:00 at entry 60. The loop runs
// three steps beyond the end to show that neither the label nor the time-out goes on.
TEST_P(FrameClock, ReadsMinutesAndTwoDigitSecondsDownToTheTimeOut) {
  const ClockCase& c = GetParam();
  BuildGame();
  game->maxMinute = c.maxMinute;
  game->timerPrefix = c.prefix;
  // A clock step takes a quarter of a second here, which is why each Frame(0.25f) below moves the
  // label by one.
  game->timerSpeed = 0.25f;
  Frame();
  game->CallTimer();
  std::vector<std::string> seen{MinigameFrame::Label(game->timer.get())};
  game->InitiateTimer(false);
  seen.push_back(MinigameFrame::Label(game->timer.get()));
  for (int step = 2; step <= c.stepsToTimeUp + 3; ++step) {
    Frame(0.25f);
    seen.push_back(MinigameFrame::Label(game->timer.get()));
  }
  EXPECT_EQ(seen[0], std::string(c.prefix) + std::to_string(c.maxMinute) + ":00");
  for (auto& [step, label] : c.readings) EXPECT_EQ(seen.at(static_cast<size_t>(step)), label) << "step " << step;
  EXPECT_EQ(game->timeUps, 1) << "the time-out runs once";
  EXPECT_EQ(seen.back(), std::string(c.prefix) + "0:00") << "no label follows 00:00";
}

INSTANTIATE_TEST_SUITE_P(
    Clocks, FrameClock,
    ::testing::Values(ClockCase{"OneMinute", 1, "0", {{1, "00:59"}, {50, "00:10"}, {51, "00:09"}, {60, "00:00"}}, 60},
                      ClockCase{"TwoMinutes", 2, "", {{1, "1:59"}, {60, "1:00"}, {61, "0:59"}, {120, "0:00"}}, 120}),
    [](const auto& info) { return std::string(info.param.name); });

// A count of 5 gives six labels, since the starting number is read before any time has passed and
// 0 is shown as well. The buttons must be gone and the pop-up up by the time 0 is read.
TEST_F(FrameFixture, RevivalOfferCountsDownThenShowsTheLosePopUp) {
  BuildGame();
  game->maxCount = 5;
  Frame();
  LoseAllLives();
  std::vector<std::string> seen{OfferLabel()};
  EXPECT_TRUE(Shown(game->videoAdButton) && Shown(game->skipButton));
  for (int i = 0; i < 5; ++i) {
    Seconds(1.0f);
    seen.push_back(OfferLabel());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
  EXPECT_FALSE(Shown(game->videoAdButton));
  EXPECT_FALSE(Shown(game->skipButton));
  EXPECT_TRUE(Shown(game->losePopUp));
  // The pop-up opens at zero scale and takes presses only once grown, so it gets another second
  // before its button is looked at.
  Seconds(1.0f);
  EXPECT_FALSE(PopUpButton(game->losePopUp, 0)->interactable == false) << "the grown pop-up takes presses";
}

// After 2.05 seconds the count has gone from 5 to 3. The four paused seconds must not count; after
// the resume, 0.5 seconds leave the 3 in place and 0.5 + 0.55 = 1.05 seconds bring the 2.
TEST_F(FrameFixture, PausedRevivalOfferGoesOnFromWhereItStopped) {
  BuildGame();
  game->maxCount = 5;
  Frame();
  LoseAllLives();
  Seconds(2.05f);
  ASSERT_EQ(OfferLabel(), "3");
  game->StopVideoButton();
  Seconds(4.0f);
  EXPECT_EQ(OfferLabel(), "3") << "paused while the child reads a message";
  game->ResumeVideoButton();
  Seconds(0.5f);
  EXPECT_EQ(OfferLabel(), "3");
  Seconds(0.55f);
  EXPECT_EQ(OfferLabel(), "2") << "one second after the resume, not a fresh start";
  EXPECT_FALSE(Shown(game->losePopUp));
}

TEST_F(FrameFixture, SkipEndsTheOfferAtOnce) {
  BuildGame();
  Frame();
  LoseAllLives();
  game->SkipButtonPressed();
  EXPECT_EQ(OfferLabel(), "0");
  EXPECT_FALSE(Shown(game->videoAdButton) || Shown(game->skipButton));
  EXPECT_TRUE(Shown(game->losePopUp));
  // Long enough for a countdown that was still running to change the label.
  Seconds(10);
  EXPECT_EQ(OfferLabel(), "0") << "no countdown goes on behind the pop-up";
}

TEST_F(FrameFixture, RegainHealthBringsBackEveryLifeInTheStartingOrder) {
  BuildGame();
  Frame();
  // A copy taken before any loss, so that the restored list can be compared object by object and
  // in order.
  const std::vector<Ref<GameObject>> start = game->lifes;
  EXPECT_EQ(game->LoseLife(), 2);
  EXPECT_FALSE(start[0]->activeSelf()) << "the first life goes first";
  LoseAllLives();
  Seconds(2);
  game->RegainHealth();
  EXPECT_EQ(game->lifes, start);
  for (auto& l : start) EXPECT_TRUE(l->activeSelf());
  EXPECT_EQ(OfferLabel(), "0");
  EXPECT_FALSE(Shown(game->skipButton));
  EXPECT_EQ(game->revivals, 1);
  // If the countdown had outlived the revival, it would run out in this time and open the lose
  // pop-up over a game that goes on.
  Seconds(10);
  EXPECT_FALSE(Shown(game->losePopUp)) << "the offer's countdown ended with the revival";
}

struct FlagCase {
  const char* name;
  bool fromMenu;
  bool complete, completeFromMenu;
};

class FrameFlags : public FrameFixture, public ::testing::WithParamInterface<FlagCase> {};

// Exactly one of the two completion flags is raised, chosen by cameFromDropDownMenu. That mark is
// used up by the call, so the next completion does not inherit it. The call is static, which is
// why no game is built.
TEST_P(FrameFlags, CompletionIsRaisedForTheWayTheGameWasOpened) {
  GameManager::cameFromDropDownMenu = GetParam().fromMenu;
  MinigameFrame::RaiseCompletionFlags();
  EXPECT_EQ(GameManager::miniGameComplete, GetParam().complete);
  EXPECT_EQ(GameManager::miniGameCompleteFromDropDownMenu, GetParam().completeFromMenu);
  EXPECT_FALSE(GameManager::cameFromDropDownMenu);
}

INSTANTIATE_TEST_SUITE_P(Ways, FrameFlags,
                         ::testing::Values(FlagCase{"FromARoom", false, true, false},
                                           FlagCase{"FromTheMenu", true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct WinButtonCase {
  const char* name;
  int button;  // in the win pop-up: collect, double, retry
  // Collect starts from true and Double from false, so a button that left the flag alone would
  // fail. Retry has to keep the value it finds.
  bool doubleBefore, doubleAfter;
  const char* opens;
};

class FrameWinPopUp : public FrameFixture, public ::testing::WithParamInterface<WinButtonCase> {};

TEST_P(FrameWinPopUp, ButtonsSetTheRewardAndLeave) {
  const WinButtonCase& c = GetParam();
  BuildGame();
  GameManager::sceneToReturnTo = 3;
  GameManager::doubleAmount = c.doubleBefore;
  Frame();
  game->cheerTextToShow = {"Hooray!"};
  game->RunCheerSequence();
  EXPECT_EQ(MinigameFrame::Label(game->cheerText.get()), "Hooray!") << "a single cheer is always the one";
  Seconds(3.9f);
  EXPECT_FALSE(Shown(game->winPopUp)) << "the cheer fades in, stays and fades out first";
  Seconds(0.2f);
  ASSERT_TRUE(Shown(game->winPopUp));
  EXPECT_FALSE(PopUpButton(game->winPopUp, 0)->interactable) << "presses wait for the pop-up to grow";
  Seconds(0.5f);
  sp::Button* b = PopUpButton(game->winPopUp, c.button);
  ASSERT_TRUE(b->interactable);
  // Indexed by the button's place in the pop-up. The two reward buttons share one operation and
  // differ only in its argument: true collects, false doubles.
  const char* ops[] = {"WinPopUpButtonPressed(true)", "WinPopUpButtonPressed(false)", "RetryButtonPressed"};
  game->CallOperation(ops[c.button]);
  EXPECT_FALSE(Shown(game->winPopUp));
  EXPECT_FALSE(b->interactable);
  EXPECT_EQ(GameManager::doubleAmount, c.doubleAfter);
  Seconds(1.5f);
  EXPECT_TRUE(built.empty()) << "the child sees the last moment before the fade";
  Seconds(1.2f);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0], c.opens);
}

INSTANTIATE_TEST_SUITE_P(Buttons, FrameWinPopUp,
                         ::testing::Values(WinButtonCase{"Collect", 0, true, false, "LoadingScene"},
                                           WinButtonCase{"Double", 1, false, true, "LoadingScene"},
                                           WinButtonCase{"Retry", 2, true, true, "Tiny Game"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrameFixture, GoingBackLeadsToTheRoomOrToTheSelectionWhenNoRoomOpenedTheGame) {
  // Room 0 stands for a game that no room opened. Restart gives each round a fresh start, so the
  // scenes built in the first do not count in the second.
  for (int room : {3, 0}) {
    Restart();
    BuildGame();
    GameManager::sceneToReturnTo = room;
    Frame();
    game->CallOperation("BackButtonPressed");
    EXPECT_EQ(game->stops, 1);
    EXPECT_FALSE(game->backButton->GetComponent<sp::Button>()->interactable);
    Seconds(3);
    // Both ways pass through LoadingScene, so the list of built scenes cannot tell them apart; the
    // number handed to the loading scene does.
    EXPECT_EQ(LoadingScene::SceneNumber, room == 0 ? 17 : 3);
    EXPECT_EQ(built, std::vector<std::string>{"LoadingScene"});
  }
}

TEST_F(FrameFixture, BackKeyDoesWhatTheBackButtonDoesWhileItIsUp) {
  for (bool buttonUp : {true, false}) {
    Restart();
    BuildGame();
    GameManager::sceneToReturnTo = 3;
    Frame();
    game->backButton->SetActive(buttonUp);
    // The key is fed before the frame because the game looks for it in Update. With the back
    // button hidden the same key must neither stop play nor open a scene.
    InputFeed::KeyDown(Key::Back);
    Frame();
    EXPECT_EQ(game->stops, buttonUp ? 1 : 0);
    Seconds(3);
    EXPECT_EQ(built, buttonUp ? std::vector<std::string>{"LoadingScene"} : std::vector<std::string>{})
        << "a hidden back button means the game is not to be left now";
  }
}

TEST_F(FrameFixture, LosePopUpRetriesOrGoesBack) {
  for (bool retry : {true, false}) {
    Restart();
    BuildGame();
    GameManager::sceneToReturnTo = 3;
    Frame();
    LoseAllLives();
    game->SkipButtonPressed();
    Seconds(1);
    game->CallOperation(retry ? "PopUpButtonPressed(true)" : "PopUpButtonPressed(false)");
    // Whichever button was pressed, both are switched off, so a second press cannot start another
    // way out while the first is under way.
    EXPECT_FALSE(PopUpButton(game->losePopUp, 0)->interactable);
    EXPECT_FALSE(PopUpButton(game->losePopUp, 1)->interactable);
    Seconds(3);
    EXPECT_EQ(built, std::vector<std::string>{retry ? "Tiny Game" : "LoadingScene"});
  }
}

// With its own scene not to be opened, the game would otherwise stay behind a dark screen. The
// fader's direction of -1 is the one that clears it.
TEST_F(FrameFixture, ARetryThatCannotOpenTheSceneClearsTheScreenAgain) {
  BuildGame();
  files.erase("Tiny Game");
  Frame();
  game->RetryButtonPressed();
  Seconds(3);
  EXPECT_TRUE(built.empty());
  ASSERT_TRUE(ScreenFader::instance);
  EXPECT_EQ(ScreenFader::instance->FadingDirection, -1);
}

TEST_F(FrameFixture, InstructionTextFadesInHoldsAndFadesOutBeforePlay) {
  BuildGame();
  game->text->GetComponent<sp::Text>()->color.a = 0;
  Frame();
  game->FadeOutText();
  Seconds(0.6f);
  EXPECT_FLOAT_EQ(game->text->GetComponent<sp::Text>()->color.a, 1);
  Seconds(5);
  EXPECT_EQ(game->instructionsDone, 0);
  Seconds(0.6f);
  EXPECT_EQ(game->instructionsDone, 1);
  EXPECT_FLOAT_EQ(game->text->GetComponent<sp::Text>()->color.a, 0);
}

}  // namespace

namespace {

struct SoundCase {
  const char* name;
  bool music, sound;
};

class FrameSound : public FrameFixture, public ::testing::WithParamInterface<SoundCase> {};

// Four kinds of source are told apart: the scene's tagged music, which plays or not but keeps its
// volume; the room music, left alone; and a visible and a hidden effect, both silenced through
// their volume. The music's 0.7 differs from both 0 and 1, so a volume overwritten by either would
// show.
TEST_P(FrameSound, TheScenesMusicAndEffectsFollowTheSettings) {
  GameManager::musicState = GetParam().music;
  GameManager::soundState = GetParam().sound;
  // Static because the audio source keeps only a pointer to the clip.
  static const AudioClip tune{"tune", 8, ""};
  auto* music = scene().CreateObject("Music");
  music->tag = "BackgroundMusic";
  auto* musicSource = music->AddComponent<AudioSource>();
  musicSource->clip = &tune;
  musicSource->loop = true;
  musicSource->volume = 0.7f;
  auto* roomMusic = scene().CreateObject("BGMusic")->AddComponent<AudioSource>();
  auto* effects = scene().CreateObject("Effects")->AddComponent<AudioSource>();
  auto* hidden = scene().CreateObject("Hidden");
  auto* hiddenSource = hidden->AddComponent<AudioSource>();
  // Hidden before the first frame, so the script has to reach inactive objects as well.
  hidden->SetActive(false);
  scene().CreateObject("Audio")->AddComponent<MinigameAudioScript>()->backgroundMusic = musicSource;
  Frame();
  EXPECT_EQ(musicSource->isPlaying(), GetParam().music);
  EXPECT_FLOAT_EQ(musicSource->volume, 0.7f) << "the tune keeps its own level";
  EXPECT_FLOAT_EQ(roomMusic->volume, 1) << "the room music is the loading screen's to set";
  EXPECT_FLOAT_EQ(effects->volume, GetParam().sound ? 1 : 0);
  EXPECT_FLOAT_EQ(hiddenSource->volume, GetParam().sound ? 1 : 0) << "sources shown later follow too";
}

INSTANTIATE_TEST_SUITE_P(Settings, FrameSound,
                         ::testing::Values(SoundCase{"AllOn", true, true}, SoundCase{"MusicOff", false, true},
                                           SoundCase{"EffectsOff", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
