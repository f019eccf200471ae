// The real program, headless: a child buys the closet's clothes, dresses a pupil, leaves the
// Bedroom, and finds the pupil dressed so when the game is started again.
#include "tests/e2e/game_run.h"

namespace {
const std::string kBedroom = "--scene '4. Bedroom Scene'";

nlohmann::json ObjectAt(const nlohmann::json& dump, const std::string& path) {
  for (auto& o : dump["objects"])
    if (o["path"] == path) return o;
  return nlohmann::json();
}
}  // namespace

TEST(ClosetRun, BoughtClothesAndADressedPupilOutliveLeavingAndARestart) {
  GameRunner g;
  // The room pans to its left end, where the closet stands: its doors at (290, 650) and
  // (560, 650), its lock on the crown at (408, 250), the boys' "next" arrow at (345, 750). The
  // offer's "yes" is at (780, 730); the pupils' bar opens from (100, 980), Leo standing in it at
  // (600, 950).
  g.WriteFile("dress.txt",
              "0.5 drag 300 400 1700 400 0.5\n"
              "1.2 drag 300 400 1700 400 0.5\n"
              "2.2 tap 290 650\n"
              "2.6 tap 560 650\n"
              "3.0 tap 408 250\n"
              "3.7 tap 780 730\n"
              "5.7 tap 345 750\n"
              "6.2 tap 345 750\n"
              "7.2 tap 100 980\n"
              "8.5 screenshot " + g.Path("before.png") + "\n"
              "# the superhero suit onto Leo\n"
              "8.7 drag 277 250 600 950 0.6\n"
              "10.0 screenshot " + g.Path("dressed.png") + "\n"
              "10.5 key back\n");
  GameRun first = g.Run(kBedroom + " --script " + g.Path("dress.txt") + " --frames 900");
  ASSERT_EQ(first.exitCode, 0) << first.output;

  GameRun again = g.Run(kBedroom + " --frames 90 --dump " + g.Path("again.json"));
  ASSERT_EQ(again.exitCode, 0) << again.output;
  auto dump = g.ReadJson("again.json");
  const std::string leo = "/Main Camera/CharacterBar/Slot1/Leo/Body/Torso/";
  auto suit = ObjectAt(dump, leo + "Dress4");
  ASSERT_FALSE(suit.is_null()) << "no " << leo << "Dress4 in the dump";
  EXPECT_EQ(suit["active"], true) << "Leo wears the superhero suit again";
  EXPECT_EQ(ObjectAt(dump, leo + "Dress0")["active"], false);
  EXPECT_EQ(ObjectAt(dump, "/Main Camera/CharacterBar/Slot3/Sam/Body/Torso/Dress0")["active"], true)
      << "the others wear what they wore";
  EXPECT_EQ(ObjectAt(dump, "/Room/Closet/ClosetLock")["active"], false) << "the clothes stay bought";
  // The saved visit left both doors open: they are found open, the rack's arrows out.
  for (const std::string door : {"ClosetDoor", "ClosetDoor (1)"})
    EXPECT_EQ(ObjectAt(dump, "/Room/Closet/" + door + "/Open")["active"], true) << door;
  EXPECT_EQ(ObjectAt(dump, "/Room/Closet/GirlsArrowNext")["active"], true);
}
