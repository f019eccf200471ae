/*
 * Draws small scenes through the SDL renderer of a headless app and compares chosen pixels, or
 * whole frames, with colours worked out by hand. One engine and camera live through a test, while
 * the app can be swapped for one of another screen size. Drawing and reading are separate steps:
 * Pixel() and Frame() draw first, and a bare ReadPixel() looks at the last frame drawn. Pixels
 * belong to a renderer, so a new app needs its pictures registered again. PaintTest adds a board
 * and a chalk line, and holds the painted line against the same line drawn live.
 */
#include "platform/sdl/sdl_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/render.h"
#include "platform/sdl/sdl_app.h"
#include "platform/ui.h"

namespace sp {
namespace {

namespace fs = std::filesystem;

struct Rgb {
  int r, g, b;
};
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};
const Rgb kBackground{250, 240, 220};  // the camera's default

// Builds RGBA bytes row by row, with row 0 at the top of the picture. In a 200 pixel wide picture,
// pixel (3, 2) starts at byte (2 * 200 + 3) * 4 = 1612.
std::vector<uint8_t> Fill(int w, int h, const std::function<Rgb(int x, int y)>& at) {
  std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgb c = at(x, y);
      uint8_t* p = &px[static_cast<size_t>((y * w + x) * 4)];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
      // Alpha is full here, so whatever looks see-through in these tests gets it from a tint or a
      // line colour.
      p[3] = 255;
    }
  return px;
}

// World point (x, y) on the 1920 x 1080 reference screen with the camera at the origin.
Vec2 At(float x, float y) { return {960 + 100 * x, 540 + 100 * y}; }

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override { Open(1920, 1080); }
  // The app goes first, then the shared screen size is put back, so a test that opened a 1080 x
  // 1920 screen does not pass it on to the next one.
  void TearDown() override {
    app.reset();
    Screen::SetSize(1920, 1080);
  }

  // Swaps the app but keeps the engine, so objects already in the scene survive a change of screen
  // size. The old app is reset first because assigning the new one directly would have both alive
  // at once.
  void Open(int w, int h) {
    app.reset();
    AppOptions o;
    o.headless = true;
    o.headlessWidth = w;
    o.headlessHeight = h;
    app = std::make_unique<SdlApp>(o);
    ASSERT_TRUE(app->ok());
    // The camera lives in the scene, not in the app, so a second Open() must not add another
    // object tagged MainCamera.
    if (!camera) {
      GameObject* c = engine.scene().CreateObject("Main Camera");
      c->tag = "MainCamera";
      camera = c->AddComponent<Camera>();
    }
  }
  SdlRenderer& R() { return app->renderer(); }

  // Gives the pixels to the renderer open at this moment; call it again after Open(). The default
  // 200 x 200 pixels cover 2 x 2 world units, so a sprite at the origin reaches from -1 to 1 on
  // both axes.
  const Sprite* Solid(const std::string& name, Rgb c, int w = 200, int h = 200) {
    const Sprite* s = Assets::MakeSprite(name, w, h);
    R().RegisterPixels(name, w, h, Fill(w, h, [c](int, int) { return c; }));
    return s;
  }
  SpriteRenderer* Put(const std::string& name, const Sprite* s, Vec3 pos, int order = 0, const char* layer = "Default") {
    GameObject* o = engine.scene().CreateObject(name);
    o->SetPosition(pos);
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = s;
    sr->sortingOrder = order;
    sr->sortingLayerName = layer;
    return sr;
  }
  Canvas* OverlayCanvas() {
    GameObject* o = engine.scene().CreateObject("Canvas");
    return o->AddComponent<Canvas>();
  }
  // Anchors at opposite corners with a zero sizeDelta stretch the image over its whole parent,
  // whatever the screen size.
  Image* FullScreenImage(Canvas* c, Color color) {
    GameObject* o = engine.scene().CreateObject("Image", c->gameObject());
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* im = o->AddComponent<Image>();
    im->color = color;
    return im;
  }
  // Draws a new frame and reads one point of it, with y counted from the bottom. Use it after
  // changing the scene, then ReadPixel() for further points of the same frame.
  Color Pixel(Vec2 screen) {
    R().Draw(engine.scene());
    return R().ReadPixel(screen);
  }

  Engine engine;
  Camera* camera = nullptr;
  std::unique_ptr<SdlApp> app;
};

