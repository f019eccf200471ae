// The real program, headless: scripted touches in the Bedroom, and clear refusals of bad input.
#include <algorithm>

#include "tests/e2e/game_run.h"

namespace {
// Runs the program on the Bedroom with scripts of timed touches and judges it by exit code,
// printed output and the JSON dumps or pictures it leaves behind. Script and result files go
// through the test's GameRunner. Runs made with the same runner share its folder, so a second run
// finds the room the first one saved; that is how the restart tests work. The first run must leave
// with the back key before the second starts. The scene name is quoted because it contains spaces.
const std::string kBedroom = "--scene '4. Bedroom Scene'";
}  // namespace

TEST(BedroomRun, ScriptedDragPutsTheBookOnTheDesk) {
  GameRunner g;
  // The camera starts at x = -4: the red book stands at (780, 407), the desk's middle spot at
  // (1460, 496) in reference pixels.
  g.WriteFile("drag.txt",
              "# pick the red book off the shelf and put it on the desk\n"
              "0.5 drag 780 407 1460 496 0.6\n"
              "2.0 dump " + g.Path("mid.json") + "\n");
  GameRun r = g.Run(kBedroom + " --script " + g.Path("drag.txt") + " --dump " + g.Path("end.json") + " --screenshot " +
                    g.Path("end.png"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  auto dump = g.ReadJson("end.json");
  EXPECT_EQ(dump["scene"], "4. Bedroom Scene");
  auto book = FindObject(dump, "BookRed");
  ASSERT_FALSE(book.is_null());
  EXPECT_EQ(book["parent"], "/Room/Desk/DeskTop/Spot2");
  EXPECT_EQ(book["sorting"]["layer"], "Default");
  // The search compares whole JSON objects, so the entry must hold exactly these two fields;
  // another field dumped for Interactable would make this fail.
  EXPECT_NE(std::find(book["components"].begin(), book["components"].end(),
                      nlohmann::json({{"type", "Interactable"}, {"isAllowToDrag", true}})),
            book["components"].end())
      << book["components"];
  EXPECT_TRUE(std::filesystem::exists(g.Path("mid.json")));
  EXPECT_GT(std::filesystem::file_size(g.Path("end.png")), 10000u);
}

TEST(BedroomRun, BadInputIsRefusedWithAMessageNamingIt) {
  GameRunner g;
  struct Case {
    std::string args, expect;
    int code;
  };
  g.WriteFile("bad.txt", "0.5 tap 100 100\n1.0 jump 3 4\n");
  g.WriteFile("bad_key.txt", "0.5 hold right\n1.0 release space\n");
  // Exit code 2 stands for arguments or scripts that cannot be used, 1 for a failure in carrying
  // out a well-formed request, such as an absent scene or an unwritable screenshot. Both bad
  // scripts open with a valid event, so the reported line has to be 2.
  const std::vector<Case> cases = {
      {"--scene 'No Such Scene'", "no scene named 'No Such Scene'", 1},
      {"--frames lots", "--frames takes a whole number", 2},
      {"--bogus", "unknown argument '--bogus'", 2},
      {"--script " + g.Path("bad.txt"), "bad.txt:2: unknown event 'jump'", 2},
      {"--script " + g.Path("bad_key.txt"), "bad_key.txt:2: 'release' needs left, right, up or down", 2},
      {"--script " + g.Path("missing.txt"), "cannot read the script file", 2},
      {"--frames 2 --screenshot " + g.Path("no-folder/end.png"), "the screenshot " + g.Path("no-folder/end.png") +
                                                                      " could not be written", 1},
  };
  for (auto& c : cases) {
    GameRun r = g.Run(c.args);
    EXPECT_EQ(r.exitCode, c.code) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\n" << r.output;
  }
}

TEST(BedroomRun, BrokenSceneFileGivesAClearErrorAndNoCrash) {
  GameRunner g;
  namespace fs = std::filesystem;
  std::string built = std::string(SP_APP_BINARY);
  // Goes up from the program's own folder to its parent and takes assets there: a binary at
  // /x/app/game gives /x/assets.
  fs::path assets = fs::path(built).parent_path().parent_path() / "assets";
  fs::create_directories(g.Path("assets/scenes"));
  // Art, sounds and fonts are linked from the real assets, but scenes is not, so the only scene
  // file in this tree is the broken one written next.
  for (const char* sub : {"art", "sounds", "fonts"}) fs::create_directory_symlink(assets / sub, g.Path(std::string("assets/") + sub));
  // The number 3 stands where a boolean belongs; the error must name both the object's path and
  // the field.
  g.WriteFile("assets/scenes/4. Bedroom Scene.json",
              R"({"scene": "4. Bedroom Scene", "objects": [{"name": "Room", "components": [{"type": "Interactable", "isAllowToDrag": 3}]}]})");
  // Set in this process so that the started program inherits it.
  setenv("SCHOOLPLAY_ASSETS", g.Path("assets").c_str(), 1);
  GameRun r = g.Run(kBedroom + " --frames 5");
  // Removed before the checks, so that later tests in this process do not start the program on the
  // broken assets.
  unsetenv("SCHOOLPLAY_ASSETS");
  EXPECT_EQ(r.exitCode, 1) << r.output;
  EXPECT_NE(r.output.find("/Room: Interactable.isAllowToDrag"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("could not be opened"), std::string::npos) << r.output;
}

TEST(BedroomRun, ArrangementSurvivesLeavingWithBackAndARestart) {
  GameRunner g;
  g.WriteFile("arrange.txt",
              "0.5 drag 780 407 1460 496 0.6   # the red book onto the desk\n"
              "2.0 drag 1700 300 1300 300 0.4  # pan the room a little, from bare wall\n"
              "3.0 key back\n");
  GameRun first = g.Run(kBedroom + " --script " + g.Path("arrange.txt"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  EXPECT_NE(first.output.find("State is Saving,..."), std::string::npos) << first.output;
  // Stops here if nothing was saved, since the second run would then have no arrangement to
  // restore.
  ASSERT_TRUE(std::filesystem::exists(g.Path("4. Bedroom Scene.dat"))) << first.output;

  g.WriteFile("look.txt", "1.5 dump " + g.Path("restored.json") + "\n");
  GameRun second = g.Run(kBedroom + " --script " + g.Path("look.txt"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_NE(second.output.find("State is Loading,..."), std::string::npos) << second.output;
  auto dump = g.ReadJson("restored.json");
  EXPECT_EQ(FindObject(dump, "BookRed")["parent"], "/Room/Desk/DeskTop/Spot2");
  // The pan drags 400 pixels to the left, which at 100 pixels per unit moves the camera 4 units
  // right, from -4 to 0.
  EXPECT_NEAR(dump["camera"]["position"][0].get<double>(), -4 + 4.0, 0.05) << "the pan is remembered";
}

TEST(BedroomRun, LampFrameAndChestToysAreRememberedAcrossARestart) {
  GameRunner g;
  // The camera starts at x = -4 (the lamp's shade at (465, 440)); after the pan it rests at the
  // right wall, x = 14.4, where the frame hangs at (1470, 380) and the chest stands at (1380, 760).
  g.WriteFile("play.txt",
              "0.3 tap 465 440\n"
              "0.8 drag 1700 300 -2000 300 0.6\n"
              "2.0 tap 1470 380\n"
              "2.6 tap 1470 380\n"
              "3.2 tap 1380 760\n"
              "4.0 tap 1380 760\n"
              "5.0 dump " + g.Path("before.json") + "\n"
              "5.2 key back\n");
  GameRun first = g.Run(kBedroom + " --script " + g.Path("play.txt"));
  ASSERT_EQ(first.exitCode, 0) << first.output;
  auto before = g.ReadJson("before.json");

  g.WriteFile("look.txt", "1.6 dump " + g.Path("after.json") + "\n");
  GameRun second = g.Run(kBedroom + " --script " + g.Path("look.txt"));
  ASSERT_EQ(second.exitCode, 0) << second.output;
  auto after = g.ReadJson("after.json");

  auto glow = FindObject(after, "Glow");
  ASSERT_FALSE(glow.is_null());
  EXPECT_TRUE(FindObject(before, "Glow")["active"].get<bool>()) << "the tap switched the lamp on";
  EXPECT_TRUE(glow["active"].get<bool>()) << "and it is on again after the restart";
  EXPECT_EQ(FindObject(after, "PictureFrame")["sprite"], FindObject(before, "PictureFrame")["sprite"]);
  // Two empty names would also compare equal above, so the sprite must have a name.
  EXPECT_NE(FindObject(after, "PictureFrame")["sprite"], "") ;
  int out = 0;
  for (const char* toy : {"SpinningTop", "ToyDrum", "BunnyPlush"}) {
    auto b = FindObject(before, toy), a = FindObject(after, toy);
    ASSERT_FALSE(a.is_null()) << toy;
    EXPECT_EQ(a["parent"], b["parent"]) << toy;
    EXPECT_NEAR(a["position"][0].get<double>(), b["position"][0].get<double>(), 0.05) << toy;
    EXPECT_NEAR(a["position"][1].get<double>(), b["position"][1].get<double>(), 0.05) << toy;
    // Counts toys that left the chest, without fixing which ones: two taps on the chest must bring
    // out two of the three.
    out += b["parent"] != "/Room/ToyChest" ? 1 : 0;
  }
  EXPECT_EQ(out, 2) << "two toys came out of the chest";
  EXPECT_NEAR(after["camera"]["position"][0].get<double>(), 14.4, 0.01);
}
