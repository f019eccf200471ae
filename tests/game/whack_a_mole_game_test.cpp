// Whack-a-mole as a child plays it: moles bonked for points, bombs that cost one (never below
// nothing), the clock that runs out once, and a won game that pays its coins back in the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "minigames/whack_a_mole/hammer_hit.h"
#include "minigames/whack_a_mole/hammer_hitting_detected.h"
#include "minigames/whack_a_mole/hole_data.h"
#include "minigames/whack_a_mole/wack_mole.h"
#include "platform/analytics.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/random.h"
#include "play/game_manager.h"
#include "shell/loading_scene.h"
#include "tests/game/game_from_a_room.h"

using namespace sp;

namespace {

// The name also begins the analytics texts, so the clock test counts "16. WhackAMoleScene Failed".
constexpr const char* kScene = "16. WhackAMoleScene";
// Keeps the texts of the analytics events the game reports.
class RecordedAnalytics : public AnalyticsService {
 public:
  // Shared, so a test that stops early leaves nothing dangling behind the service.
  std::shared_ptr<std::vector<std::string>> values;
  explicit RecordedAnalytics(std::shared_ptr<std::vector<std::string>> v) : values(std::move(v)) {}
  bool initializeOnStartup() const override { return true; }
  // Only the parameter values are kept, in the order they arrive. Event and parameter names are
  // dropped, so tests search by text alone.
  void CustomEvent(const std::string&, const std::map<std::string, std::string>& parameters) override {
    for (auto& [name, value] : parameters) values->push_back(value);
  }
  void Flush() override {}
};

// The instruction text: fades in, stays, fades out.
constexpr float kIntro = 0.5f + 5 + 0.5f;

// Game time moves only when a test steps frames of kDt, through Run or by hand, so all waits here
// are in game seconds.
class WhackAMole : public ball_game::GameFromARoom {
 protected:
  // Null until a game has set its instance, so code that runs while the scene is still being
  // opened must check it first.
  WackMole* Game() const { return WackMole::instance.get(); }

  // Opens the game and returns on the first frame of play, so that tests can time the clock and
  // the moles from there. The seed is set before the scene loads, to make the order of risers
  // repeat from run to run.
  void OpenAndPlay() {
    Random::Seed(7);
    ASSERT_TRUE(Open(kScene));
    EXPECT_FALSE(Game()->gamePlay()) << "nothing rises while the instructions show";
    for (float t = 0; t < kIntro && !Game()->gamePlay(); t += kDt) engine->Frame(kDt);
    ASSERT_TRUE(Game()->gamePlay());
  }

  // The item that can be tapped now, if any.
  GameObject* UpItem() const {
    // Holes are searched in order and the first match wins, so with several items up only one is
    // reported. A struck item has its collider switched off and is passed over, even while it is
    // still visible.
    for (auto& h : Game()->holes)
      for (GameObject* item : h->children()) {
        auto* c = item->GetComponent<Collider2D>();
        if (c && c->isActiveAndEnabled() && item->GetComponent<HammerHittingDetected>()) return item;
      }
    return nullptr;
  }

  // Frames until an item with the tag ("danger" for any of grenade, bomb and mine) is up, while
  // others come and go; null after `seconds`.
  GameObject* WaitForUp(const std::string& tag, float seconds = 60) {
    // The check comes before the frame, so an item that is already up is returned with no time
    // lost. An item with another tag is left alone until it goes down by itself.
    for (float t = 0; t < seconds; t += kDt) {
      GameObject* item = UpItem();
      if (item && (item->tag == tag || (tag == "danger" && item->tag != "mole"))) return item;
      engine->Frame(kDt);
    }
    return nullptr;
  }

