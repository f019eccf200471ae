// The real program, headless: the dish-making game opened straight from the command line, a pizza
// chosen, topped, baked and collected by a script, and the game leaves through the loading screen
// for the room selection (there is no room behind it).
#include <string>

#include "tests/e2e/game_run.h"

namespace {

// Screen points of the 1920x1080 reference: the pizza's card is in the middle; the trays stand at x 360 and 1560, four rows apiece;
// the pizza's ingredients lie on them in recipe order, left column first.
constexpr const char* kPizzaScript = R"(6.5 tap 960 510
14.0 tap 360 130
14.5 tap 360 400
15.0 tap 360 670
15.5 tap 360 940
16.0 tap 1560 130
16.5 tap 1560 400
17.0 tap 1560 670
17.5 tap 1560 940
19.0 tap 1185 663
20.0 drag 617 700 1185 662 0.5
21.5 tap 1185 849
22.5 tap 1335 484
35.0 tap 1185 663
)";

TEST(DishMakingRun, AScriptedPizzaIsBakedCollectedAndTheGameLeavesForTheRoomSelection) {
  GameRunner g;
  std::string script = kPizzaScript;
  script += "41.0 screenshot " + g.Path("won.png") + "\n";
  script += "41.1 tap 790 719\n";  // the collect button, left of the two
  script += "42.0 dump " + g.Path("leaving.json") + "\n";
  g.WriteFile("pizza.txt", script);
  GameRun r = g.Run("--scene '15. Dish Making Scene' --offline --script " + g.Path("pizza.txt") + " --frames 3000 --dump " +
                    g.Path("end.json"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(g.ReadJson("leaving.json")["scene"], "15. Dish Making Scene") << "the child sees the fade before leaving";
  EXPECT_EQ(g.ReadJson("end.json")["scene"], "Selection Scene") << r.output;
  EXPECT_GT(std::filesystem::file_size(g.Path("won.png")), 10000u);
}

}  // namespace
