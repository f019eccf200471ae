// The light experiment in the shipped Study Room, wired by a finger: the science kit opens the
// board, wires are dragged between terminals, the lever turns and plugs are tapped off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "minigames/light_experiment/experiement_pop_up_script.h"
#include "minigames/light_experiment/light_experiement_script.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene_file.h"
#include <nlohmann/json.hpp>
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "shell/enable_disable_items.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

constexpr float kDt = 1.0f / 60;

// Each test starts in a freshly loaded Study Room with the board shut, so it calls OpenBoard
// before it touches a terminal. Wiring goes through pointer input at the terminals' places on the
// screen, and results are read back from the board's script.
class LightExperiment : public ::testing::Test {
 protected:
  fs::path data;
  Engine engine;

  void SetUp() override {
    // The log's echo is muted for the test and comes back in TearDown, which googletest runs even
    // when an ASSERT in SetUp has failed.
    SetLogEcho(false);
    shipped::PrepareGame();
    data = shipped::FreshDataFolder();
    ASSERT_TRUE(shipped::OpenRoom(engine, "3. Study Room Scene"));
    // The kit stands in the right part of the room.
    Camera::main()->gameObject()->SetPosition({11, 0, -10});
    engine.RunFrames(2);
  }
  void TearDown() override {
    System::Reset();
    std::error_code ec;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // stop the echo from being restored.
    fs::remove_all(data, ec);
    SetLogEcho(true);
  }

  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  // The board's object stays in the scene while it is shut, so this also works between closing and
  // opening it again.
  LightExperiementScript* Board() {
    return Find("/Main Camera/LightExperiment")->GetComponent<LightExperiementScript>();
  }
  // Looks through the board's own list by name. An unknown name records a failure and gives null,
  // and callers use the result at once, so names must match the scene.
  GameObject* Terminal(const std::string& name) {
    for (auto& n : Board()->allNodes)
      if (n->name == name) return n.get();
    ADD_FAILURE() << "no terminal " << name;
    return nullptr;
  }
  // Press and release fall in separate frames, so the game sees the finger down before it sees it
  // up.
  void Tap(Vec3 world) {
    InputFeed::PointerDown(shipped::ScreenOf(world));
    engine.Frame(kDt);
    InputFeed::PointerUp();
    engine.Frame(kDt);
  }
  void OpenBoard() {
    // The kit has to be in the camera's view for its place to turn into a point on the screen,
    // which is why SetUp moves the camera.
    Tap(Find("/Room/StudyScienceKit")->position());
    engine.RunFrames(2);
    ASSERT_TRUE(Find("/Main Camera/LightExperiment")->activeInHierarchy());
  }
  // A finger from one terminal to another, let go there.
  void Wire(const std::string& from, const std::string& to) {
    const Vec3 a = Terminal(from)->position(), b = Terminal(to)->position();
    InputFeed::PointerDown(shipped::ScreenOf(a));
    engine.Frame(kDt);
    // Ten moves over ten frames: step 5 is halfway and step 10 lies exactly on the target, so the
    // release happens there. With the same terminal at both ends the finger never leaves it.
    for (int i = 1; i <= 10; ++i) {
      InputFeed::PointerMove(shipped::ScreenOf(Lerp(a, b, i / 10.0f)));
      engine.Frame(kDt);
    }
    InputFeed::PointerUp();
    engine.Frame(kDt);
  }
  void TurnSwitch() {
    GameObject* lever = Board()->lightSwitch.get();
    // The point lies 1.3 units along the lever's own x axis, so it turns with the lever and the
    // second tap finds it as well as the first.
    Tap(lever->TransformPoint({1.3f, 0, 0}));
    // Waits out the turn with a little to spare before the bulbs are read.
    engine.RunSeconds(LightExperiementScript::kLeverTurnSeconds + 0.05f);
  }
  // Bulb A comes first, then bulb B: {true, false} means only A glows.
  std::pair<bool, bool> Lit() { return {Board()->bulbALit(), Board()->bulbBLit()}; }
};

// Wires are laid in the order listed, from the first terminal to the second; the two pairs are the
// bulbs as Lit gives them, with the switch off and then on.
struct BoardCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> wires;
  std::pair<bool, bool> lit, litAfterSwitch;
};

class Wirings : public LightExperiment, public ::testing::WithParamInterface<BoardCase> {};

