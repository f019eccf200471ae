// The real program, headless: from the Study Room's minigames menu to the blackboard, a letter
// picked and rubbed dark with the chalk, the win pop-up, and back in the room with the reward.
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/sqlite_reader.h"

namespace {

constexpr const char* kStudy = "3. Study Room Scene";

std::string At(double t, const std::string& what) { return std::to_string(t) + " " + what + "\n"; }

bool ActiveInDump(const nlohmann::json& dump, const std::string& path) {
  for (auto& o : dump["objects"])
    if (o["path"] == path) return o["activeInHierarchy"].get<bool>();
  return false;
}

TEST(StudyToBlackboard, ALetterRubbedDarkFromTheMenuPaysTheRoomOnce) {
  GameRunner g;
  // The menu button, then the blackboard once the options have unrolled.
  std::string script = "0.8 tap 1654 92\n1.5 tap 1654 685\n";
  // The board opens about 6.2 s in; its instruction text is gone 6 s later. The 4:3 view puts a
  // world point (x, y) at (960 + 100 x, 540 - 100 y): the block A at (-5.52, 4.54), the chalk
  // on its tray at (5.0, -3.25), and the letter's middle, under the chalk's tip, at (0, -0.3).
  const double pick = 13.5;
  script += At(pick, "tap 408 86");
  script += At(pick + 1.0, "down 1460 865");
  double t = pick + 1.1;
  for (int i = 0; i < 140; ++i, t += 1.0 / 60) script += At(t, "move " + std::to_string(i % 2 ? 1016 : 992) + " 526");
  script += At(t, "up");
  const double popUp = t + 8.5;
  script += At(popUp, "dump " + g.Path("won.json"));
  script += At(popUp + 0.1, "tap 669 719");  // collect
  script += At(popUp + 6.5, "dump " + g.Path("back.json"));
  script += At(popUp + 11, "quit");
  g.WriteFile("play.txt", script);
  GameRun r = g.Run(std::string("--scene '") + kStudy + "' --offline --script " + g.Path("play.txt") + " --frames " +
                    std::to_string(static_cast<int>((popUp + 20) * 60)));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto won = g.ReadJson("won.json");
  ASSERT_EQ(won["scene"], "14. Blackboard Scene") << r.output;
  EXPECT_TRUE(ActiveInDump(won, "/Canvas/WinPopUp")) << "the letter was traced";
  EXPECT_EQ(g.ReadJson("back.json")["scene"], kStudy) << "the board goes back to the room it came from";
  Sqlite sql;
  std::string err;
  auto rows = sql.Query(g.Path("prefs.db"), "SELECT value FROM prefs WHERE key = 'CurrentCoinAmount'", err);
  EXPECT_EQ(err, "");
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(std::stoi(rows[0][0]), 120) << "100 to start with and the menu's reward, once";
}

}  // namespace
