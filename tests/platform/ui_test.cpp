/*
 * Checks canvas layout and pointer handling by building small UI trees in a real engine, one per
 * test, and feeding them made-up input. The layout tests read rectangles straight after changing
 * the screen size, a scale or a position, with no frame in between. The pointer tests work in
 * steps: put an event into InputFeed, run engine.Frame so that the controls see it, then check
 * state or the clicks string that button listeners append to. Screen positions are in pixels with
 * y growing upwards, and on the default 1920 x 1080 screen one pixel is one canvas unit.
 */
#include "platform/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"

namespace sp {
namespace {

constexpr float kDt = 1.0f / 60;

// Filled by position in the test tables, so the field order matters. Size goes to sizeDelta, which
// is added to the span between the anchors: on a stretched axis -40 makes the element 40 units
// smaller than its parent.
struct Layout {
  Vec2 anchorMin, anchorMax, pivot, pos, size;
};

class UiTest : public ::testing::Test {
 protected:
  // The screen size and log echo are set through static calls and not on this fixture's engine, so
  // TearDown puts them back for whatever test runs next. The canvas keeps its default settings,
  // and the expected numbers below rely on them.
  void SetUp() override {
    SetLogEcho(false);
    Screen::SetSize(1920, 1080);
    canvasObj = engine.scene().CreateObject("Canvas");
    canvas = canvasObj->AddComponent<Canvas>();
  }
  void TearDown() override {
    Screen::SetSize(1920, 1080);
    SetLogEcho(true);
  }

  // A null parent means the fixture's canvas. Passing another object nests the element, and its
  // anchors then refer to that object's rectangle.
  RectTransform* Element(const std::string& name, GameObject* parent, const Layout& l) {
    GameObject* o = engine.scene().CreateObject(name, parent ? parent : canvasObj);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = l.anchorMin;
    rt->anchorMax = l.anchorMax;
    rt->pivot = l.pivot;
    rt->anchoredPosition = l.pos;
    rt->sizeDelta = l.size;
    return rt;
  }
  // A 200 x 100 button in the middle of the reference screen: (860, 490) to (1060, 590).
  Button* MakeButton(const std::string& name, GameObject* parent = nullptr) {
    auto* rt = Element(name, parent, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}});
    rt->gameObject()->AddComponent<Image>();
    auto* b = rt->gameObject()->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call. The ";" after each
    // name lets one string comparison show which buttons were clicked, in what order and how
    // often.
    b->onClick.Add(this, [this, name] { clicks += name + ";"; });
    return b;
  }
  // Press, move and release each get a frame of their own, so controls see them as separate steps.
  // The release carries no position and so happens at the last place the pointer moved to.
  void Tap(Vec2 down, Vec2 up) {
    InputFeed::PointerDown(down);
    engine.Frame(kDt);
    InputFeed::PointerMove(up);
    engine.Frame(kDt);
    InputFeed::PointerUp();
    engine.Frame(kDt);
  }

 public:
  // Public because the setup functions in the case tables reach canvas and canvasObj through a
  // UiTest reference, which protected access would not allow from a derived test class.
  Engine engine;
  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
  std::string clicks;
};

// The tolerance covers expected values rounded to one or two decimals, such as 973.3 for 973.31.
void ExpectRect(const Rect& r, float x, float y, float w, float h, const std::string& what) {
  EXPECT_NEAR(r.x, x, 0.05f) << what;
  EXPECT_NEAR(r.y, y, 0.05f) << what;
  EXPECT_NEAR(r.w, w, 0.05f) << what;
  EXPECT_NEAR(r.h, h, 0.05f) << what;
}

