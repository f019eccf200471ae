#include "platform/virtual_input.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace sp {
namespace {

constexpr float kDt = 1.0f / 60;

// What a frame changes: a finger goes down, moves or lifts over a control (or over bare screen,
// "none"), the mouse does the same, or a key goes down or up.
struct Act {
  enum Kind { FingerDown, FingerMove, FingerUp, MouseDown, MouseUp, KeyDown, KeyUp } kind;
  int finger = 0;  // finger id; for keys the key
  const char* over = "none";
};

// A virtual button's state in a frame: "" not held, "down" the frame it was pressed, "held" later
// frames, "up" the frame it was let go.
struct Frame {
  std::vector<Act> acts;
  float vertical;
  const char* left;
  const char* right;
};

struct Case {
  const char* name;
  std::vector<Frame> frames;
};

constexpr int kLeft = static_cast<int>(Key::Left), kRight = static_cast<int>(Key::Right),
              kUp = static_cast<int>(Key::Up), kDown = static_cast<int>(Key::Down);

Act Down(int f, const char* over) { return {Act::FingerDown, f, over}; }
Act Move(int f, const char* over) { return {Act::FingerMove, f, over}; }
Act Up(int f) { return {Act::FingerUp, f}; }
Act KeyDown(int k) { return {Act::KeyDown, k}; }
Act KeyUp(int k) { return {Act::KeyUp, k}; }

// A driving pad: the backward and forward pedals at the bottom corners, steering up and down
// above the left pedal; each has its arrow key.
class VirtualInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLogEcho(false);
    Screen::SetSize(1920, 1080);
    canvasObj = engine.scene().CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    Control("LeftPedal", {160, 120}, "LeftRace", "", 0, Key::Left);
    Control("RightPedal", {1760, 120}, "RightRace", "", 0, Key::Right);
    Control("SteerUp", {160, 560}, "", "Vertical", 1, Key::Up);
    Control("SteerDown", {160, 360}, "", "Vertical", -1, Key::Down);
    engine.Frame(kDt);
  }
  void TearDown() override { SetLogEcho(true); }

  // A 200 x 160 control centred at a point of the reference screen (lower-left origin).
  VirtualControl* Control(const std::string& name, Vec2 at, const char* button, const char* axis, float value,
                          Key key) {
    GameObject* o = engine.scene().CreateObject(name, canvasObj);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->anchoredPosition = at;
    rt->sizeDelta = {200, 160};
    o->AddComponent<Image>();
    auto* c = o->AddComponent<VirtualControl>();
    c->buttonName = button;
    c->axisName = axis;
    c->axisValue = value;
    c->key = key;
    centres[name] = at;
    return c;
  }

  Vec2 Where(const char* over) const {
    auto it = centres.find(over);
    return it == centres.end() ? Vec2{960, 700} : it->second;
  }

  void Apply(const Act& a) {
    switch (a.kind) {
      case Act::FingerDown: InputFeed::FingerDown(a.finger, Where(a.over)); break;
      case Act::FingerMove: InputFeed::FingerMove(a.finger, Where(a.over)); break;
      case Act::FingerUp: InputFeed::FingerUp(a.finger); break;
      case Act::MouseDown: InputFeed::MouseDown(0, Where(a.over)); break;
      case Act::MouseUp: InputFeed::MouseUp(0); break;
      case Act::KeyDown: InputFeed::KeyDown(static_cast<Key>(a.finger)); break;
      case Act::KeyUp: InputFeed::KeyUp(static_cast<Key>(a.finger)); break;
    }
  }

  static std::string StateOf(const std::string& button) {
    const bool held = VirtualInput::GetButton(button), down = VirtualInput::GetButtonDown(button),
               up = VirtualInput::GetButtonUp(button);
    if (down && held && !up) return "down";
    if (held && !down && !up) return "held";
    if (up && !held && !down) return "up";
    if (!held && !down && !up) return "";
    return "inconsistent";
  }

  Engine engine;
  GameObject* canvasObj = nullptr;
  std::map<std::string, Vec2> centres;
};