// Compares on the 0 to 255 scale, since colours are read back as fractions of 1. The default
// tolerance of 3 absorbs rounding in blending and filtering.
void ExpectRgb(Color c, Rgb want, const std::string& what, int tolerance = 3) {
  EXPECT_NEAR(std::lround(c.r * 255), want.r, tolerance) << what;
  EXPECT_NEAR(std::lround(c.g * 255), want.g, tolerance) << what;
  EXPECT_NEAR(std::lround(c.b * 255), want.b, tolerance) << what;
}

// Red covers x from -1.5 to 0.5 and blue from -0.5 to 1.5, so the middle point shows which one is
// in front, while the points at -1 and 1 show that both are still drawn.
TEST_F(RenderTest, FrontSpriteFollowsLayerThenOrderThenHierarchy) {
  struct Case {
    const char* name;
    int redOrder, blueOrder;
    const char* redLayer;
    const char* blueLayer;
    Rgb front;
  };
  // The two sprites are kept and only their order and layer change, so the last case, where both
  // tie, rests on red having been created first.
  const Case cases[] = {
      {"higher order in front", 1, 0, "Default", "Default", kRed},
      {"order swapped", 0, 1, "Default", "Default", kBlue},
      {"layer beats order", 100, 0, "Default", "Character_Layer", kBlue},
      {"back layer loses", 0, 0, "Drag_Layer", "Background", kRed},
      {"ties: later in the hierarchy", 0, 0, "Default", "Default", kBlue},
  };
  SpriteRenderer* red = Put("Red", Solid("red", kRed), {-0.5f, 0, 0});
  SpriteRenderer* blue = Put("Blue", Solid("blue", kBlue), {0.5f, 0, 0});
  for (const Case& c : cases) {
    red->sortingOrder = c.redOrder;
    blue->sortingOrder = c.blueOrder;
    red->sortingLayerName = c.redLayer;
    blue->sortingLayerName = c.blueLayer;
    ExpectRgb(Pixel(At(0, 0)), c.front, c.name);
    ExpectRgb(R().ReadPixel(At(-1, 0)), kRed, std::string(c.name) + ": red alone");
    ExpectRgb(R().ReadPixel(At(1, 0)), kBlue, std::string(c.name) + ": blue alone");
    ExpectRgb(R().ReadPixel({50, 50}), kBackground, std::string(c.name) + ": nothing there");
  }
  red->SetEnabled(false);
  ExpectRgb(Pixel(At(-1, 0)), kBackground, "a disabled renderer draws nothing");
}