TEST_F(UiTest, AnchorsPivotsAndStretchAtTwoScreenSizes) {
  struct Case {
    const char* name;
    Layout layout;
    Rect at1080p;  // canvas units on 1920 x 1080 (and on 960 x 540, which halves only the pixels)
    Rect atWide;   // canvas units on 2400 x 1080: the canvas is 2146.6 x 965.98 units there
  };
  // Each lower-left corner is the anchor point plus pos minus pivot times size. For "top-right" at
  // 1080p, x is 1920 - 10 - 100 = 1810. For "off-centre pivot", y is 540 + 0 - 1 * 50 = 490,
  // because a pivot y of 1 is the top edge.
  const Case cases[] = {
      {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}}, {860, 490, 200, 100}, {973.3f, 432.99f, 200, 100}},
      {"bottom-left", {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}}, {10, 20, 100, 50}, {10, 20, 100, 50}},
      {"top-right", {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}}, {1810, 970, 100, 100}, {2036.63f, 855.98f, 100, 100}},
      {"stretch both", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}}, {20, 20, 1880, 1040}, {20, 20, 2106.63f, 925.98f}},
      {"top bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}}, {0, 960, 1920, 120}, {0, 845.98f, 2146.63f, 120}},
      {"off-centre pivot", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {100, 0}, {50, 50}}, {1060, 490, 50, 50}, {1173.3f, 432.99f, 50, 50}},
  };
  for (const Case& c : cases) {
    RectTransform* rt = Element(c.name, nullptr, c.layout);
    Screen::SetSize(1920, 1080);
    ExpectRect(rt->CanvasRect(), c.at1080p.x, c.at1080p.y, c.at1080p.w, c.at1080p.h, std::string(c.name) + " 1080p");
    ExpectRect(rt->ScreenRect(), c.at1080p.x, c.at1080p.y, c.at1080p.w, c.at1080p.h, std::string(c.name) + " 1080p px");
    Screen::SetSize(960, 540);
    ExpectRect(rt->CanvasRect(), c.at1080p.x, c.at1080p.y, c.at1080p.w, c.at1080p.h, std::string(c.name) + " 540p");
    ExpectRect(rt->ScreenRect(), c.at1080p.x / 2, c.at1080p.y / 2, c.at1080p.w / 2, c.at1080p.h / 2,
               std::string(c.name) + " 540p px");
    Screen::SetSize(2400, 1080);
    // The width ratio is 2400 / 1920 = 1.25 and the height ratio 1080 / 1080 = 1. The default
    // match blends them to the square root of 1.25, which is why the canvas is 2400 / 1.118034 =
    // 2146.6 units wide.
    EXPECT_NEAR(canvas->scaleFactor(), 1.118034f, 1e-4f);
    ExpectRect(rt->CanvasRect(), c.atWide.x, c.atWide.y, c.atWide.w, c.atWide.h, std::string(c.name) + " wide");
  }
}

TEST_F(UiTest, MatchWidthOrHeightPicksTheAxisThatScales) {
  Screen::SetSize(2400, 1080);
  // At 0 only the width ratio counts, 2400 / 1920 = 1.25; at 1 only the height ratio, 1080 / 1080
  // = 1.
  canvas->matchWidthOrHeight = 0;
  EXPECT_NEAR(canvas->scaleFactor(), 1.25f, 1e-4f);
  canvas->matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-4f);
}