  void TapWorld(Vec3 at) {
    // Press and release each get a frame of their own, so the game sees both. A tap therefore
    // costs two frames, which count towards any timing around it.
    InputFeed::PointerDown(Screen(at.xy()));
    engine->Frame(kDt);
    InputFeed::PointerUp();
    engine->Frame(kDt);
  }
  // A tap on the middle of the item's body, then the strike plays out.
  void Bonk(GameObject* item, float strike = 0.6f) {
    // The item's own point lies below its middle, hence the 0.8 upwards.
    TapWorld(item->position() + Vec3(0, 0.8f, 0));
    Run(strike);
  }
  std::string Score() const { return Label("/Canvas/Score"); }
  std::string Clock() const { return Label("/Canvas/Clock"); }
};

TEST_F(WhackAMole, AMoleIsAPointADangerCostsOneAndTheScoreNeverGoesBelowNothing) {
  OpenAndPlay();
  EXPECT_EQ(Clock(), "02:00");
  EXPECT_EQ(Score(), "00/15");
  // Just over one step, so exactly one second has left the clock.
  Run(Game()->timerSpeed + 0.1f);
  EXPECT_EQ(Clock(), "01:59") << "the first clock step comes a step after play begins";
  EXPECT_FALSE(Shown("/Intro Demo")) << "the mole that showed how to play has gone with the instructions";
  struct Case {
    int scoreBefore;
    const char* tag;
    const char* label;
  };
  // The score is raised by hand between strikes; only the strike itself is under test.
  for (const Case& c : {Case{0, "danger", "00/15"}, Case{0, "mole", "01/15"}, Case{1, "danger", "00/15"},
                        Case{10, "danger", "09/15"}, Case{12, "danger", "11/15"}, Case{9, "mole", "10/15"}}) {
    // Subtracting to nothing and then adding up gives each case its start, whatever the last one
    // left: for 10 the loops end at 10, and the danger brings it to "09/15". The case that starts
    // at 0 with a danger holds the lower limit.
    SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.scoreBefore));
    while (Game()->score() > 0) Game()->SubtractScore();
    while (Game()->score() < c.scoreBefore) Game()->AddScore();
    GameObject* item = WaitForUp(c.tag);
    ASSERT_TRUE(item);
    Bonk(item);
    EXPECT_EQ(Score(), c.label);
    EXPECT_FALSE(item->GetComponent<Collider2D>()->enabled()) << "struck once, it cannot be struck again";
    if (std::string(c.tag) == "mole") {
      EXPECT_TRUE(item->activeSelf()) << "a bonked mole stays, dazed, until it has sunk";
      // The dazed picture belongs to the hole, so the expected sprite is read from the hole this
      // mole sits in.
      EXPECT_EQ(item->GetComponent<SpriteRenderer>()->sprite, WackMole::HoleOf(item)->damagedMole);
      EXPECT_TRUE(item->GetChild(0)->activeSelf()) << "its stars circle";
    } else {
      EXPECT_FALSE(item->activeSelf()) << "a struck danger is gone in its blast";
      // The item's real tag picks the blast, since "danger" is only this test's word for the three
      // kinds. Whatever is neither grenade nor bomb is taken for a mine.
      const std::string blast = item->tag == "grenade" ? "/Blasts/Grenade Blast"
                                : item->tag == "bomb"  ? "/Blasts/Bomb Blast"
                                                       : "/Blasts/Mine Blast";
      EXPECT_TRUE(Find(blast)->GetComponent<ParticleSystem>()->IsAlive()) << blast;
      EXPECT_EQ(Find(blast)->position().xy(), item->position().xy()) << "the blast goes off where the item was";
    }
    // An empty name means that the hammer has no target. It must be cleared after each strike, or
    // the next tap could not be told from the last.
    EXPECT_EQ(Game()->objectName, "") << "the hammer is back at rest";
    EXPECT_EQ(Find("/Hammer")->position().xy(), Find("/Hammer Rest")->position().xy());
    Run(1.5f);
  }
}

TEST_F(WhackAMole, TappingAgainAndAgainStillLandsTheStrike) {
  OpenAndPlay();
  GameObject* mole = WaitForUp("mole");
  ASSERT_TRUE(mole);
  for (int i = 0; i < 6; ++i) {
    TapWorld(mole->position() + Vec3(0, 0.8f, 0));
    Run(0.05f);
  }
  Run(0.4f);
  // Six taps on one mole must give one point: neither none, from a swing that keeps restarting,
  // nor six.
  EXPECT_EQ(Score(), "01/15") << "the swing was not started over by every tap";
}