// The point checked is the centre of the top left quadrant. A quarter turn anticlockwise carries
// (0.5, 0.5) to (-0.5, 0.5), so green arrives there; a half turn brings white from the opposite
// corner.
TEST_F(RenderTest, FlipRotationAndTint) {
  // Quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
  const Sprite* s = Assets::MakeSprite("quads", 200, 200);
  R().RegisterPixels("quads", 200, 200, Fill(200, 200, [](int x, int y) {
                       return y < 100 ? (x < 100 ? kRed : kGreen) : (x < 100 ? kBlue : kWhite);
                     }));
  SpriteRenderer* sr = Put("Quads", s, {0, 0, 0});
  struct Case {
    const char* name;
    bool flipX, flipY;
    float rotation;
    Vec3 scale;
    Rgb topLeft;
  };
  const Case cases[] = {
      {"plain", false, false, 0, {1, 1, 1}, kRed},
      {"flip x", true, false, 0, {1, 1, 1}, kGreen},
      {"flip y", false, true, 0, {1, 1, 1}, kBlue},
      {"half turn", false, false, 180, {1, 1, 1}, kWhite},
      {"quarter turn anticlockwise", false, false, 90, {1, 1, 1}, kGreen},
      {"mirrored by scale", false, false, 0, {-1, 1, 1}, kGreen},
  };
  for (const Case& c : cases) {
    sr->flipX = c.flipX;
    sr->flipY = c.flipY;
    sr->gameObject()->SetRotation(c.rotation);
    sr->gameObject()->SetLocalScale(c.scale);
    ExpectRgb(Pixel(At(-0.5f, 0.5f)), c.topLeft, c.name);
  }
  // The last case left a mirroring scale behind. Without this reset the white quadrant would not
  // be at the bottom right, where the tint is read.
  sr->flipX = sr->flipY = false;
  sr->gameObject()->SetRotation(0);
  sr->gameObject()->SetLocalScale({1, 1, 1});
  sr->color = {1, 1, 1, 0.5f};
  // Half white and half background gives (255 + 250) / 2 = 252.5, and likewise 247.5 and 237.5,
  // well inside the tolerance.
  ExpectRgb(Pixel(At(0.5f, -0.5f)), {252, 247, 237}, "half-transparent white over the background");
}

TEST_F(RenderTest, SlicedSpriteKeepsItsBorders) {
  // 30 x 30 pixels: a red frame 10 pixels wide round a blue centre.
  Sprite frame;
  frame.name = "frame";
  frame.pixelWidth = frame.pixelHeight = 30;
  for (float& b : frame.border) b = 10;
  R().RegisterPixels("frame", 30, 30, Fill(30, 30, [](int x, int y) {
                       return (x >= 10 && x < 20 && y >= 10 && y < 20) ? kBlue : kRed;
                     }));
  SpriteRenderer* sr = Put("Panel", &frame, {0, 0, 0});
  sr->drawMode = DrawMode::Sliced;
  sr->size = {6, 2};  // 600 x 200 pixels, from x 660 to 1260
  ExpectRgb(Pixel({665, 540}), kRed, "inside the 10 px left border");
  // This point is 60 pixels in from the left edge. Plain stretching would make the picture 600 /
  // 30 = 20 times wider and its border 200 pixels, so red here would mean the slicing was ignored.
  ExpectRgb(R().ReadPixel({720, 540}), kBlue, "the centre stretches, the border does not");
  ExpectRgb(R().ReadPixel({1255, 540}), kRed, "right border");
  ExpectRgb(R().ReadPixel({960, 635}), kRed, "top border");
}

// On 1920 x 1080 the 4:3 view is 1440 wide with bars of 240 pixels, so x = 100 is in a bar and x =
// 300 is in the view. On 1080 x 1920 it is 810 high with bars of 555, so y = 1300 is still inside,
// below the top bar at 1365.
TEST_F(RenderTest, LetterboxBarsAreBlackAndClipTheWorld) {
  camera->forceAspect = true;
  camera->forcedAspect = 4.0f / 3.0f;
  struct Case {
    const char* name;
    int w, h;
    Vec2 bar, inside, backdrop;
  };
  const Case cases[] = {
      // Wider than 4:3: 1440 wide in the middle, bars left and right.
      {"wide screen", 1920, 1080, {100, 540}, {300, 540}, {960, 900}},
      // Taller than 4:3: 810 high in the middle, bars above and below.
      {"tall screen", 1080, 1920, {540, 100}, {540, 960}, {540, 1300}},
  };
  for (const Case& c : cases) {
    // The scene outlives the swap of apps, so the sprite of the case before is hidden; its pixels
    // were registered with the old renderer only. The new sprite is 40 units wide, enough to run
    // into the side bars if it were not clipped.
    if (GameObject* old = engine.scene().FindByName("Wide")) old->SetActive(false);
    Open(c.w, c.h);
    // A fresh renderer knows no pixels yet; a name of its own keeps earlier sprites valid.
    Put("Wide", Solid(std::string("green ") + c.name, kGreen), {0, 0, 0})->gameObject()->SetLocalScale({20, 1, 1});
    ExpectRgb(Pixel(c.bar), kBlack, std::string(c.name) + ": bar");
    ExpectRgb(R().ReadPixel(c.inside), kGreen, std::string(c.name) + ": sprite inside the view");
    ExpectRgb(R().ReadPixel(c.backdrop), kBackground, std::string(c.name) + ": camera background");
  }
}

