// The grown-up check in front of the store link, on the shipped main menu: only the right answer
// leaves the game; a wrong answer, the close button or the back key bring the child back to the
// menu as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "platform/input.h"
#include "platform/ui.h"
#include "shell/loading_scene.h"
#include "shell/parent_gate.h"
#include "tests/game/shipped_room.h"

using namespace sp;

namespace {

// Drives a grown-up question from outside, by simulated touches and keys, and checks what reaches
// the system's URL opener. Each GateCase row pairs one way of leaving the gate with whether a
// store address may follow. The fixture loads the real menu and swaps the URL opener for one that
// records into `opened`, so the test can tell an attempt to leave from none. The last test needs
// no menu: it wires a gate by hand and asks it again and again to check the questions themselves.
enum class Way { RightAnswer, WrongAnswer, CloseButton, BackKey };

struct GateCase {
  const char* name;
  Way way;
  bool opensStore;
};

class ParentGateRun : public ::testing::TestWithParam<GateCase> {
 protected:
  Engine engine;
  std::filesystem::path data;
  std::vector<std::string> opened;

  void SetUp() override {
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    System::SetNetworkReachable(false);
    PlayerPrefs::SetInt("Consent", 1);
    System::SetOpenUrlHandler([this](const std::string& url) { opened.push_back(url); });
    ASSERT_TRUE(shipped::OpenRoom(engine, "1. Main Menu Scene"));
    engine.RunSeconds(5.0f);  // splash, title and buttons have come in
  }
  // The URL handler captures this fixture, so it is cleared here, before the fixture is destroyed.
  // Reachability is set back for whichever test runs next in the process.
  void TearDown() override {
    System::SetOpenUrlHandler(nullptr);
    System::SetNetworkReachable(true);
    std::filesystem::remove_all(data);
  }
  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  // Presses the middle of the object's screen rectangle, so whatever lies on top there takes the
  // touch. The frame between down and up lets the press be seen before the release. A missing
  // object ends only this helper; the test goes on, marked as failed.
  void Tap(const std::string& path) {
    GameObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    InputFeed::PointerDown(RectTransform::ScreenRectOf(o).center());
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.RunSeconds(0.3f);
  }
  ParentGate* gate() { return Find("/ParentGateCanvas/ParentGate")->GetComponent<ParentGate>(); }
};

TEST_P(ParentGateRun, OnlyTheRightAnswerOpensTheStoreAndTheMenuComesBackAsItWas) {
  const GateCase& c = GetParam();
  // Fetched once and read again after the gate closes, which relies on the menu scene staying
  // loaded throughout.
  Button* play = Find("/MenuCanvas/PlayButton")->GetComponent<Button>();
  ASSERT_TRUE(play->interactable);

  Tap("/MenuCanvas/RateButton");
  ASSERT_TRUE(gate()->isOpen()) << "Rate must ask a grown-up first";
  EXPECT_TRUE(opened.empty()) << "the store opened before anyone answered";
  EXPECT_TRUE(Find("/ParentGateCanvas/ParentGate/GatePopUp")->activeInHierarchy());
  EXPECT_FALSE(play->interactable) << "the menu stays locked under the gate";

  // A child hammering Play under the gate goes nowhere.
  LoadingScene::SceneNumber = -1;
  Tap("/MenuCanvas/PlayButton");
  // Waits long enough for a delayed scene exit to show as a changed SceneNumber.
  engine.RunSeconds(3.0f);
  EXPECT_EQ(LoadingScene::SceneNumber, -1) << "Play under the gate started a scene exit";

  const int right = gate()->correctAnswerIndex();
  switch (c.way) {
    case Way::RightAnswer: Tap("/ParentGateCanvas/ParentGate/GatePopUp/GateCard/Answer" + std::to_string(right)); break;
    // The modulo keeps the index within the three answers and off the right one: 0 gives 1, and 2
    // wraps to 0.
    case Way::WrongAnswer: Tap("/ParentGateCanvas/ParentGate/GatePopUp/GateCard/Answer" + std::to_string((right + 1) % 3)); break;
    case Way::CloseButton: Tap("/ParentGateCanvas/ParentGate/GatePopUp/GateCard/Close"); break;
    case Way::BackKey:
      InputFeed::KeyDown(Key::Back);
      engine.Frame(1.0f / 60);
      engine.RunSeconds(0.3f);
      EXPECT_FALSE(Find("/QuitCanvas/ExitPopUp/ExitPopBg")->activeInHierarchy()) << "closing the gate must not also ask to quit";
      break;
  }
  EXPECT_FALSE(gate()->isOpen());
  EXPECT_FALSE(Find("/ParentGateCanvas/ParentGate/GatePopUp")->activeInHierarchy());
  EXPECT_TRUE(play->interactable) << "the menu is given back";
  // Comparing the whole list also fails if one answer opens the store twice.
  if (c.opensStore) EXPECT_EQ(opened, std::vector<std::string>{"market://details?id=com.schoolplay.game"});
  else EXPECT_TRUE(opened.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryWayOut, ParentGateRun,
                         ::testing::Values(GateCase{"RightAnswer", Way::RightAnswer, true},
                                           GateCase{"WrongAnswer", Way::WrongAnswer, false},
                                           GateCase{"CloseButton", Way::CloseButton, false},
                                           GateCase{"BackKey", Way::BackKey, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The answers a grown-up sees: three different numbers, exactly one of them the sum asked for.
TEST(ParentGateQuestion, HasOneRightAnswerAmongDistinctNumbers) {
  shipped::PrepareGame();
  Engine engine;
  auto* o = engine.scene().CreateObject("Gate");
  auto* card = engine.scene().CreateObject("Card", o);
  auto* gate = o->AddComponent<ParentGate>();
  gate->popUp = card;
  auto* q = engine.scene().CreateObject("Q", card)->AddComponent<Text>();
  gate->questionText = q;
  // Button and text are appended together, so one index means the same answer in both lists.
  for (int i = 0; i < 3; ++i) {
    auto* b = engine.scene().CreateObject("A" + std::to_string(i), card);
    gate->answerButtons.push_back(b->AddComponent<Button>());
    gate->answerTexts.push_back(engine.scene().CreateObject("N", b)->AddComponent<Text>());
  }
  engine.Frame(1.0f / 60);
  for (int round = 0; round < 200; ++round) {
    gate->Ask([] {});
    ASSERT_TRUE(gate->isOpen());
    int a = 0, b = 0;
    // Both numbers must be read: "what is 14 + 7?" gives a = 14 and b = 7, so the right answer
    // must read "21".
    ASSERT_EQ(std::sscanf(q->text.c_str(), "Grown-ups: what is %d + %d?", &a, &b), 2) << q->text;
    // Equal texts collapse in the set: 21, 21 and 19 would leave two entries.
    std::set<std::string> shown;
    for (auto& t : gate->answerTexts) shown.insert(t->text);
    EXPECT_EQ(shown.size(), 3u) << "two answers read the same";
    EXPECT_EQ(gate->answerTexts[static_cast<size_t>(gate->correctAnswerIndex())]->text, std::to_string(a + b));
    EXPECT_GE(a, 10) << "a sum a small child could do in their head";
    // Closes the gate so that the next round's isOpen check proves that Ask opened it.
    gate->Close();
  }
}

}  // namespace
