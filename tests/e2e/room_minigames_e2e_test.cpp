// The real program, headless: from the playing lounge into a ball game (by the hoop on the wall or
// by the minigames menu), three scores, the win pop-up, and back in the lounge with the reward in
// the stored balance once; and a ball game whose revival advert cannot come (offline, or failing
// to show) shows its notice, carries on to the lose pop-up and ends without hanging.
#include <string>

#include "tests/e2e/game_run.h"
#include "tests/e2e/sqlite_reader.h"

namespace {

constexpr const char* kLounge = "5. Playing Lounge Scene";

std::string At(double t, const std::string& what) { return std::to_string(t) + " " + what + "\n"; }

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

struct FromTheLounge {
  const char* name;
  const char* enter;      // script lines at 1.5 s that leave the lounge
  const char* game;
  const char* shot;       // one score
  double shotEvery;
  const char* winButton;  // a tap on the win pop-up
  int coins;              // the balance back in the lounge: 100 to start with, plus the reward
};

class LoungeToBallGame : public ::testing::TestWithParam<FromTheLounge> {};

TEST_P(LoungeToBallGame, WonGameComesBackToTheLoungeWithTheRewardOnce) {
  const FromTheLounge& c = GetParam();
  GameRunner g;
  std::string script = c.enter;
  // The game opens about 6.2 s in, after the room's fade and the loading screen.
  for (int shot = 0; shot < 3; ++shot) script += At(8.0 + shot * c.shotEvery, c.shot);
  const double popUp = 8.0 + 2 * c.shotEvery + 8;
  script += At(popUp, "dump " + g.Path("won.json"));
  script += At(popUp + 0.1, c.winButton);
  // Back in the lounge about 6 s later; the coins fly in 1.2 s after it opens.
  script += At(popUp + 6.5, "dump " + g.Path("back.json"));
  script += At(popUp + 8.0, "screenshot " + g.Path("paying.png"));
  script += At(popUp + 11, "dump " + g.Path("settled.json"));
  script += At(popUp + 11.1, "quit");
  g.WriteFile("play.txt", script);
  GameRun r = g.Run(std::string("--scene '") + kLounge + "' --offline --script " + g.Path("play.txt") + " --frames " +
                    std::to_string(static_cast<int>((popUp + 20) * 60)));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto won = g.ReadJson("won.json");
  ASSERT_EQ(won["scene"], c.game) << r.output;
  EXPECT_TRUE(ActiveInDump(won, "/Canvas/WinPopUp")) << "three scores win";
  EXPECT_EQ(g.ReadJson("back.json")["scene"], kLounge) << "the game goes back to the room it came from";
  EXPECT_EQ(g.ReadJson("settled.json")["scene"], kLounge);
  EXPECT_EQ(StoredCoins(g), c.coins);
  EXPECT_GT(std::filesystem::file_size(g.Path("paying.png")), 10000u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LoungeToBallGame,
    ::testing::Values(
        // The hoop's right edge, clear of the video button that drifts about the middle.
        FromTheLounge{"HoopAndCollect", "1.5 tap 1510 300\n", "11. BasketBall Scene", "drag 960 950 960 300 0.15", 4,
                      "tap 669 719", 120},
        // The menu button, then the soccer option once the nine have unrolled.
        FromTheLounge{"MenuSoccerAndDouble", "0.8 tap 1654 92\n1.5 tap 1654 497\n", "12. Soccer Scene",
                      "drag 960 840 960 976 0.2", 3, "tap 960 719", 140}),
    [](const auto& info) { return std::string(info.param.name); });

struct NoAdvert {
  const char* name;
  const char* flags;
  const char* notice;
};

class RevivalWithoutAdvert : public ::testing::TestWithParam<NoAdvert> {};

TEST_P(RevivalWithoutAdvert, TheNoticeShowsAndTheGameEndsInTheLosePopUp) {
  const NoAdvert& c = GetParam();
  GameRunner g;
  std::string script;
  // Three balls far to the right of the hoop.
  for (int shot = 0; shot < 3; ++shot) script += At(1.0 + shot * 4, "drag 960 950 1510 300 0.15");
  script += At(14.5, "tap 960 480");  // the revival offer's video button
  script += At(16, "dump " + g.Path("notice.json"));
  script += At(16.1, "screenshot " + g.Path("notice.png"));
  script += At(19, "dump " + g.Path("reading.json"));
  script += At(19.1, "tap 960 720");  // OK
  script += At(19.5, "dump " + g.Path("offer.json"));
  script += At(34, "dump " + g.Path("lost.json"));
  g.WriteFile("lose.txt", script);
  GameRun r = g.Run(std::string("--scene '11. BasketBall Scene' ") + c.flags + " --script " + g.Path("lose.txt") +
                    " --frames " + std::to_string(36 * 60));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string notice = std::string("/Canvas/Revival/") + c.notice;
  auto shown = g.ReadJson("notice.json");
  EXPECT_TRUE(ActiveInDump(shown, notice)) << r.output;
  EXPECT_FALSE(ActiveInDump(shown, "/Canvas/LosePopUp"));
  EXPECT_TRUE(ActiveInDump(g.ReadJson("reading.json"), notice)) << "the notice waits to be read";
  auto offer = g.ReadJson("offer.json");
  EXPECT_FALSE(ActiveInDump(offer, notice));
  EXPECT_TRUE(ActiveInDump(offer, "/Canvas/Revival/VideoAdButton")) << "the offer is back for its last seconds";
  auto lost = g.ReadJson("lost.json");
  EXPECT_EQ(lost["scene"], "11. BasketBall Scene");
  EXPECT_TRUE(ActiveInDump(lost, "/Canvas/LosePopUp")) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Ways, RevivalWithoutAdvert,
                         ::testing::Values(NoAdvert{"Offline", "--offline", "NoInternetPopUp"},
                                           NoAdvert{"AdvertFailsToShow", "--ads-fail-show", "NotAvailablePopUp"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