TEST_F(RenderTest, LineWidthAndColourGradient) {
  GameObject* o = engine.scene().CreateObject("Chalk");
  auto* line = o->AddComponent<LineRenderer>();
  line->points = {{-5, 0, 0}, {0, 0, 0}, {5, 0, 0}};
  line->startWidth = line->endWidth = 0.5f;
  line->startColor = Color::Bytes(255, 0, 0);
  line->endColor = Color::Bytes(0, 0, 255);
  ExpectRgb(Pixel(At(-4.9f, 0)), {250, 0, 5}, "start", 6);
  ExpectRgb(R().ReadPixel(At(0, 0.2f)), {128, 0, 128}, "middle", 6);
  ExpectRgb(R().ReadPixel(At(4.9f, -0.2f)), {5, 0, 250}, "end", 6);
  ExpectRgb(R().ReadPixel(At(0, 0.35f)), kBackground, "beyond half the width");
  line->endWidth = 1.5f;
  // At x = 4.5 the line is 95% along: its width is 0.5 + 0.95 = 1.45, so it reaches 0.725 and
  // covers y = 0.6, and red is down to 5% of 255, about 13.
  ExpectRgb(Pixel(At(4.5f, 0.6f)), {13, 0, 242}, "a widening line", 8);
}

// Chalk on a board: a bent line, wide and see-through, changing colour along its length, and an
// opaque board under it.
class PaintTest : public RenderTest {
 protected:
  // The board covers 6 x 4 units, so the whole line lies on it. The line sorts one order above the
  // board and has alpha 0.6, so the colours read along it are mixed with the board's green.
  void SetUp() override {
    RenderTest::SetUp();
    board = Put("Board", Solid("board", {20, 110, 70}, 600, 400), {0, 0, 0});
    paint = board->gameObject()->AddComponent<SpritePaint>();
    GameObject* o = engine.scene().CreateObject("Chalk");
    line = o->AddComponent<LineRenderer>();
    line->points = {{-2, -1, 0}, {-2, 1, 0}, {1, 1, 0}, {1.5f, 0, 0}};
    line->startWidth = 0.3f;
    line->endWidth = 0.2f;
    line->startColor = {1, 0, 0, 0.6f};
    line->endColor = {0, 0, 1, 0.6f};
    line->sortingOrder = 1;
  }
  std::vector<uint8_t> Frame() {
    R().Draw(engine.scene());
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    EXPECT_TRUE(R().ReadFrame(&w, &h, &px));
    return px;
  }
  // Pixels whose colour differs by more than tolerance in a channel.
  static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4)
      for (int k = 0; k < 3; ++k)
        if (std::abs(a[i + k] - b[i + k]) > tolerance) {
          // A pixel counts once, however many of its channels differ.
          ++n;
          break;
        }
    return n;
  }
  // Where the line was drawn: the centre of each of its segments, a quarter and three quarters in.
  std::vector<Vec2> AlongTheLine() const {
    // Three segments give nine points, in line order. The corners and ends are left out, so the
    // colours are read well inside the stroke.
    std::vector<Vec2> at;
    for (size_t i = 0; i + 1 < line->points.size(); ++i)
      for (float t : {0.25f, 0.5f, 0.75f}) at.push_back(Lerp(line->points[i], line->points[i + 1], t).xy());
    return at;
  }
  // Draws once and reads the same nine points, moved by shift in world units. The line's points
  // must be the ones that gave the wanted colours, since the two lists are matched by index.
  void ExpectSameAlongTheLine(const std::vector<Color>& want, const std::string& what, Vec2 shift = {}) {
    R().Draw(engine.scene());
    const std::vector<Vec2> at = AlongTheLine();
    for (size_t i = 0; i < at.size(); ++i) {
      const Vec2 p = at[i] + shift;
      const Color c = want[i];
      ExpectRgb(R().ReadPixel(At(p.x, p.y)), {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
                                              static_cast<int>(std::lround(c.b * 255))},
                what + ", point " + std::to_string(i), 10);
    }
  }
  // Records how the live line looks over whatever is on the board now, so clear old painting first
  // if it should not show. The line is left disabled, so later frames show painting only; Paint()
  // still takes a disabled line.
  std::vector<Color> DrawnLine() {
    line->SetEnabled(true);
    R().Draw(engine.scene());
    std::vector<Color> c;
    for (Vec2 p : AlongTheLine()) c.push_back(R().ReadPixel(At(p.x, p.y)));
    line->SetEnabled(false);
    return c;
  }

  SpriteRenderer* board = nullptr;
  SpritePaint* paint = nullptr;
  LineRenderer* line = nullptr;
};