TEST_F(WhackAMole, AStrikeThatLandsWhileTheItemSinksCountsNothing) {
  OpenAndPlay();
  GameObject* mole = WaitForUp("mole");
  ASSERT_TRUE(mole);
  Run(0.95f);  // the mole goes down at 1 s, before the head arrives
  // The collider is still on at this moment, so the coming tap is accepted and the test is about
  // the late landing, not a refused tap.
  ASSERT_TRUE(mole->GetComponent<Collider2D>()->enabled());
  // Only 0.1 s, to look while the hammer is on its way. With the 0.95 s before, the mole has
  // passed its 1 s and is sinking.
  Bonk(mole, 0.1f);
  EXPECT_EQ(Game()->objectName, mole->name) << "the hammer was sent";
  Run(0.6f);
  EXPECT_EQ(Score(), "00/15");
  EXPECT_NE(mole->GetChild(0)->activeSelf(), true) << "no stars for a mole that was not hit";
  EXPECT_EQ(Game()->objectName, "");
  // Tapped again while it sinks, it no longer calls the hammer.
  TapWorld(mole->position() + Vec3(0, 0.4f, 0));
  EXPECT_EQ(Game()->objectName, "");
  Run(2);
  EXPECT_FLOAT_EQ(mole->localScale().y, 0) << "it sank as usual";
}

TEST_F(WhackAMole, WhenTheClockRunsOutTheGameIsLostOnceAndLaterPointsCannotWin) {
  auto texts = std::make_shared<std::vector<std::string>>();
  // Put in place before the scene opens, so that no event of the game is missed.
  SetAnalytics(std::make_unique<RecordedAnalytics>(texts));
  const std::vector<std::string>& reported = *texts;
  OpenAndPlay();
  std::vector<std::string> seen{Clock()};
  // At half a clock step per round no label can be skipped, and only changes are stored. The 260
  // rounds make 130 steps, enough for the 120 that are needed with some to spare.
  for (int step = 0; step < 260 && !Shown("/Canvas/LosePopUp"); ++step) {
    Run(Game()->timerSpeed / 2);
    if (seen.back() != Clock()) seen.push_back(Clock());
  }
  ASSERT_TRUE(Shown("/Canvas/LosePopUp"));
  EXPECT_EQ(seen.back(), "00:00");
  EXPECT_NE(std::find(seen.begin(), seen.end(), "00:10"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "00:09"), seen.end());
  EXPECT_EQ(seen.size(), 121u) << "02:00, then 120 steps down to 00:00";
  EXPECT_NE(std::find(seen.begin(), seen.end(), "01:00"), seen.end());
  EXPECT_NE(std::find(seen.begin(), seen.end(), "00:59"), seen.end());
  EXPECT_TRUE(Game()->gameFailed());
  EXPECT_FALSE(Game()->gamePlay());
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  Run(10);
  EXPECT_EQ(Clock(), "00:00") << "the clock stopped";
  EXPECT_EQ(UpItem(), nullptr) << "nothing rises or can be tapped";
  while (Game()->score() < 15) Game()->AddScore();
  // Time for a win to show itself if the points added after the end still counted.
  Run(6);
  EXPECT_FALSE(Shown("/Canvas/WinPopUp"));
  EXPECT_FALSE(GameManager::miniGameComplete);
  // Counted after the late points, so this also covers a second report caused by them.
  EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(kScene) + " Failed"), 1);
  EXPECT_EQ(std::count(reported.begin(), reported.end(), std::string(kScene) + " Completed"), 0);
  GameManager::sceneToReturnTo = 3;
  Tap("/Canvas/LosePopUp/Panel/Leave");
  Run(3);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 3);
  EXPECT_FALSE(GameManager::sceneRepeated) << "only a retry is a repeat";
  // Takes the recorder out again, so that later tests do not report into it.
  SetAnalytics(nullptr);
}

TEST_F(WhackAMole, ALostGameRetriedFromTheLosePopUpIsMarkedRepeatedAndStartsAfresh) {
  OpenAndPlay();
  // Long enough for all 120 clock steps, which leaves the lose pop-up open.
  Run(125);
  ASSERT_TRUE(Shown("/Canvas/LosePopUp"));
  ASSERT_FALSE(GameManager::sceneRepeated);
  Tap("/Canvas/LosePopUp/Panel/Play Again");
  EXPECT_TRUE(GameManager::sceneRepeated);
  Run(3);
  ASSERT_EQ(SceneManager::activeSceneName(), kScene) << "opened again directly, not through the loading screen";
  EXPECT_EQ(Score(), "00/15");
  EXPECT_EQ(Clock(), "02:00");
  EXPECT_FALSE(Shown("/Canvas/LosePopUp"));
  EXPECT_TRUE(GameManager::sceneRepeated) << "the fresh game can tell it is a retry";
}