TEST_F(VirtualInputTest, TouchesAndKeysGiveTheAxisAndTheButtons) {
  const std::vector<Case> cases = {
      {"OneFingerPressesAPedal",
       {{{Down(0, "RightPedal")}, 0, "", "down"}, {{}, 0, "", "held"}, {{Up(0)}, 0, "", "up"}, {{}, 0, "", ""}}},
      {"TwoFingersSteerAndDriveAtOnce",
       {{{Down(0, "RightPedal"), Down(1, "SteerUp")}, 1, "", "down"},
        {{Up(1)}, 0, "", "held"},
        {{Down(1, "SteerDown")}, -1, "", "held"},
        {{Up(0)}, -1, "", "up"},
        {{Up(1)}, 0, "", ""}}},
      {"BothPedalsUnderTwoFingers",
       {{{Down(0, "LeftPedal"), Down(1, "RightPedal")}, 0, "down", "down"}, {{Up(0)}, 0, "up", "held"}}},
      {"UpAndDownTogetherCancel", {{{Down(0, "SteerUp"), Down(1, "SteerDown")}, 0, "", ""}}},
      {"AFingerSlidingOffLetsGoAndBackOnPressesAgain",
       {{{Down(0, "LeftPedal")}, 0, "down", ""},
        {{Move(0, "none")}, 0, "up", ""},
        {{}, 0, "", ""},
        {{Move(0, "LeftPedal")}, 0, "down", ""},
        {{Up(0)}, 0, "up", ""}}},
      {"AFingerSlidingFromPedalToPedal",
       {{{Down(0, "LeftPedal")}, 0, "down", ""}, {{Move(0, "RightPedal")}, 0, "up", "down"}}},
      {"AFingerOnBareScreenPressesNothing", {{{Down(0, "none")}, 0, "", ""}, {{Up(0)}, 0, "", ""}}},
      {"TheMouseAlone",
       {{{{Act::MouseDown, 0, "RightPedal"}}, 0, "", "down"}, {{{Act::MouseUp}}, 0, "", "up"}}},
      {"ArrowKeys",
       {{{KeyDown(kRight)}, 0, "", "down"},
        {{KeyDown(kUp)}, 1, "", "held"},
        {{KeyDown(kDown)}, 0, "", "held"},
        {{KeyUp(kUp), KeyUp(kRight)}, -1, "", "up"},
        {{KeyDown(kLeft), KeyUp(kDown)}, 0, "down", ""}}},
      {"AKeyAndAFingerOnOnePedal",
       {{{KeyDown(kRight)}, 0, "", "down"},
        {{Down(0, "RightPedal")}, 0, "", "held"},
        {{KeyUp(kRight)}, 0, "", "held"},
        {{Up(0)}, 0, "", "up"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      const Frame& f = c.frames[i];
      for (const Act& a : f.acts) Apply(a);
      engine.Frame(kDt);
      EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), f.vertical);
      EXPECT_EQ(StateOf("LeftRace"), f.left);
      EXPECT_EQ(StateOf("RightRace"), f.right);
    }
    // Every case lets go of everything; a frame later nothing is held or changing.
    for (int id = 0; id < 3; ++id) InputFeed::FingerUp(id);
    InputFeed::MouseUp(0);
    for (Key k : {Key::Left, Key::Right, Key::Up, Key::Down}) InputFeed::KeyUp(k);
    engine.RunFrames(2, kDt);
    ASSERT_EQ(StateOf("LeftRace"), "");
    ASSERT_EQ(StateOf("RightRace"), "");
    ASSERT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);
  }
}

TEST_F(VirtualInputTest, APressedControlIsDrawnSmallerAndComesBackToItsSize) {
  GameObject* pedal = engine.scene().FindPath("/Canvas/RightPedal");
  InputFeed::FingerDown(0, Where("RightPedal"));
  engine.Frame(kDt);
  EXPECT_FLOAT_EQ(pedal->localScale().x, 0.9f);
  InputFeed::FingerUp(0);
  engine.Frame(kDt);
  EXPECT_FLOAT_EQ(pedal->localScale().x, 1);
}

TEST_F(VirtualInputTest, AControlSwitchedOffOrCoveredLetsGo) {
  GameObject* pedal = engine.scene().FindPath("/Canvas/RightPedal");
  auto* button = pedal->AddComponent<Button>();

  // Made non-interactable while a finger holds it: up at once, and it stays up under the finger.
  InputFeed::FingerDown(0, Where("RightPedal"));
  engine.Frame(kDt);
  ASSERT_EQ(StateOf("RightRace"), "down");
  button->interactable = false;
  engine.Frame(kDt);
  EXPECT_EQ(StateOf("RightRace"), "up");
  engine.Frame(kDt);
  EXPECT_EQ(StateOf("RightRace"), "");
  button->interactable = true;
  engine.Frame(kDt);
  EXPECT_EQ(StateOf("RightRace"), "down");

  // Hidden while held: let go, and drawn at its own size again for when it comes back.
  pedal->SetActive(false);
  engine.Frame(kDt);
  EXPECT_EQ(StateOf("RightRace"), "up");
  EXPECT_FLOAT_EQ(pedal->localScale().x, 1);
  InputFeed::FingerUp(0);
  engine.Frame(kDt);
  pedal->SetActive(true);

  // A panel drawn over the pedal takes the finger.
  GameObject* panel = engine.scene().CreateObject("PopUp", canvasObj);
  auto* rt = panel->AddComponent<RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  rt->sizeDelta = {0, 0};
  panel->AddComponent<Image>();
  InputFeed::FingerDown(0, Where("RightPedal"));
  InputFeed::KeyDown(Key::Left);
  engine.Frame(kDt);
  EXPECT_EQ(StateOf("RightRace"), "");
  EXPECT_EQ(StateOf("LeftRace"), "down") << "a key is not covered by what is drawn";
}

TEST_F(VirtualInputTest, AnAxisAddsItsHeldControlsBeforeItIsClamped) {
  // A second wheel pushing the same way: two up and one down is one up, whatever the order.
  Control("SteerUpToo", {960, 300}, "", "Vertical", 1, Key::None);
  GameObject* down = engine.scene().FindPath("/Canvas/SteerDown");
  down->SetActive(false);  // switched on again it comes last: up, up, then down
  down->SetActive(true);
  engine.Frame(kDt);
  InputFeed::FingerDown(0, Where("SteerUp"));
  InputFeed::FingerDown(1, Where("SteerUpToo"));
  InputFeed::FingerDown(2, Where("SteerDown"));
  engine.Frame(kDt);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 1);
  InputFeed::FingerUp(0);
  engine.Frame(kDt);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Vertical"), 0);
}

TEST_F(VirtualInputTest, NamesNobodyFeedsReadAsRest) {
  InputFeed::FingerDown(0, Where("RightPedal"));
  engine.Frame(kDt);
  EXPECT_FLOAT_EQ(VirtualInput::GetAxis("Horizontal"), 0);
  EXPECT_FALSE(VirtualInput::GetButton("Jump"));
  EXPECT_FALSE(VirtualInput::GetButtonDown("Jump"));
}

}  // namespace
}  // namespace sp
