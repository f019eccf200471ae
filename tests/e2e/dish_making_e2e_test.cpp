// The real program, headless: the dish-making game opened straight from the command line, a pizza
// chosen, topped, baked and collected by a script, and the game leaves through the loading screen
// for the room selection (there is no room behind it); and the same pizza cooked from the playing
// lounge's minigames menu, doubled, and paid in the lounge once.
#include <sstream>
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/sqlite_reader.h"

namespace {

// Screen points of the 1920x1080 reference: the pizza's card is in the middle; the trays stand at x 360 and 1560, four
// rows apiece; the pizza's ingredients lie on them in recipe order, left column first.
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
  GameRun r = g.Run("--scene '15. Dish Making Scene' --offline --script " + g.Path("pizza.txt") +
                    " --frames 3000 --dump " + g.Path("end.json"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(g.ReadJson("leaving.json")["scene"], "15. Dish Making Scene") << "the child sees the fade before leaving";
  EXPECT_EQ(g.ReadJson("end.json")["scene"], "Selection Scene") << r.output;
  EXPECT_GT(std::filesystem::file_size(g.Path("won.png")), 10000u);
}

// The script's times moved on by `offset` seconds.
std::string Shifted(const std::string& script, double offset) {
  std::istringstream in(script);
  std::string line, out;
  while (std::getline(in, line)) {
    const size_t space = line.find(' ');
    out += std::to_string(std::stod(line.substr(0, space)) + offset) + line.substr(space) + "\n";
  }
  return out;
}

TEST(DishMakingRun, APizzaCookedFromTheLoungeMenuAndDoubledIsPaidInTheLoungeOnce) {
  GameRunner g;
  // The menu button, then the pizza once the nine options have unrolled; the kitchen opens about
  // 6.2 s in, after the room's fade and the loading screen.
  std::string script = "0.8 tap 1654 92\n1.5 tap 1654 774\n" + Shifted(kPizzaScript, 6.5);
  script += "47.5 dump " + g.Path("won.json") + "\n";
  script += "47.6 tap 1130 719\n";  // the double button, right of the two
  script += "54.0 dump " + g.Path("back.json") + "\n";
  script += "58.0 dump " + g.Path("settled.json") + "\n";
  script += "58.1 quit\n";
  g.WriteFile("cook.txt", script);
  GameRun r = g.Run("--scene '5. Playing Lounge Scene' --offline --script " + g.Path("cook.txt") + " --frames 3600");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto won = g.ReadJson("won.json");
  ASSERT_EQ(won["scene"], "15. Dish Making Scene") << r.output;
  bool popUp = false;
  for (auto& o : won["objects"]) popUp |= o["path"] == "/Canvas/WinPopUp" && o["activeInHierarchy"].get<bool>();
  EXPECT_TRUE(popUp) << "the baked pizza won";
  EXPECT_EQ(g.ReadJson("back.json")["scene"], "5. Playing Lounge Scene") << r.output;
  EXPECT_EQ(g.ReadJson("settled.json")["scene"], "5. Playing Lounge Scene");
  Sqlite sql;
  std::string err;
  auto rows = sql.Query(g.Path("prefs.db"), "SELECT value FROM prefs WHERE key = 'CurrentCoinAmount'", err);
  ASSERT_EQ(err, "");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(std::stoi(rows[0][0]), 140) << "100 to start with and the menu's reward of 20, doubled, once";
}

}  // namespace
