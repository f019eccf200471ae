// The alphabet blackboard as a child plays it: pick a letter block, take the chalk, rub the letter.
#include <gtest/gtest.h>

#include "minigames/blackboard/alphabet_script.h"
#include "minigames/blackboard/black_board_script.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render.h"
#include "play/game_manager.h"
#include "tests/game/ball_game.h"

namespace {

using namespace sp;

constexpr const char* kScene = AlphabetScript::kScene;
// Where the chalk's writing tip sits from the point the finger holds.
const Vec2 kTipOffset{-0.44f, -0.44f};

class Blackboard : public ball_game::BallGame {
 protected:
  AlphabetScript* Game() const { return Camera::main()->gameObject()->GetComponent<AlphabetScript>(); }
  GameObject* Chalk() const { return Find("/chalk"); }
  BlackBoardScript* Strokes() const { return Chalk()->GetComponent<BlackBoardScript>(); }
  float Alpha(const char* letter) const {
    return Find(std::string("/BigLetters/Big") + letter)->GetComponent<SpriteRenderer>()->color.a;
  }

  // Opens the board and waits out the instruction text.
  void OpenBoard() {
    ASSERT_TRUE(Open(kScene));
    Run(6);
    ASSERT_FALSE(Game()->stop) << "the instruction text should be gone";
  }
  void TapWorld(Vec2 world) {
    InputFeed::PointerDown(Screen(world));
    engine->Frame(kDt);
    InputFeed::PointerUp();
    engine->Frame(kDt);
  }
  void ChooseLetter(const char* letter) {
    TapWorld(Find(std::string("/Letters/") + letter)->position().xy());
    Run(0.8f);  // the chalk rises
  }
  // Takes the chalk and rubs its tip to and fro around a point, one small step a frame.
  void Rub(Vec2 tipAt, int steps, bool release = true) {
    InputFeed::PointerDown(Screen(Chalk()->position().xy()));
    engine->Frame(kDt);
    const Vec2 hold = tipAt - kTipOffset;
    for (int i = 0; i < steps; ++i) {
      InputFeed::PointerMove(Screen({hold.x + ((i % 2) ? 0.12f : -0.12f), hold.y + 0.002f * i}));
      engine->Frame(kDt);
    }
    if (release) {
      InputFeed::PointerUp();
      engine->Frame(kDt);
    }
  }
  size_t StrokePoints() const { return Strokes()->pointsDrawn(); }
};

TEST_F(Blackboard, ALetterRubbedDarkWinsOnceAndLeavesItsStrokes) {
  GameManager::cameFromDropDownMenu = true;
  OpenBoard();
  ChooseLetter("S");
  EXPECT_TRUE(Shown("/BigLetters/BigS"));
  EXPECT_NEAR(Chalk()->position().y, AlphabetScript::kChalkRestY, 1e-3);
  const Vec3 rest = Chalk()->position();
  const Vec2 onLetter = Find("/BigLetters/BigS")->position().xy();

  // Every second step of movement over the letter darkens it by a hundredth: 101 steps leave it
  // short of dark, and letting go puts the chalk back where it was taken, the darkness kept.
  Rub(onLetter, 101);
  EXPECT_LT(Alpha("S"), 1.0f);
  EXPECT_NEAR(Alpha("S"), 1.0f, 0.011f);
  EXPECT_FALSE(Game()->gameComplete);
  EXPECT_EQ(Chalk()->position(), rest);
  EXPECT_FALSE(Shown("/RubHint"));
  EXPECT_GT(StrokePoints(), 20u) << "the chalk wrote on the board";

  // Picked up again, the darkness goes on from there: two more steps finish it.
  Rub(onLetter, 2, /*release=*/false);
  EXPECT_TRUE(Game()->gameComplete);
  EXPECT_TRUE(GameManager::miniGameCompleteFromDropDownMenu);
  InputFeed::PointerUp();
  engine->Frame(kDt);

  // Further rubbing and taps do nothing, and the completion is raised once only (a second time
  // would set the room's flag too).
  const int strokes = Strokes()->strokeCount();
  Rub(onLetter, 40);
  TapWorld(Find("/Letters/A")->position().xy());
  EXPECT_FALSE(GameManager::miniGameComplete);
  EXPECT_FALSE(GameManager::cameFromDropDownMenu);
  EXPECT_EQ(Strokes()->strokeCount(), strokes);
  Run(6);
  EXPECT_TRUE(Shown("/Canvas/WinPopUp"));
  EXPECT_FALSE(Shown("/BigLetters/BigS"));
  EXPECT_FALSE(Find("/Room")->GetComponent<SpritePaint>()->strokes().empty()) << "strokes stay until the scene is left";
  EXPECT_LT(Chalk()->position().y, -5.4f) << "the chalk went away below the board";
}

TEST_F(Blackboard, StrokesAwayFromTheLetterDoNotDarkenIt) {
  OpenBoard();
  ChooseLetter("I");
  const Vec2 letter = Find("/BigLetters/BigI")->position().xy();
  Rub({letter.x - 4.5f, letter.y}, 200);
  EXPECT_FLOAT_EQ(Alpha("I"), AlphabetScript::kFaintAlpha);
  EXPECT_GT(StrokePoints(), 20u) << "the chalk still writes where it rubs";
  EXPECT_FALSE(Game()->gameComplete);
}

TEST_F(Blackboard, AnotherLetterMayBePickedWhileTheChalkRests) {
  OpenBoard();
  ChooseLetter("B");
  const Vec2 onLetter = Find("/BigLetters/BigB")->position().xy();
  Rub(onLetter, 60);
  ASSERT_GT(Alpha("B"), AlphabetScript::kFaintAlpha);

  ChooseLetter("O");
  EXPECT_FALSE(Shown("/BigLetters/BigB"));
  EXPECT_TRUE(Shown("/BigLetters/BigO"));
  EXPECT_FLOAT_EQ(Alpha("B"), AlphabetScript::kFaintAlpha) << "the letter left behind starts afresh";
  EXPECT_NEAR(Chalk()->position().y, AlphabetScript::kChalkRestY, 1e-3) << "the chalk stays on its tray";

  // Only the letter on the board darkens, and it takes its own full rubbing.
  Rub(onLetter, 101);
  EXPECT_FALSE(Game()->gameComplete);
  Rub(onLetter, 2);
  EXPECT_TRUE(Game()->gameComplete);
  EXPECT_TRUE(GameManager::miniGameComplete);
}

TEST_F(Blackboard, TheChalkWaitsForALetterAndTheBoardsCornerDoesNotCount) {
  OpenBoard();
  // The chalk waits below the board until a letter is picked.
  EXPECT_LT(Chalk()->position().y, -5.4f);
  TapWorld({0, 0});
  EXPECT_FALSE(Shown("/RubHint"));
  ChooseLetter("Z");
  Rub({6, 2}, 10);  // far from the letter, on the board's corner
  EXPECT_FLOAT_EQ(Alpha("Z"), AlphabetScript::kFaintAlpha);
}

// A long rub: only its newest few points stay a line of their own, the rest is painted onto the
// board, and nothing the chalk wrote goes missing or changes look at a seam.
TEST_F(Blackboard, ALongRubIsPaintedOntoTheBoardPieceByPiece) {
  OpenBoard();
  ChooseLetter("W");
  // Beside the letter, which would otherwise be won and take the chalk away.
  const Vec2 letter = Find("/BigLetters/BigW")->position().xy();
  SpritePaint* board = Find("/Room")->GetComponent<SpritePaint>();
  ASSERT_NE(board, nullptr);
  Rub({letter.x - 4.5f, letter.y}, 300, /*release=*/false);
  ASSERT_FALSE(Game()->gameComplete);
  ASSERT_EQ(Strokes()->strokeCount(), 1) << "one stroke, the tip never left the board";
  const LineRenderer* live = Strokes()->lineRenderer.get();
  ASSERT_NE(live, nullptr);
  EXPECT_LE(live->points.size(), BlackBoardScript::kLivePoints);
  const auto& pieces = board->strokes();
  ASSERT_GT(pieces.size(), 10u);

  // Each piece starts where the one before it ended.
  size_t held = live->points.size();
  for (const auto& p : pieces) held += p.points.size();
  EXPECT_EQ(held - pieces.size(), Strokes()->pointsDrawn()) << "every point once, the seams shared";

  const LineRenderer* look = Find("/Stroke")->GetComponent<LineRenderer>();
  const float lightest = std::min(look->startColor.a, look->endColor.a), darkest = std::max(look->startColor.a, look->endColor.a);
  float least = 1, most = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    for (const Color& c : {pieces[i].startColor, pieces[i].endColor}) {
      EXPECT_GE(c.a, lightest - 1e-4f);
      EXPECT_LE(c.a, darkest + 1e-4f);
      least = std::min(least, c.a);
      most = std::max(most, c.a);
    }
    const Color next = i + 1 < pieces.size() ? pieces[i + 1].startColor : live->startColor;
    const float nextWidth = i + 1 < pieces.size() ? pieces[i + 1].startWidth : live->startWidth;
    EXPECT_NEAR(pieces[i].endColor.a, next.a, 1e-4f) << "seam after piece " << i;
    EXPECT_NEAR(pieces[i].endWidth, nextWidth, 1e-4f) << "seam after piece " << i;
  }
  EXPECT_GT(most - least, 0.5f * (darkest - lightest)) << "the chalk presses harder and lighter along a long stroke";

