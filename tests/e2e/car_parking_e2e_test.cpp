// The real program, headless: the car park opened straight from the command line is driven with
// the arrow keys into the free bay, the bar fills, the win pop-up's collect button is tapped and
// the game leaves through the loading screen for the room selection.
#include <string>

#include "tests/e2e/game_run.h"

namespace {

TEST(CarParkingRun, ADriveWithTheArrowKeysParksCollectsAndLeaves) {
  GameRunner g;
  // Seed 2 shows the first layout: its bay is in the island's lower row. Along the bottom, a
  // quarter turn to the right and straight up into it.
  const std::string script =
      "12.3 hold right\n"
      "14.28 hold down\n"
      "15.12 release down\n"
      "16.5 release right\n"
      "19 screenshot " + g.Path("parking.png") + "\n"
      "28.5 screenshot " + g.Path("won.png") + "\n"
      "28.6 tap 669 719\n"
      "29.5 dump " + g.Path("leaving.json") + "\n";
  g.WriteFile("drive.txt", script);
  GameRun r = g.Run("--scene '10. Car Parking Scene' --seed 2 --offline --script " + g.Path("drive.txt") +
                    " --frames " + std::to_string(36 * 60) + " --dump " + g.Path("end.json"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(g.ReadJson("leaving.json")["scene"], "10. Car Parking Scene") << "the child sees the fade before leaving";
  EXPECT_EQ(g.ReadJson("end.json")["scene"], "Selection Scene") << r.output;
  EXPECT_GT(std::filesystem::file_size(g.Path("won.png")), 10000u);
}

}  // namespace