// The live line stays at the same world points while the board is flipped, scaled, moved or turned
// under it. Paint() therefore has to undo the board's placement when it stores the line, or the
// drawn board would carry it elsewhere.
TEST_F(PaintTest, APaintedLineLooksAsIfDrawnOverTheSpriteHoweverTheSpriteIsPlaced) {
  struct Case {
    const char* name;
    bool flipX, flipY;
    float rotation;
    Vec3 scale, position;
  };
  const Case cases[] = {
      {"plain", false, false, 0, {1, 1, 1}, {0, 0, 0}},
      {"flipped across", true, false, 0, {1, 1, 1}, {0, 0, 0}},
      {"flipped upside down", false, true, 0, {1, 1, 1}, {0, 0, 0}},
      {"twice the size, off centre", false, false, 0, {2, 2, 1}, {0.7f, -0.4f, 0}},
      {"turned", false, false, 30, {1.5f, 1.5f, 1}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    board->flipX = c.flipX;
    board->flipY = c.flipY;
    board->gameObject()->SetRotation(c.rotation);
    board->gameObject()->SetLocalScale(c.scale);
    board->gameObject()->SetPosition(c.position);
    paint->Clear();
    const std::vector<Color> drawn = DrawnLine();
    // The whole frame with the live line is taken before painting, so that it does not hold the
    // line twice.
    const std::vector<uint8_t> live = [&] {
      line->SetEnabled(true);
      auto f = Frame();
      line->SetEnabled(false);
      return f;
    }();
    paint->Paint(*line);
    ExpectSameAlongTheLine(drawn, c.name);
    // Only here does one picture pixel fall on one screen pixel, so whole frames can be compared.
    // The other placements resample the picture, which softens edges, so they are checked at
    // points inside the stroke.
    if (std::string(c.name) == "plain") {
      // At the picture's own size the painted pixels are the drawn ones, edges and all.
      EXPECT_LE(Differing(Frame(), live, 8), 60) << c.name;
    }
  }
}

TEST_F(PaintTest, PaintingIsKeptAsLinesAndFollowsItsSprite) {
  const std::vector<Color> drawn = DrawnLine();
  const std::vector<uint8_t> bare = Frame();
  paint->Paint(*line);
  const std::vector<uint8_t> painted = Frame();
  // Makes the comparisons below mean something: two bare boards would match as well. The line is
  // about 612 pixels long and 25 wide on average, some 15,000 pixels, so 1000 is an easy minimum.
  ASSERT_GT(Differing(painted, bare, 8), 1000) << "the line shows on the board";

  // The renderer's pictures can go (a lost graphics device); the next frame paints them again.
  R().ForgetPaintedPictures();
  EXPECT_LE(Differing(Frame(), painted, 2), 0) << "painted again after the painted pictures were lost";
  R().ClearCaches();
  // The board's own colour has to come back too, so pixels given to RegisterPixels() must still be
  // usable after ClearCaches().
  EXPECT_LE(Differing(Frame(), painted, 2), 0) << "painted again after every picture was lost";

  // Painted in two goes or in one, the board looks the same.
  LineRenderer* second = engine.scene().CreateObject("More")->AddComponent<LineRenderer>();
  // This line crosses the first one near (-2, 0.28) and is half transparent, so the crossing shows
  // whether strokes are laid down in the order they were painted.
  second->points = {{-2.5f, 0.5f, 0}, {2, -1.5f, 0}};
  second->startWidth = second->endWidth = 0.25f;
  second->startColor = second->endColor = {1, 1, 1, 0.5f};
  second->SetEnabled(false);
  paint->Paint(*second);
  const std::vector<uint8_t> inSteps = Frame();
  // Now both strokes are painted with no frame drawn between them. Above, a frame was drawn after
  // the first, so the second went onto a picture already made.
  paint->Clear();
  paint->Paint(*line);
  paint->Paint(*second);
  EXPECT_LE(Differing(Frame(), inSteps, 2), 0) << "painted at once";

  // The painting moves with its sprite.
  board->gameObject()->SetPosition({0.5f, 0.25f, 0});
  paint->Clear();
  paint->Paint(*line);
  board->gameObject()->SetPosition({0, 0, 0});
  // Painted with the board at (0.5, 0.25), the line goes along when the board returns to the
  // origin. Its first point, (-2, -0.5), is now looked for at (-2.5, -0.75).
  ExpectSameAlongTheLine(drawn, "painted off centre, then moved back", {-0.5f, -0.25f});

  // Cleared, the board is bare again; a line of one point paints nothing.
  paint->Clear();
  EXPECT_LE(Differing(Frame(), bare, 2), 0) << "cleared";
  line->points.resize(1);
  paint->Paint(*line);
  EXPECT_TRUE(paint->strokes().empty());
}

// The sliced size equals the picture's own 6 x 4 units, so the line lies on the board as before
// and only the draw mode differs.
TEST_F(PaintTest, ASlicedSpriteShowsItsPaintingDrawnOverIt) {
  board->drawMode = DrawMode::Sliced;
  board->size = {6, 4};
  const std::vector<Color> drawn = DrawnLine();
  paint->Paint(*line);
  ExpectSameAlongTheLine(drawn, "sliced");
  board->gameObject()->SetActive(false);
  // World (-2, 0) is the middle of the first segment, so a stroke drawn without its board would
  // show here.
  ExpectRgb(Pixel(At(-2, 0)), kBackground, "nothing painted without its sprite");
}

TEST_F(RenderTest, MissingPictureShowsAPlaceholderAndSaysSo) {
  LogCapture logs;
  Put("Ghost", Assets::MakeSprite("no_such_picture", 100, 100), {0, 0, 0});
  ExpectRgb(Pixel(At(0, 0)), {255, 0, 255}, "placeholder");
  // A second frame with the same sprite must add no second message; the log is told once, not at
  // every draw.
  Pixel(At(0, 0));
  EXPECT_EQ(logs.Count("no_such_picture"), 1);
}

// The mask is a small square around x = 2 and the juice covers -3 to 3, so both points lie on the
// juice and only the mask decides between them.
TEST_F(RenderTest, MaskedSpritesShowInsideOrOutsideTheMask) {
  SpriteRenderer* sr = Put("Juice", Solid("orange", {255, 128, 0}), {0, 0, 0});
  sr->gameObject()->SetLocalScale({3, 3, 1});  // 6 x 6 units
  GameObject* m = engine.scene().CreateObject("Glass");
  m->SetPosition({2, 0, 0});
  m->AddComponent<SpriteMask>()->size = {1, 1};
  sr->maskInteraction = MaskInteraction::VisibleInsideMask;
  ExpectRgb(Pixel(At(2, 0)), {255, 128, 0}, "inside the mask");
  ExpectRgb(R().ReadPixel(At(0, 0)), kBackground, "outside the mask");
  sr->maskInteraction = MaskInteraction::VisibleOutsideMask;
  ExpectRgb(Pixel(At(2, 0)), kBackground, "the mask cuts a hole");
  ExpectRgb(R().ReadPixel(At(0, 0)), {255, 128, 0}, "around the hole");
}

TEST_F(RenderTest, OverlayImagesDrawOverTheWorldWithTheirFill) {
  Put("Floor", Solid("blue", kBlue, 200, 200), {0, 0, 0})->gameObject()->SetLocalScale({20, 10, 1});
  Canvas* canvas = OverlayCanvas();
  Image* im = FullScreenImage(canvas, Color::Bytes(0, 255, 0));
  im->type = Image::Type::Filled;
  struct Case {
    const char* name;
    Image::FillMethod method;
    int origin;
    float amount;
    Vec2 filled, empty;
  };
  // Radial filling starts at the bottom and goes clockwise: a quarter fills the bottom left, three
  // quarters add the top left and top right, and the bottom right comes last. A horizontal fill of
  // 0.25 from the right begins at x = 1440, and a vertical one of 0.33 ends near y = 356.
  const Case cases[] = {
      {"left half", Image::FillMethod::Horizontal, 0, 0.5f, {400, 540}, {1500, 540}},
      {"from the right", Image::FillMethod::Horizontal, 1, 0.25f, {1800, 540}, {1200, 540}},
      {"bottom third", Image::FillMethod::Vertical, 0, 0.33f, {960, 100}, {960, 600}},
      {"quarter turn from the bottom, clockwise", Image::FillMethod::Radial360, 0, 0.25f, {700, 300}, {1200, 300}},
      {"three quarters", Image::FillMethod::Radial360, 0, 0.75f, {1200, 800}, {1200, 300}},
  };
  for (const Case& c : cases) {
    im->fillMethod = c.method;
    im->fillOrigin = c.origin;
    im->fillAmount = c.amount;
    ExpectRgb(Pixel(c.filled), kGreen, std::string(c.name) + ": filled");
    ExpectRgb(R().ReadPixel(c.empty), kBlue, std::string(c.name) + ": world shows through");
  }
  canvas->SetEnabled(false);
  ExpectRgb(Pixel({400, 540}), kBlue, "a disabled canvas draws nothing");
}

TEST_F(RenderTest, ButtonTintShowsThePress) {
  Canvas* canvas = OverlayCanvas();
  Image* im = FullScreenImage(canvas, Color::white());
  auto* b = im->gameObject()->AddComponent<Button>();
  ExpectRgb(Pixel({960, 540}), kWhite, "normal");
  // No engine frame runs between this change and the next draw, so the tint has to follow the
  // button's state at drawing time.
  b->interactable = false;
  Color c = Pixel({960, 540});
  // 200 grey at half alpha over the background.
  ExpectRgb(c, {225, 220, 210}, "disabled");
}

TEST_F(RenderTest, TextInkFollowsItsAlignment) {
  Canvas* canvas = OverlayCanvas();
  GameObject* o = engine.scene().CreateObject("Label", canvas->gameObject());
  auto* rt = o->AddComponent<RectTransform>();
  rt->sizeDelta = {1600, 300};  // x 160..1760, y 390..690
  auto* t = o->AddComponent<Text>();
  t->text = "Hello";
  t->fontSize = 150;
  t->color = Color::Bytes(0, 0, 0);
  // Counts dark points on a 4 pixel grid in the last frame drawn, so call Draw() before it. A
  // strip 400 wide gives 100 x 70 points; the background's red is near 0.98, so only real ink
  // falls under 0.3.
  auto ink = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; x += 4)
      for (int y = 400; y < 680; y += 4) {
        Color c = R().ReadPixel({static_cast<float>(x), static_cast<float>(y)});
        n += c.r < 0.3f ? 1 : 0;
      }
    return n;
  };
  struct Case {
    const char* name;
    Text::Align align;
    bool leftInk, rightInk;
  };
  const Case cases[] = {
      {"left", Text::Align::Left, true, false},
      {"right", Text::Align::Right, false, true},
      {"centre", Text::Align::Center, false, false},
  };
  for (const Case& c : cases) {
    t->alignment = c.align;
    R().Draw(engine.scene());
    EXPECT_EQ(ink(160, 560) > 20, c.leftInk) << c.name;
    EXPECT_EQ(ink(1360, 1760) > 20, c.rightInk) << c.name;
    // With centred text both end strips must be empty, which would also hold if nothing were
    // drawn, so the middle strip is checked for ink as well.
    if (c.align == Text::Align::Center) {
      EXPECT_GT(ink(760, 1160), 20) << c.name;
    }
  }
}