  // Let go: the last piece joins the board and no line is left to draw.
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_EQ(Strokes()->lineRenderer.get(), nullptr);
  size_t painted = 0;
  for (const auto& p : board->strokes()) painted += p.points.size();
  EXPECT_EQ(painted - (board->strokes().size() - 1), Strokes()->pointsDrawn());
}

TEST_F(Blackboard, ABoardWithoutAPictureToPaintOntoIsRefused) {
  for (const char* onto : {"\"/Board\"", "null"})
    EXPECT_TRUE(RefusedNaming(kScene, "BlackBoardScript", "paintOnto", onto, "chalk")) << onto;
}

struct BrokenCase {
  const char* field;
  const char* value;
  const char* named;  // what the error names, when it is not the field itself
};

class BlackboardBrokenScene : public Blackboard, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BlackboardBrokenScene, IsRefusedWithTheFileObjectAndField) {
  const BrokenCase& c = GetParam();
  if (!c.named) {
    EXPECT_TRUE(RefusedNaming(kScene, "AlphabetScript", c.field, c.value));
    return;
  }
  auto errors = LoadEdited(kScene, "AlphabetScript", c.field, nlohmann::json::parse(c.value));
  const std::string want = std::string(kScene) + ".json: /Main Camera: AlphabetScript." + c.named + ": ";
  bool named = false;
  for (auto& e : errors) named |= e.rfind(want, 0) == 0;
  EXPECT_TRUE(named) << (errors.empty() ? "no error" : errors[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, BlackboardBrokenScene,
    ::testing::Values(BrokenCase{"chalk", "\"/Room\"", nullptr}, BrokenCase{"chalk", "null", nullptr},
                      BrokenCase{"winPopUp", "\"/Room\"", nullptr},
                      BrokenCase{"letters", R"([{"small": "/Letters/A", "big": "/Room", "sound": "letter_a"}])",
                                 "letters[0].big"},
                      BrokenCase{"letters", R"([{"small": "/Room", "big": "/BigLetters/BigA", "sound": "letter_a"}])",
                                 "letters[0].small"}),
    [](const auto& info) { return std::string(info.param.field) + std::to_string(info.index); });

}  // namespace
