// The real program, headless: a ball game (or darts) opened straight from the command line is won
// by a script, the win pop-up's collect button is tapped, and the game leaves through the loading
// screen for the room selection (there is no room behind it).
#include <string>

#include "tests/e2e/game_run.h"

namespace {

struct BallGameRun {
  const char* name;
  const char* scene;
  const char* throwLine;  // one shot that scores, as a script event after its time
  float shotEvery;        // seconds between shots
  float popUpAt;          // by now the win pop-up has grown
  int shots = 3;
  const char* extra = "";  // more options, such as a seed for a game that wanders at random
};

class BallGamesRun : public ::testing::TestWithParam<BallGameRun> {};

TEST_P(BallGamesRun, AScriptedWinCollectsAndLeavesForTheRoomSelection) {
  const BallGameRun& c = GetParam();
  GameRunner g;
  std::string script;
  for (int shot = 0; shot < c.shots; ++shot) script += std::to_string(1.0f + shot * c.shotEvery) + " " + c.throwLine + "\n";
  // The collect button is the left one of the win pop-up.
  script += std::to_string(c.popUpAt) + " screenshot " + g.Path("won.png") + "\n";
  script += std::to_string(c.popUpAt + 0.1f) + " tap 669 719\n";
  script += std::to_string(c.popUpAt + 1.0f) + " dump " + g.Path("leaving.json") + "\n";
  g.WriteFile("win.txt", script);
  const int frames = static_cast<int>((c.popUpAt + 8) * 60);
  GameRun r = g.Run(std::string("--scene '") + c.scene + "' --offline " + c.extra + " --script " + g.Path("win.txt") + " --frames " +
                    std::to_string(frames) + " --dump " + g.Path("end.json"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(g.ReadJson("leaving.json")["scene"], c.scene) << "the child sees the fade before leaving";
  EXPECT_EQ(g.ReadJson("end.json")["scene"], "Selection Scene") << r.output;
  EXPECT_GT(std::filesystem::file_size(g.Path("won.png")), 10000u);
}

INSTANTIATE_TEST_SUITE_P(
    Games, BallGamesRun,
    ::testing::Values(BallGameRun{"Basketball", "11. BasketBall Scene", "drag 960 950 960 300 0.15", 4, 16},
                      // Low through the middle: every dive of the keeper leaves it open.
                      BallGameRun{"Soccer", "12. Soccer Scene", "drag 960 840 960 976 0.2", 3, 16},
                      // Five presses of the throw button: with three lives, two misses still win.
                      BallGameRun{"Darts", "9. DartGame", "tap 1690 865", 1.5f, 9.5f, 5, "--seed 5"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