TEST_F(UiTest, NestedRectsFollowTheirParentAndItsScale) {
  RectTransform* panel = Element("Panel", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
  // The panel covers (760, 440) to (1160, 640), and the corner sits on its lower-left point.
  RectTransform* corner = Element("Corner", panel->gameObject(), {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {100, 100}});
  ExpectRect(corner->CanvasRect(), 760, 440, 100, 100, "laid out in the panel");
  // A pop-up grows from its centre: its children shrink towards that centre with it.
  panel->gameObject()->SetLocalScale({0.5f, 0.5f, 1});
  ExpectRect(corner->CanvasRect(), 760, 440, 100, 100, "layout ignores scale");
  // The corner starts 200 left of and 100 below the panel's centre (960, 540). At half scale those
  // offsets become 100 and 50, giving (860, 490), and the size halves too.
  ExpectRect(corner->ScreenRect(), 860, 490, 50, 50, "scaled about the panel's pivot");
  // Hit testing uses the scaled rectangle: the first point is inside it, while the second lies
  // only in the unscaled one.
  EXPECT_TRUE(corner->ContainsScreenPoint({870, 500}));
  EXPECT_FALSE(corner->ContainsScreenPoint({765, 445}));
  // A local move tween on a control shifts it in canvas units.
  panel->gameObject()->SetLocalScale({1, 1, 1});
  corner->gameObject()->SetLocalPosition({30, -20, 0});
  ExpectRect(corner->CanvasRect(), 790, 420, 100, 100, "moved locally");
}

TEST_F(UiTest, PointerOverControlOnlyForLiveRaycastTargets) {
  struct Case {
    const char* name;
    std::function<void(UiTest&, GameObject*)> setup;
    bool over;
  };
  // Each setup changes one aspect of a button that would otherwise be hit, so a wrong answer
  // points at that aspect. The last case shows that a button which cannot be clicked still blocks
  // what is behind it.
  const Case cases[] = {
      {"visible image", [](UiTest&, GameObject*) {}, true},
      {"inactive object", [](UiTest&, GameObject* o) { o->SetActive(false); }, false},
      {"inactive parent", [](UiTest& t, GameObject*) { t.canvasObj->SetActive(false); }, false},
      {"image not a raycast target", [](UiTest&, GameObject* o) { o->GetComponent<Image>()->raycastTarget = false; }, false},
      {"disabled image", [](UiTest&, GameObject* o) { o->GetComponent<Image>()->SetEnabled(false); }, false},
      {"disabled canvas", [](UiTest& t, GameObject*) { t.canvas->SetEnabled(false); }, false},
      {"world canvas", [](UiTest& t, GameObject*) { t.canvas->renderMode = Canvas::Mode::World; }, false},
      {"text only", [](UiTest&, GameObject* o) {
         o->GetComponent<Image>()->SetEnabled(false);
         o->AddComponent<Text>()->text = "hi";
       }, false},
      {"non-interactable button still covers", [](UiTest&, GameObject* o) { o->GetComponent<Button>()->interactable = false; }, true},
  };
  for (const Case& c : cases) {
    // Some setups switch off or change the shared canvas, so its state is restored before each
    // case.
    canvasObj->SetActive(true);
    canvas->SetEnabled(true);
    canvas->renderMode = Canvas::Mode::Overlay;
    Button* b = MakeButton(c.name);
    c.setup(*this, b->gameObject());
    InputFeed::MouseMove({960, 540});
    engine.Frame(kDt);
    // The id -1 asks about the mouse; fingers are asked about by their own ids.
    EXPECT_EQ(EventSystem::IsPointerOverGameObject(-1), c.over) << c.name;
    InputFeed::MouseMove({300, 300});
    engine.Frame(kDt);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject(-1)) << c.name << " (pointer away)";
    // The next case puts its button on the same spot, so this one is destroyed and a frame run
    // before that.
    Destroy(b->gameObject());
    engine.Frame(kDt);
  }
}

TEST_F(UiTest, PointerOverControlByFinger) {
  MakeButton("B");
  // The mouse is parked away from the button, so a true answer for -1 could only come from mixing
  // it up with finger 1.
  InputFeed::MouseMove({300, 300});
  InputFeed::FingerDown(1, {960, 540});
  InputFeed::FingerDown(2, {100, 100});
  engine.Frame(kDt);
  EXPECT_TRUE(EventSystem::IsPointerOverGameObject(1));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(2));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(-1));
  EXPECT_FALSE(EventSystem::IsPointerOverGameObject(3)) << "a finger that is not down";
}

TEST_F(UiTest, ButtonClicksOnlyWhenReleasedOverIt) {
  struct Case {
    const char* name;
    Vec2 down, up;
    bool interactable;
    const char* expected;
  };
  // The button spans x 860 to 1060 and y 490 to 590. Both ends of "slide within" are inside it,
  // while 1200 is past its right edge, so press and release must both land on the button.
  const Case cases[] = {
      {"tap", {960, 540}, {960, 540}, true, "B;"},
      {"slide within", {900, 520}, {1050, 580}, true, "B;"},
      {"slide off", {960, 540}, {1200, 540}, true, ""},
      {"slide on", {1200, 540}, {960, 540}, true, ""},
      {"disabled", {960, 540}, {960, 540}, false, ""},
  };
  for (const Case& c : cases) {
    clicks.clear();
    Button* b = MakeButton("B");
    b->interactable = c.interactable;
    Tap(c.down, c.up);
    EXPECT_EQ(clicks, c.expected) << c.name;
    // Holds for every case, including the slide that ends off the button: no press outlasts the
    // release.
    EXPECT_FALSE(b->pressed()) << c.name;
    Destroy(b->gameObject());
    engine.Frame(kDt);
  }
}