class WhackAMoleWin : public WhackAMole, public ::testing::WithParamInterface<ball_game::RewardCase> {};

TEST_P(WhackAMoleWin, FifteenMolesWinAndTheBedroomPaysTheReward) {
  // The value from before the game is kept for CollectInTheBedroom, which needs it to judge the
  // reward.
  const int before = OpenFromTheBedroom(GetParam(), "WhackAMole", 15);
  ASSERT_EQ(SceneManager::activeSceneName(), kScene);
  // This test does not go through OpenAndPlay, so it sets the seed itself.
  Random::Seed(7);
  // The instance is tested before it is used, because the game may not have set it yet. The limit
  // of 600 frames ends the wait if play never begins.
  for (int f = 0; f < 600 && !(Game() && Game()->gamePlay()); ++f) engine->Frame(kDt);
  ASSERT_TRUE(Game()->gamePlay());
  // The loop follows the score and not a count of fifteen strikes, so a strike that lands too late
  // only costs one more mole. Dangers are never tapped, so no point is lost.
  while (Game()->score() < 15) {
    GameObject* mole = WaitForUp("mole", 30);
    ASSERT_TRUE(mole) << "at " << Score();
    Bonk(mole);
  }
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  EXPECT_FALSE(GameManager::miniGameComplete || GameManager::miniGameCompleteFromDropDownMenu)
      << "the flags wait for the winning strike to be seen";
  Run(1.2f);
  EXPECT_FALSE(GameManager::cameFromDropDownMenu);
  Run(4.5f);
  EXPECT_NE(Label("/Canvas/Cheer"), "");
  CollectInTheBedroom(GetParam(), before);
}

INSTANTIATE_TEST_SUITE_P(Rewards, WhackAMoleWin, ball_game::kRewardCases, ball_game::RewardCaseName);

TEST_F(WhackAMole, TheBackButtonPutsTheHammerAwayAndRaisesNothingMore) {
  GameManager::sceneToReturnTo = 3;
  OpenAndPlay();
  // Leaving is tried with a mole up, the case in which something is left to clear away.
  ASSERT_TRUE(WaitForUp("mole"));
  Tap("/Canvas/BackButton");
  EXPECT_FALSE(Shown("/Hammer"));
  Run(1.5f);
  EXPECT_EQ(UpItem(), nullptr);
  EXPECT_TRUE(Game()->alreadyInScene().size() <= 1u);
  // Together with the wait above this makes 3 s, the time the other tests also give the way to the
  // loading screen.
  Run(1.5f);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, 3);
}

// One way to break the scene: the field of WackMole to replace and the JSON text to put there.
// Strings need their own quotes inside the text, and the name becomes the end of the test's name.
struct BrokenCase {
  const char* name;
  const char* field;
  const char* value;  // JSON
};

class WhackAMoleBrokenScene : public WhackAMole, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(WhackAMoleBrokenScene, IsRefusedWithTheFileObjectAndField) {
  EXPECT_TRUE(RefusedNaming(kScene, "WackMole", GetParam().field, GetParam().value));
}

// Each case breaks a single field, so the refusal can be tied to it. "/Hammer Rest" and
// "/Field/Hole1" are meant to be found: what is wrong is the missing strike and the repetition,
// not the path.
INSTANTIATE_TEST_SUITE_P(
    Pieces, WhackAMoleBrokenScene,
    ::testing::Values(BrokenCase{"NoHoles", "holes", "[]"},
                      BrokenCase{"AHoleTwice", "holes", R"(["/Field/Hole1", "/Field/Hole1"])"},
                      BrokenCase{"HammerWithoutItsStrike", "hammer", R"("/Hammer Rest")"},
                      BrokenCase{"HalfAPoint", "maxScore", "7.5"},
                      BrokenCase{"NoLosePopUp", "lostGame", "null"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
