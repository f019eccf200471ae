// The real program, headless: from the playing lounge into the bird shooter (by the toy console on
// the floor) and into fishing (by the minigames menu), won with a child's taps and drags, and back in
// the lounge with the reward in the stored balance once.
#include <cstdio>
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/sqlite_reader.h"

namespace {

constexpr const char* kLounge = "5. Playing Lounge Scene";

std::string At(double t, const std::string& what) {
  char when[32];
  std::snprintf(when, sizeof when, "%.2f ", t);
  return when + what + "\n";
}

bool ActiveInDump(const nlohmann::json& dump, const std::string& path) {
  for (auto& o : dump["objects"])
    if (o["path"] == path) return o["activeInHierarchy"].get<bool>();
  return false;
}

int StoredCoins(const GameRunner& g) {
  Sqlite sql;
  std::string err;
  auto rows = sql.Query(g.Path("prefs.db"), "SELECT value FROM prefs WHERE key = 'CurrentCoinAmount'", err);
  EXPECT_EQ(err, "");
  return rows.empty() ? -1 : std::stoi(rows[0][0]);
}

// Four flings along the top of the wall, clear of the hoop and the toy rod that a press would
// open, to the lounge's right wall; then a tap on the toy console on the floor. In the
// game (open about 6.2 s after the tap) the big red button, pressed every 0.6 s, shoots the birds
// that cross the cannon's line.
std::string ShootFromTheConsole(double until) {
  std::string s;
  for (double t : {0.8, 1.5, 2.2, 2.9}) s += At(t, "drag 1200 200 100 200 0.3");
  s += At(3.7, "tap 570 970");
  for (double t = 10; t < until; t += 0.6) s += At(t, "tap 1700 650");
  return s;
}

// The menu button, then the fishing option once the nine have unrolled; in the pond the hook is
// swept from the rod's grip out over the water, one spot after another, until fish are caught.
std::string FishFromTheMenu(double until) {
  std::string s = At(0.8, "tap 1654 92") + At(1.5, "tap 1654 591");
  const int spots[][2] = {{810, 440}, {1110, 740}, {710, 840}, {1260, 890}, {1010, 360},
                          {660, 540}, {1210, 440}, {960, 640}, {860, 890}, {1410, 740}};
  int k = 0;
  for (double t = 8; t < until; t += 1.6, ++k)
    s += At(t, "drag 1420 450 " + std::to_string(spots[k % 10][0]) + " " + std::to_string(spots[k % 10][1]) + " 1.2");
  return s;
}

struct FromTheLounge {
  const char* name;
  std::string (*play)(double until);
  double playUntil;       // the game is won by then
  const char* game;
  const char* winButton;  // a tap on the win pop-up
  int coins;              // the balance back in the lounge: 100 to start with, plus the reward
};

class LoungeToBirdsAndFish : public ::testing::TestWithParam<FromTheLounge> {};

TEST_P(LoungeToBirdsAndFish, WonGameComesBackToTheLoungeWithTheRewardOnce) {
  const FromTheLounge& c = GetParam();
  GameRunner g;
  std::string script = c.play(c.playUntil);
  const double popUp = c.playUntil + 1;
  script += At(popUp, "dump " + g.Path("won.json"));
  script += At(popUp + 0.1, c.winButton);
  script += At(popUp + 6.5, "dump " + g.Path("back.json"));
  script += At(popUp + 11, "dump " + g.Path("settled.json"));
  script += At(popUp + 11.1, "quit");
  g.WriteFile("play.txt", script);
  GameRun r = g.Run(std::string("--scene '") + kLounge + "' --offline --seed 3 --script " + g.Path("play.txt") +
                    " --frames " + std::to_string(static_cast<int>((popUp + 20) * 60)));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto won = g.ReadJson("won.json");
  ASSERT_EQ(won["scene"], c.game) << r.output;
  EXPECT_TRUE(ActiveInDump(won, "/Canvas/WinPopUp")) << "the game is won";
  EXPECT_EQ(g.ReadJson("back.json")["scene"], kLounge) << "the game goes back to the room it came from";
  EXPECT_EQ(g.ReadJson("settled.json")["scene"], kLounge);
  EXPECT_EQ(StoredCoins(g), c.coins);
}

INSTANTIATE_TEST_SUITE_P(Ways, LoungeToBirdsAndFish,
                         ::testing::Values(FromTheLounge{"ConsoleAndCollect", ShootFromTheConsole, 45,
                                                         "17. Bird Shooting Scene", "tap 669 719", 120},
                                           FromTheLounge{"MenuFishingAndDouble", FishFromTheMenu, 110,
                                                         "13. Fishing Scene", "tap 960 719", 140}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