TEST_F(RenderTest, ParticlesDrawAsTintedDots) {
  GameObject* o = engine.scene().CreateObject("Burst");
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->burst = 5;
  // With no speed the five dots stay on the origin. A size of 1 means a radius of 0.5, and (0.7,
  // 0.7) is about 0.99 away.
  ps->speed = 0;
  ps->startSize = ps->endSize = 1;
  ps->startColor = ps->endColor = Color::Bytes(255, 0, 0);
  ps->Play();
  ExpectRgb(Pixel(At(0, 0)), kRed, "a dot's centre");
  ExpectRgb(R().ReadPixel(At(0.7f, 0.7f)), kBackground, "outside the dot");
}

TEST_F(RenderTest, PictureOfTheViewBecomesASpriteWithoutControls) {
  // Left half of the view red, right half background; a control covers everything.
  SpriteRenderer* red = Put("Left", Solid("red", kRed, 960, 1080), {-4.8f, 0, 0});
  FullScreenImage(OverlayCanvas(), Color::Bytes(0, 255, 0));
  const Sprite* photo = R().RenderToSprite(engine.scene(), "photo_1", 192, 108);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->pixelWidth, 192);
  // The red sprite and the canvas are hidden, so any red seen now comes from the photo. Had the
  // green control been in the picture, both halves would be green.
  red->SetEnabled(false);
  engine.scene().FindByName("Canvas")->SetActive(false);
  SpriteRenderer* shown = Put("Photo", photo, {0, 0, 0});
  // The photo's 192 x 108 pixels are 1.92 x 1.08 units, and ten times that fills the 1920 x 1080
  // view.
  shown->gameObject()->SetLocalScale({10, 10, 1});  // back to the full view
  ExpectRgb(Pixel({480, 540}), kRed, "left of the photo");
  ExpectRgb(R().ReadPixel({1440, 540}), kBackground, "right of the photo, no control in it");
}

