// The real program, headless: every way out of the game other than the back key keeps what the
// child did in the room since entering it.
#include <signal.h>

#include "tests/e2e/game_run.h"
#include "tests/e2e/sqlite_reader.h"

namespace {

const std::string kBedroom = "4. Bedroom Scene";

// The red book goes from the shelf onto the desk; by 2.5 s it has settled there.
const std::string kMoveTheBook = "0.5 drag 780 407 1460 496 0.6\n";

}  // namespace

TEST(LeavingTheGame, EveryWayOutKeepsTheRoomAndThePreferences) {
  struct Case {
    const char* name;
    std::string then;  // script lines after the book is on the desk
    int signal;        // sent once the game has written `ready` (0: none)
    const char* ready;  // a file, or "saved": the room's saved flag is in the preferences
    int exitCode;
  };
  const Case cases[] = {
      {"the game quits", "2.5 quit\n", 0, "", 0},
      {"the window is closed", "2.5 close\n", 0, "", 0},
      {"the system ends the app", "2.5 terminate\n", 0, "", 0},
      {"SIGTERM", "2.5 dump marker.json\n120 quit\n", SIGTERM, "marker.json", 0},
      {"SIGINT", "2.5 dump marker.json\n120 quit\n", SIGINT, "marker.json", 0},
      // A phone often ends a background app without another word: only what was kept on the way
      // into the background survives.
      {"sent to the background, then killed", "2.5 background\n120 quit\n", SIGKILL, "saved",
       128 + SIGKILL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameRunner g;
    std::string then = c.then;
    if (size_t at = then.find("marker.json"); at != std::string::npos) then.replace(at, 11, g.Path("marker.json"));
    g.WriteFile("play.txt", kMoveTheBook + then);
    RunningGame run = g.Start("--scene '" + kBedroom + "' --script " + g.Path("play.txt"));
    ASSERT_GT(run.pid, 0);
    if (c.signal) {
      bool ready = WaitUntil(
          [&] {
            return std::string(c.ready) == "saved" ? PrefInt(g.Path("prefs.db"), kBedroom) == 1
                                                   : std::filesystem::exists(g.Path(c.ready));
          },
          60);
      EXPECT_TRUE(ready) << g.ReadFile("output.txt");
      kill(run.pid, c.signal);
    }
    EXPECT_EQ(GameRunner::Finish(run, 120), c.exitCode) << g.ReadFile("output.txt");
    std::string output = g.ReadFile("output.txt");
    EXPECT_NE(output.find("State is Saving,..."), std::string::npos) << output;
    EXPECT_EQ(PrefInt(g.Path("prefs.db"), kBedroom), 1) << "the room's saved flag";

    g.WriteFile("look.txt", "1.5 dump " + g.Path("restored.json") + "\n");
    GameRun again = g.Run("--scene '" + kBedroom + "' --script " + g.Path("look.txt"));
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(FindObject(g.ReadJson("restored.json"), "BookRed")["parent"], "/Room/Desk/DeskTop/Spot2");
  }
}

TEST(LeavingTheGame, WhatAnInterruptedSaveLeftBehindIsRemovedAtTheNextStart) {
  GameRunner g;
  pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  const std::string leftover = kBedroom + ".dat.tmp-" + std::to_string(gone) + "-0";
  g.WriteFile(leftover, "half a room");
  GameRun r = g.Run("--scene '" + kBedroom + "' --frames 3");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_FALSE(std::filesystem::exists(g.Path(leftover)));
  EXPECT_NE(r.output.find("removed 1 unfinished temporary file(s)"), std::string::npos) << r.output;
}
