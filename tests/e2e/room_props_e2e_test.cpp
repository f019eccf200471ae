// The real program, headless, across two runs: litter thrown into the Entrance's bin is still in
// the bin when the game is started again.
#include <algorithm>
#include <string>

#include "tests/e2e/game_run.h"

TEST(EntranceBinRun, WhatIsThrownInTheBinIsThereAfterARestart) {
  GameRunner g;
  // The room opens with the camera at x = 8; the drag on the wall brings it to x = -1, where the
  // juice box lies at (1030, 1000) and the bin's opening is at (700, 740) in reference pixels.
  g.WriteFile("throw.txt",
              "1.0 drag 400 250 1200 250 0.4\n"
              "2.5 drag 1030 1000 700 740 0.6\n"
              "4.0 quit\n");
  GameRun first = g.Run("--scene '8. Entrance Scene' --script " + g.Path("throw.txt") + " --frames 600 --dump " +
                        g.Path("first.json"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto thrown = FindObject(g.ReadJson("first.json"), "EntranceJuiceBox");
  ASSERT_FALSE(thrown.is_null());
  ASSERT_EQ(thrown["parent"].get<std::string>().rfind("/Room/EntranceBin/In", 0), 0u) << thrown["parent"];

  GameRun second = g.Run("--scene '8. Entrance Scene' --frames 120 --dump " + g.Path("second.json"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto back = FindObject(g.ReadJson("second.json"), "EntranceJuiceBox");
  ASSERT_FALSE(back.is_null());
  EXPECT_EQ(back["parent"], thrown["parent"]) << "back in the bin after the restart";
  EXPECT_NE(std::find(back["components"].begin(), back["components"].end(),
                      nlohmann::json({{"type", "Interactable"}, {"isAllowToDrag", false}})),
            back["components"].end())
      << back["components"];
}