TEST_P(Wirings, LightWhatTheWiringLightsAndTheSwitchTurnsTheBulbsInItsLoop) {
  const BoardCase& c = GetParam();
  OpenBoard();
  for (auto [from, to] : c.wires) Wire(from, to);
  // Checked before the bulbs, so a wire that failed to clip on shows up as such and not just as a
  // dark bulb.
  EXPECT_EQ(Board()->circuit().wires().size(), c.wires.size()) << "every wire clipped on";
  EXPECT_EQ(Lit(), c.lit);
  TurnSwitch();
  EXPECT_TRUE(Board()->switchOn);
  EXPECT_EQ(Lit(), c.litAfterSwitch);
  // The second turn must bring back the first result, which shows that the switch works both ways.
  TurnSwitch();
  EXPECT_EQ(Lit(), c.lit) << "the switch turned off again";
}

// In the first case the loop runs b1, s2, s1, bul1, bul2, b2, so A waits for the switch and B,
// with no wire, stays dark. In the last, the third wire joins both ends of A, so it is dark
// whatever the switch does.
INSTANTIATE_TEST_SUITE_P(
    StudyRoom, Wirings,
    ::testing::Values(
        BoardCase{"BulbAThroughTheSwitch", {{"b1", "s2"}, {"s1", "bul1"}, {"bul2", "b2"}}, {false, false}, {true, false}},
        BoardCase{"BulbBWithoutTheSwitch", {{"b1", "bu1"}, {"bu2", "b2"}}, {false, true}, {false, true}},
        BoardCase{"BothInSeriesThroughTheSwitch",
                  {{"b1", "s1"}, {"s2", "bul1"}, {"bul2", "bu1"}, {"bu2", "b2"}},
                  {false, false},
                  {true, true}},
        // b1 and b2 each take two wires: the bulbs share the battery side by side.
        BoardCase{"SideBySide", {{"b1", "bul1"}, {"b1", "bu1"}, {"bul2", "b2"}, {"bu2", "b2"}}, {true, true}, {true, true}},
        // The third wire starts from the plug already on bul1 and runs across the bulb.
        BoardCase{"BulbShorted", {{"b1", "bul1"}, {"bul2", "b2"}, {"bul1", "bul2"}}, {false, false}, {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LightExperiment, AWireLetGoOnItsOwnTerminalOrOnTheFeltGoesBack) {
  OpenBoard();
  // Counted before any wire is drawn, so the check at the end compares with the board's own
  // starting state.
  const size_t objects = engine.scene().FindAll<LineRenderer>().size();
  Wire("bul1", "bul1");
  const Vec3 b1 = Terminal("b1")->position();
  InputFeed::PointerDown(shipped::ScreenOf(b1));
  engine.Frame(kDt);
  // Let go on the felt in the middle of the board, clear of every terminal.
  InputFeed::PointerMove(shipped::ScreenOf(Board()->gameObject()->TransformPoint({0, -1, 0})));
  engine.Frame(kDt);
  // Asked while the finger is still down; after the release the same field must be empty again.
  EXPECT_TRUE(Board()->selectedItem) << "a plug follows the finger";
  InputFeed::PointerUp();
  engine.RunFrames(2);
  EXPECT_TRUE(Board()->circuit().wires().empty());
  EXPECT_FALSE(Board()->selectedItem);
  EXPECT_EQ(engine.scene().FindAll<LineRenderer>().size(), objects) << "no wire is left lying about";
}

TEST_F(LightExperiment, ATapOnAPlugTakesItsWireAwayAndFreesBothTerminals) {
  OpenBoard();
  Wire("b1", "bul1");
  Wire("bul2", "b2");
  ASSERT_EQ(Lit(), std::make_pair(true, false));
  // The plug of the first wire rests on bul1.
  Tap(Terminal("bul1")->position());
  engine.RunFrames(2);
  // An ASSERT, because the next line reads the first wire and there must be one.
  ASSERT_EQ(Board()->circuit().wires().size(), 1u);
  // The wire left is the second one, drawn from bul2 to b2; its start is the terminal where the
  // finger went down.
  EXPECT_EQ(Board()->circuit().wires()[0].from, Circuit::bul2);
  EXPECT_EQ(Lit(), std::make_pair(false, false));
  // Both ends take a new wire, and the bulb glows again.
  Wire("bul1", "b1");
  // This time the wire was drawn from bul1 to b1, the other way round from the first, and it
  // closes the same loop: direction does not matter.
  EXPECT_EQ(Lit(), std::make_pair(true, false));
}

TEST_F(LightExperiment, TheBoardLocksTheRoomUntilItsCloseButtonIsPressed) {
  OpenBoard();
  ASSERT_TRUE(EnableDisableItems::instance);
  EXPECT_TRUE(EnableDisableItems::instance->locked());
  auto* kit = Find("/Room/StudyScienceKit")->GetComponent<ExperiementPopUpScript>();
  EXPECT_TRUE(kit->isPressed);
  Wire("b1", "bul1");

  GameObject* close = Find("/Main Camera/LightExperiment/Canvas/Close");
  // The close button belongs to the canvas, so its place comes from its screen rectangle and not
  // from a point in the world.
  InputFeed::PointerDown(RectTransform::ScreenRectOf(close).center());
  engine.Frame(kDt);
  InputFeed::PointerUp();
  engine.RunFrames(2);
  EXPECT_FALSE(Find("/Main Camera/LightExperiment")->activeInHierarchy());
  EXPECT_FALSE(EnableDisableItems::instance->locked());
  EXPECT_FALSE(kit->isPressed);
  EXPECT_EQ(Board()->circuit().wires().size(), 1u) << "the wiring waits for the child's return";

  OpenBoard();
  EXPECT_EQ(Board()->circuit().wires().size(), 1u);

  // Closed (by the room, say) while a new wire is in the finger: that wire goes back.
  InputFeed::PointerDown(shipped::ScreenOf(Terminal("s1")->position()));
  engine.Frame(kDt);
  ASSERT_TRUE(Board()->selectedItem);
  // The kit's script shuts the board while the finger is still down, so the release that follows
  // reaches a closed board and must not clip the wire on.
  kit->OnButtonPressed();
  engine.RunFrames(2);
  InputFeed::PointerUp();
  engine.Frame(kDt);
  EXPECT_FALSE(Board()->selectedItem);
  // The room can be panned again, though the board was shut in the middle of a drag.
  EXPECT_FALSE(CameraController::stop);
  EXPECT_EQ(Board()->circuit().wires().size(), 1u);
  OpenBoard();
  // Counted with the board open again: one line for the wire from b1 to bul1, none for the one
  // begun at s1.
  EXPECT_EQ(engine.scene().FindAll<LineRenderer>().size(), 1u) << "only the wire laid before is on the board";
}

// The value is JSON text, parsed before it is put in; the field's name is also looked for in the
// error message.
struct BrokenCase {
  const char* field;
  const char* value;
};

// Stands apart from the fixture above, whose SetUp needs the room to open, while here loading has
// to fail.
class LightExperimentBrokenScene : public ::testing::TestWithParam<BrokenCase> {};

// The board's template with one field of its controller changed, loaded with the Study Room from a
// copy of the scenes folder.
TEST_P(LightExperimentBrokenScene, IsRefusedWithTheFileObjectAndField) {
  SetLogEcho(false);
  shipped::PrepareGame();
  const fs::path src = fs::path(SP_SOURCE_DIR) / "assets" / "scenes";
  // The process number keeps test runs going on at the same time out of each other's folders;
  // cases within one process take turns with the same folder.
  const fs::path dir = fs::temp_directory_path() / ("sp_light_broken_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(src, dir, fs::copy_options::recursive);
  const fs::path tpl = dir / "common" / "light_experiment.json";
  nlohmann::json doc = nlohmann::json::parse(std::ifstream(tpl));
  for (auto& c : doc["templates"]["LightExperimentPopUp"]["components"])
    if (c["type"] == "LightExperiementScript") c[GetParam().field] = nlohmann::json::parse(GetParam().value);
  // The temporary stream closes at the end of this statement, so the whole template is on disk
  // before the scene is loaded.
  std::ofstream(tpl) << doc.dump(1);
  Engine engine;
  auto r = LoadSceneFile(engine.scene(), (dir / "3. Study Room Scene.json").string());
  // The folder and the muted log are put right before the first check, so a failing ASSERT leaves
  // neither behind.
  fs::remove_all(dir);
  SetLogEcho(true);
  ASSERT_FALSE(r.ok);
  const std::string want = std::string("/Main Camera/LightExperiment: LightExperiementScript.") + GetParam().field;
  bool named = false;
  // Other errors may come along; it is enough that one of them names the object, the script and
  // the field together.
  for (auto& e : r.errors) named |= e.find(want) != std::string::npos;
  EXPECT_TRUE(named) << (r.errors.empty() ? "no error" : r.errors[0]);
}

// The first list has two terminals where the board has eight; the second has eight entries, but
// the battery itself stands in place of b1. The index in the test name keeps these two cases
// apart, as both change allNodes.
INSTANTIATE_TEST_SUITE_P(
    Pieces, LightExperimentBrokenScene,
    ::testing::Values(BrokenCase{"allNodes", R"(["./Battery/b1", "./Battery/b2"])"},
                      BrokenCase{"allNodes", R"(["./Battery", "./Battery/b2", "./Switch/s1", "./Switch/s2", "./BulbA/bul1",
                                                 "./BulbA/bul2", "./BulbB/bu1", "./BulbB/bu2"])"},
                      BrokenCase{"ThreadPrefab", R"("./Board")"}, BrokenCase{"bulbAOn", "null"},
                      BrokenCase{"minX", "9"}),
    [](const auto& info) { return std::string(info.param.field) + std::to_string(info.index); });

}  // namespace