TEST_F(RenderTest, SavedScreenshotIsAFullSizePng) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() / ("sp-render-" + std::to_string(getpid()));
  fs::create_directories(dir / "art");
  Put("Red", Solid("red", kRed), {0, 0, 0});
  R().Draw(engine.scene());
  ASSERT_TRUE(R().SavePng((dir / "art" / "shot.png").string()));
  // The asset root is shared by the whole process, so it is remembered and put back. The picture
  // is then found by its bare name under the art directory, which is why the file was saved there.
  std::string root = Assets::Root();
  Assets::SetRoot(dir.string());
  const Sprite* s = Assets::GetSprite("shot");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->pixelWidth, 1920);
  EXPECT_EQ(s->pixelHeight, 1080);
  Assets::SetRoot(root);
  fs::remove_all(dir);
}

// Controls have to be drawn on a path that does not need a camera; the world is skipped with one
// message in the log.
TEST_F(RenderTest, NoCameraStillDrawsControls) {
  camera->gameObject()->SetActive(false);
  FullScreenImage(OverlayCanvas(), Color::Bytes(0, 255, 0));
  LogCapture logs;
  ExpectRgb(Pixel({960, 540}), kGreen, "control");
  EXPECT_EQ(logs.Count("no main camera"), 1);
}

}  // namespace
}  // namespace sp