TEST_F(UiTest, HeldButtonIsPressedAndSelectedUntilRelease) {
  Button* b = MakeButton("B");
  InputFeed::PointerDown({960, 540});
  engine.Frame(kDt);
  EXPECT_TRUE(b->pressed());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), b->gameObject());
  EXPECT_EQ(b->CurrentTint(), b->pressedColor);
  InputFeed::PointerUp();
  engine.Frame(kDt);
  EXPECT_FALSE(b->pressed());
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
  EXPECT_EQ(b->CurrentTint(), b->normalColor);
  b->interactable = false;
  // No frame has run since interactable changed, so the tint has to be worked out from the current
  // state at the time of the call.
  EXPECT_EQ(b->CurrentTint(), b->disabledColor);
  const Sprite* normal = Assets::MakeSprite("ui_test_normal", 4, 4);
  b->disabledSprite = Assets::MakeSprite("ui_test_disabled", 4, 4);
  EXPECT_EQ(b->CurrentSprite(normal), b->disabledSprite);
}

TEST_F(UiTest, ButtonSwitchedOffWhileHeldDoesNotClick) {
  Button* b = MakeButton("B");
  InputFeed::PointerDown({960, 540});
  engine.Frame(kDt);
  b->gameObject()->SetActive(false);
  engine.Frame(kDt);
  // The button is back on and under the pointer before the release, so only having dropped the
  // press during the inactive frame keeps it from clicking.
  b->gameObject()->SetActive(true);
  InputFeed::PointerUp();
  engine.Frame(kDt);
  EXPECT_EQ(clicks, "");
  EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(UiTest, FrontmostControlTakesTheClick) {
  // Later in the hierarchy is in front within a canvas; a canvas of a higher order is in front of
  // every control of a lower one.
  MakeButton("Back");
  MakeButton("Front");
  Tap({960, 540}, {960, 540});
  // An exact match, so it also shows that the covered button got no click of its own.
  EXPECT_EQ(clicks, "Front;");

  GameObject* top = engine.scene().CreateObject("TopCanvas");
  auto* topCanvas = top->AddComponent<Canvas>();
  topCanvas->sortingOrder = 5;
  MakeButton("OnTop", top);
  GameObject* late = engine.scene().CreateObject("LateCanvas");
  // Made last but with a lower order than TopCanvas, so the result shows that sorting order
  // outranks creation order between canvases.
  late->AddComponent<Canvas>()->sortingOrder = 1;
  MakeButton("Late", late);
  clicks.clear();
  Tap({960, 540}, {960, 540});
  EXPECT_EQ(clicks, "OnTop;");
  EXPECT_EQ(EventSystem::RaycastTop({960, 540})->name, "OnTop");
}

TEST_F(UiTest, SceneWiredClickCallsOperationsOnTargets) {
  struct Receiver : Component {
    SP_COMPONENT(Receiver)
    int calls = 0;
    Receiver() { RegisterOperation("Open", [this] { ++calls; }); }
  };
  GameObject* target = engine.scene().CreateObject("Target");
  // Two receivers on one object register the same operation name, and a single click has to reach
  // both.
  auto* a = target->AddComponent<Receiver>();
  auto* b = target->AddComponent<Receiver>();
  Button* button = MakeButton("B");
  button->clickTargets = {Ref<GameObject>(target)};
  button->clickOperations = {"Open"};
  Tap({960, 540}, {960, 540});
  EXPECT_EQ(a->calls, 1);
  EXPECT_EQ(b->calls, 1);
  // The listener added in code still runs, once, alongside the operations wired through the lists.
  EXPECT_EQ(clicks, "B;");
}

TEST_F(UiTest, SliderFollowsThePointerAndMovesItsParts) {
  // A track from x 760 to 1160 with a fill and a handle.
  RectTransform* track = Element("Slider", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 40}});
  track->gameObject()->AddComponent<Image>();
  auto* slider = track->gameObject()->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->value = 0;
  RectTransform* fill = Element("Fill", track->gameObject(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
  slider->fillRect = fill;
  std::vector<float> seen;
  slider->onValueChanged.Add(this, [&](float v) { seen.push_back(v); });
  engine.Frame(kDt);

  InputFeed::PointerDown({860, 540});
  engine.Frame(kDt);
  // The value follows the pointer's share of the track: (860 - 760) / 400 = 0.25, times the range
  // of 10 gives 2.5. The fill shows the same share through its right anchor.
  EXPECT_NEAR(slider->value, 2.5f, 1e-3f);
  EXPECT_NEAR(fill->anchorMax.x, 0.25f, 1e-3f);
  InputFeed::PointerMove({1060, 545});
  engine.Frame(kDt);
  EXPECT_NEAR(slider->value, 7.5f, 1e-3f);
  InputFeed::PointerMove({2000, 545});  // beyond the end: the value stops at the maximum
  engine.Frame(kDt);
  EXPECT_NEAR(slider->value, 10, 1e-3f);
  InputFeed::PointerUp();
  engine.Frame(kDt);
  // One change each for the press and the two moves; neither the first frame nor the release
  // reports one.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NEAR(fill->CanvasRect().w, 400, 0.05f);

  slider->wholeNumbers = true;
  slider->SetValue(3.4f);
  EXPECT_EQ(slider->value, 3);
  slider->interactable = false;
  // This point would read as 8.5 on the track, well away from 3, so a slider that still listened
  // would show it.
  InputFeed::PointerDown({1100, 540});
  engine.Frame(kDt);
  EXPECT_EQ(slider->value, 3) << "a non-interactable slider ignores the pointer";
  InputFeed::PointerUp();
  engine.Frame(kDt);
}

TEST_F(UiTest, ScrollAreaDragMovesContentAndCancelsTheClick) {
  // A 400-wide area with 1000-wide content that starts at the area's left edge.
  RectTransform* area = Element("Scroll", nullptr, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}});
  area->gameObject()->AddComponent<Image>();
  auto* scroll = area->gameObject()->AddComponent<ScrollRect>();
  RectTransform* content = Element("Content", area->gameObject(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {1000, 0}});
  scroll->content = content->gameObject();
  Button* b = MakeButton("Item", content->gameObject());
  auto* brt = b->gameObject()->GetComponent<RectTransform>();
  brt->anchorMin = {0, 0.5f};
  brt->anchorMax = {0, 0.5f};
  // The content's left edge is at 760, so the button's centre is at 760 + 150 = 910.
  brt->anchoredPosition = {150, 0};  // x 810..1010 on screen
  engine.Frame(kDt);

  InputFeed::PointerDown({960, 540});
  engine.Frame(kDt);
  EXPECT_TRUE(b->pressed());
  InputFeed::PointerMove({860, 540});
  engine.Frame(kDt);
  EXPECT_NEAR(content->anchoredPosition.x, -100, 1e-3f);
  // With the content moved by -100 the button spans 710 to 910, so the pointer at 860 is still
  // over it. The drag ends the press, not leaving the button.
  EXPECT_FALSE(b->pressed());
  InputFeed::PointerMove({-2000, 540});
  engine.Frame(kDt);
  // The furthest offset is the area's width minus the content's, 400 - 1000 = -600, however far
  // the pointer goes.
  EXPECT_NEAR(content->anchoredPosition.x, -600, 1e-3f) << "the content's right edge stops at the area's";
  // Coming back to the starting point puts the release where the press was, so the missing click
  // is due to the drag and not to where the pointer ended.
  InputFeed::PointerMove({960, 540});
  engine.Frame(kDt);
  InputFeed::PointerUp();
  engine.Frame(kDt);
  EXPECT_EQ(clicks, "") << "a drag is not a click";
}

}  // namespace
}  // namespace sp
