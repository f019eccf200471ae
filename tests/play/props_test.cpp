// The room's tap-driven props and the things tied to the wall: a tap reaches a prop through its
// own collider, a drag still belongs to the drag, and what a tap does is exactly what the room
// state can replay.
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/scene_file.h"
#include "platform/ui.h"
#include "play/attacher_objects.h"
#include "play/object_generator.h"
#include "play/register.h"
#include "play/state_changer_object.h"
#include "play/switcher_object.h"
#include "play/thread_handler.h"
#include "play/thread_renderer.h"
#include "tests/play/room_fixture.h"

using namespace sp;

namespace {
// Only x and y are compared, so a difference in depth between the two points goes unnoticed by
// callers.
void ExpectAt(Vec3 a, Vec3 b, const std::string& what, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
}
}  // namespace

class PropsTest : public RoomFixture {
 protected:
  // A tap-driven prop: a sprite for the engine's frontmost test and a box to be tapped.
  GameObject* Prop(const std::string& name, Vec3 pos, Vec2 size = {1, 1}, int order = 10) {
    auto* o = scene().CreateObject(name);
    o->SetPosition(pos);
    auto* sr = o->AddComponent<SpriteRenderer>();
    // Sliced drawing lets the size be set without a sprite image. The collider gets the same size,
    // so the area that is drawn in front and the area that can be tapped agree.
    sr->drawMode = DrawMode::Sliced;
    sr->size = size;
    sr->sortingOrder = order;
    o->AddComponent<BoxCollider2D>()->size = size;
    return o;
  }
  // The press and the release get a frame each, so the props see them as two separate events. A
  // tap therefore advances the game by two frames.
  void Tap(Vec3 world) {
    InputFeed::PointerDown(Screen(world));
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  const AudioClip* Clip(const std::string& name, float len = 0.3f) { return Assets::MakeClip(name, len); }
};

// ---------------------------------------------------------------------------------------------
// Multi-state props

class MultiStateTest : public PropsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MultiStateTest, ShowsItsEntriesInTurnOnEveryTap) {
  const bool sprites = GetParam();
  auto* frame = Prop("Frame", {2, 1, 0});
  auto* sc = frame->AddComponent<StateChangerObject>();
  sc->isSpriteBased = sprites;
  sc->tappingSound = Clip("flip");
  std::vector<const Sprite*> pics;
  Animator* anim = nullptr;
  if (sprites) {
    for (int i = 0; i < 3; ++i) pics.push_back(Assets::MakeSprite("pic" + std::to_string(i), 100, 80));
    sc->arrayOfSpritesToChangeWith = pics;
  } else {
    anim = frame->AddComponent<Animator>();
    // With no clip started by itself, the one seen after the first tap must come from that tap.
    anim->playFirstOnStart = false;
    for (const char* n : {"Up", "Half", "Down"}) {
      AnimationClip c;
      c.name = n;
      anim->clips.push_back(c);
      sc->arrayOfAnimatioinClips.push_back(n);
    }
  }
  Open();
  // The first tap shows entry 0, not entry 1. touchCount is one ahead of the index shown: it reads
  // 3 after the third tap, and the fourth shows entry 0 again and sets the count to 1.
  const int shown[] = {0, 1, 2, 0, 1};
  const int counts[] = {1, 2, 3, 1, 2};
  for (int t = 0; t < 5; ++t) {
    Tap({2, 1, 0});
    const size_t i = static_cast<size_t>(shown[t]);
    if (sprites) EXPECT_EQ(frame->GetComponent<SpriteRenderer>()->sprite, pics[i]) << "tap " << t + 1;
    else EXPECT_EQ(anim->currentClip(), sc->arrayOfAnimatioinClips[i]) << "tap " << t + 1;
    EXPECT_EQ(sc->touchCount, counts[t]) << "tap " << t + 1;
  }
  EXPECT_EQ(audio->CountPlayed("flip"), 5);
}

INSTANTIATE_TEST_SUITE_P(PicturesAndAnimations, MultiStateTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pictures" : "Animations"; });

TEST_F(PropsTest, ReplayedTapsActLikeRealOnesAndReleaseFreesTheCamera) {
  auto* frame = Prop("Frame", {2, 1, 0});
  auto* sc = frame->AddComponent<StateChangerObject>();
  sc->isSpriteBased = true;
  sc->tappingSound = Clip("flip");
  const Sprite* a = Assets::MakeSprite("pa", 10, 10);
  const Sprite* b = Assets::MakeSprite("pb", 10, 10);
  sc->arrayOfSpritesToChangeWith = {a, b};
  auto* lamp = Prop("Lamp", {-2, 1, 0});
  auto* sw = lamp->AddComponent<SwitcherObject>();
  Open();

  // What the room state does on restore: taps with no finger anywhere.
  for (int i = 0; i < 3; ++i) sc->OnTap();
  // With two pictures, three taps show a, b and a again, and touchCount goes 1, 2, 1.
  EXPECT_EQ(frame->GetComponent<SpriteRenderer>()->sprite, a);
  EXPECT_EQ(sc->touchCount, 1);
  EXPECT_EQ(audio->CountPlayed("flip"), 3);
  // A replayed tap takes hold of the camera just as a press does, and with no finger there is no
  // release to let go. Whoever replays taps has to call OnTapReleased afterwards. The flag is
  // static, so the release on the lamp below also ends the hold the frame's taps began.
  EXPECT_TRUE(CameraController::stop);
  sw->OnTap();
  EXPECT_FALSE(sw->touchCount);
  sw->OnTapReleased();
  EXPECT_FALSE(CameraController::stop);

  // A real press holds the camera until the finger lifts.
  InputFeed::PointerDown(Screen({2, 1, 0}));
  Frame();
  EXPECT_TRUE(CameraController::stop);
  InputFeed::PointerMove(Screen({-4, 1, 0}));
  Frame();
  // The finger moved six units to the left while pressed, which would show clearly if the camera
  // had followed it.
  EXPECT_NEAR(camObj->position().x, 0, 1e-4) << "a tap on a prop does not slide the room";
  InputFeed::PointerUp();
  Frame();
  EXPECT_FALSE(CameraController::stop);

  // A switched-off component ignores taps, replayed or real.
  sc->SetEnabled(false);
  sc->OnTap();
  Tap({2, 1, 0});
  // The real press above took the count from 1 to 2. Neither the direct call nor the tap on the
  // screen moves it on while the component is disabled.
  EXPECT_EQ(sc->touchCount, 2);
}

// ---------------------------------------------------------------------------------------------
// Switches

class SwitchTest : public PropsTest {
 protected:
  GameObject* lamp = nullptr;
  SwitcherObject* sw = nullptr;
  GameObject* glow = nullptr;
  // Has to run before Open, because the switch is given its audio source when the room starts.
  // Tests can still change its settings between the two calls.
  void MakeLamp() {
    lamp = Prop("Lamp", {3, 0, 0});
    sw = lamp->AddComponent<SwitcherObject>();
    sw->tappingSound = Clip("click_on");
    sw->loopingSound = Clip("hum", 2);
    glow = scene().CreateObject("Glow", lamp);
    // The object to be turned on starts inactive, so that seeing it active later is proof of a
    // tap.
    glow->SetActive(false);
    sw->arrayOfToTurnOn = {Ref<GameObject>(glow)};
  }
  // The source may not exist yet and its clip is cleared on switching off, so both are tested
  // before the name is read.
  bool Humming() const {
    AudioSource* s = sw->audioSourceObject.get();
    return s && s->clip && s->clip->name == "hum" && s->isPlaying();
  }
};

TEST_F(SwitchTest, TurnsItsObjectsAndLoopOnAndOffAndSilencesTheMusicMeanwhile) {
  MakeLamp();
  sw->turnOffBGMusic = true;
  auto* music = scene().CreateObject("BGMusic");
  auto* bgm = music->AddComponent<AudioSource>();
  // The volume is deliberately not 1: switching off must bring back the value found before, and a
  // switch that simply set full volume would fail the last check on bgm.
  bgm->volume = 0.7f;
  Open();
  ASSERT_TRUE(sw->audioSourceObject) << "a switch without a source gets its own";
  EXPECT_TRUE(sw->audioSourceObject->loop);
  EXPECT_TRUE(lamp->GetComponent<BoxCollider2D>()->isTrigger);

  Tap({3, 0, 0});
  EXPECT_TRUE(glow->activeSelf());
  // touchCount is a bool on this component and reads the opposite way from what one might expect:
  // it is true while the switch is off and ready to go on, and false while it is on.
  EXPECT_FALSE(sw->touchCount);
  EXPECT_EQ(audio->CountPlayed("click_on"), 1);
  EXPECT_TRUE(Humming());
  EXPECT_FLOAT_EQ(bgm->volume, 0);

  // The hum clip is 2 s long, so after 3 s it is still heard only if the source repeats it.
  Seconds(3);
  EXPECT_TRUE(Humming()) << "the hum loops while the lamp is on";

  Tap({3, 0, 0});
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_TRUE(sw->touchCount);
  EXPECT_FALSE(sw->audioSourceObject->isPlaying());
  EXPECT_EQ(sw->audioSourceObject->clip, nullptr);
  EXPECT_FLOAT_EQ(bgm->volume, 0.7f);
  EXPECT_EQ(audio->CountPlayed("click_on"), 1) << "the tap sound is for switching on";
}

TEST_F(SwitchTest, MutedGameGivesTheNewSourceNoVolume) {
  // The flag must be cleared before Open, since the volume is chosen when the switch gets its
  // source.
  GameManager::soundState = false;
  MakeLamp();
  Open();
  EXPECT_FLOAT_EQ(sw->audioSourceObject->volume, 0);
}

TEST_F(SwitchTest, TapDuringADragOrOnAControlLeavesTheSwitchAlone) {
  MakeLamp();
  auto* ball = Item("ball", {-3, 0, 0});
  Ground(-4);
  // An on-screen button over the left of the screen, where a second lamp stands.
  auto* lamp2 = Prop("Lamp2", {-6, 2, 0});
  auto* sw2 = lamp2->AddComponent<SwitcherObject>();
  auto* canvasObj = scene().CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  auto* btn = scene().CreateObject("Button", canvasObj);
  auto* rt = btn->AddComponent<RectTransform>();
  // Screen gives pixels and the button is placed relative to the middle of a 1920 by 1080 screen,
  // so the middle, (960, 540), is subtracted to put the button right over the second lamp.
  rt->anchoredPosition = Screen({-6, 2, 0}) - Vec2{960, 540};
  rt->sizeDelta = {200, 200};
  btn->AddComponent<Image>();
  btn->AddComponent<Button>();
  Open();

  // The finger drags the ball; a mouse click lands on the lamp meanwhile.
  InputFeed::FingerDown(0, Screen({-3, 0, 0}));
  Frame();
  InputFeed::FingerMove(0, Screen({-1, 0, 0}));
  Frame();
  // The rest of the test means nothing unless the drag is really under way, so it stops here if
  // the ball was not picked up.
  ASSERT_EQ(ItemMover::selectedItem.get(), ball);
  InputFeed::MouseDown(0, Screen({3, 0, 0}));
  Frame();
  InputFeed::MouseUp(0);
  Frame();
  // Still true means that the switch stayed off. The click had reached the lamp's position with
  // nothing over it, so the running drag is what held it back.
  EXPECT_TRUE(sw->touchCount);
  EXPECT_FALSE(glow->activeSelf());
  EXPECT_EQ(audio->CountPlayed("click_on"), 0);
  EXPECT_TRUE(CameraController::stop) << "the drag still holds the camera";
  InputFeed::FingerUp(0);
  // The wait lets the ball fall and settle. The camera is expected to be free only after that.
  Seconds(0.8f);
  EXPECT_FALSE(CameraController::stop);

  for (bool touch : {true, false}) {
    SCOPED_TRACE(touch ? "touch mode" : "mouse mode");
    GameManager::enableTouchCondition = touch;
    Tap({-6, 2, 0});
    EXPECT_TRUE(sw2->touchCount) << "the tap belongs to the button over it";
  }
}

class ParticleSwitchTest : public SwitchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ParticleSwitchTest, RunsItsEffectsOnceOrUntilSwitchedOff) {
  const bool loop = GetParam();
  auto* fan = Prop("Fountain", {1, 1, 0});
  auto* s = fan->AddComponent<SwitcherObject>();
  s->isParticleSystemBased = true;
  s->isParticleLoopBased = loop;
  // The clip lasts 5 s and the effect 1 s, so when the sound stops on time it is because the
  // switch ended it and not because the clip ran out.
  s->loopingSound = Clip("fizz", 5);
  auto* fx = scene().CreateObject("Fx", fan)->AddComponent<ParticleSystem>();
  fx->looping = loop;
  fx->duration = 1;
  s->arrayOfParticleSystems = {Ref<ParticleSystem>(fx)};
  Open();
  Tap({1, 1, 0});
  EXPECT_TRUE(fx->isPlaying());
  EXPECT_TRUE(s->audioSourceObject->isPlaying());
  // A looping switch is now on, so touchCount is false. A one-run switch goes straight back to
  // true, which is what allows the second tap below to start it again.
  EXPECT_EQ(s->touchCount, !loop) << "a one-run switch stays ready to go on";
  Seconds(0.6f);
  if (!loop) {
    // The first run is due to stop its sound about 1 s after the first tap. This tap comes at
    // about 0.6 s, so the check near 1.2 s falls after the first stop and before the second one at
    // about 1.6 s, and the check near 1.8 s falls after both.
    Tap({1, 1, 0});  // again before the first run's sound has stopped
    EXPECT_EQ(audio->CountPlayed("fizz"), 2);
    Seconds(0.6f);
    EXPECT_TRUE(s->audioSourceObject->isPlaying()) << "the first run's stop does not cut the second short";
    Seconds(0.6f);
    EXPECT_FALSE(s->audioSourceObject->isPlaying()) << "the sound ends with the effect";
    EXPECT_EQ(s->audioSourceObject->clip, nullptr);
    EXPECT_TRUE(s->touchCount);
  } else {
    // By now well over 2 s have passed with a duration of 1 s, so the effect would have ended if
    // it did not loop.
    Seconds(2);
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_TRUE(s->audioSourceObject->isPlaying());
    Tap({1, 1, 0});
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_FALSE(s->audioSourceObject->isPlaying());
    EXPECT_TRUE(s->touchCount);
  }
}

INSTANTIATE_TEST_SUITE_P(OneRunAndLooping, ParticleSwitchTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Looping" : "OneRun"; });

// ---------------------------------------------------------------------------------------------
// Generators

class GeneratorTest : public PropsTest {
 protected:
  GameObject* machine = nullptr;
  ObjectGenerator* gen = nullptr;
  GameObject* spout = nullptr;
  // Keeps the same objects in the same order as the generator's own list, so held[0] is the first
  // to be handed out.
  std::vector<GameObject*> held;
  // A generator at (4, 0) holding n objects as its children, handing them out at (6, 0).
  void MakeGenerator(int n) {
    // Drawn in front of what it holds, so that a tap over a held object is the generator's.
    machine = Prop("Chest", {4, 0, 0}, {1.5f, 1.5f}, 20);
    gen = machine->AddComponent<ObjectGenerator>();
    gen->tappingSound = Clip("chest_tap");
    spout = scene().CreateObject("Spout");
    spout->SetPosition({6, 0, 0});
    gen->instantiationPoint = spout;
    for (int i = 0; i < n; ++i) {
      auto* o = Item("toy" + std::to_string(i), {0, 0, 0}, {0.4f, 0.4f}, 10, machine);
      held.push_back(o);
      gen->arrayOfObjectsHolding.emplace_back(o);
    }
  }
  void TapMachine() {
    Tap({4, 0, 0});
    Seconds(0.6f);  // past the 0.5 s pause and the 0.5 s fall
  }
};

TEST_F(GeneratorTest, HandsOutItsObjectsInTurnAndWrapsAroundToTheFirstWhereverItIs) {
  Ground(-3);
  auto* shelf = Area("Shelf", {-4, 1, 0}, {2, 0.5f}, 1);
  MakeGenerator(2);
  // The shelf has to be on an object's list of accepted areas, or the drop later in the test would
  // not put it there.
  for (auto* o : held) Accepts(o, shelf);
  Open();
  for (auto* o : held) {
    EXPECT_FALSE(It(o)->isAllowToDrag) << "held objects wait in the generator";
    EXPECT_TRUE(o->activeSelf());
  }

  Tap({4, 0, 0});
  EXPECT_EQ(held[0]->parent(), nullptr);
  EXPECT_TRUE(It(held[0])->isAllowToDrag);
  // The index names the next object to hand out, so it is 1 after the first. It reaches 2 after
  // the second object, one past the end of the list, and the tap after that wraps around and
  // leaves it at 1 again.
  EXPECT_EQ(gen->currentIndexToActive, 1);
  EXPECT_FALSE(machine->GetComponent<Collider2D>()->enabled()) << "a short pause between hand-outs";
  // The generator's collider is off at this point, so the tap finds nothing to hit. That is why
  // four taps in the test give just three tap sounds at the end.
  Tap({4, 0, 0});
  EXPECT_EQ(gen->currentIndexToActive, 1) << "a tap during the pause does nothing";
  Seconds(0.6f);
  EXPECT_TRUE(machine->GetComponent<Collider2D>()->enabled());
  ExpectAt(held[0]->position(), {6, -3, 0}, "handed out at the spout, then fell to the floor");

  // The first object is moved into the shelf before its turn comes round again, which makes the
  // wrap-around prove that it is taken back from another parent.
  DragAndSettle({6, -3, 0}, shelf->gameObject()->position());
  ASSERT_EQ(held[0]->parent(), shelf->arrayOfPoints[0].get());

  TapMachine();
  ExpectAt(held[1]->position(), {6, -3, 0}, "second object");
  EXPECT_EQ(gen->currentIndexToActive, 2);

  TapMachine();
  EXPECT_EQ(gen->currentIndexToActive, 1);
  EXPECT_EQ(held[0]->parent(), nullptr) << "taken from the shelf";
  ExpectAt(held[0]->position(), {6, -3, 0}, "the first object again");
  EXPECT_EQ(audio->CountPlayed("chest_tap"), 3) << "the tap during the pause never reached it";
}

class UsedUpGeneratorTest : public GeneratorTest, public ::testing::WithParamInterface<bool> {};

TEST_P(UsedUpGeneratorTest, GivesOnlyASpareSecondChild) {
  const bool spare = GetParam();
  Ground(-3);
  MakeGenerator(1);
  gen->isGenerateInfinite = false;
  GameObject* extra = nullptr;
  if (spare) {
    // The held object leaves, so the spare must be the second child of what stays.
    scene().CreateObject("Decoration", machine);
    // The order of the children matters. With the toy gone the decoration is child 0 and the spare
    // child 1, and it is the child at position 1 that gets handed out.
    extra = Item("spare", {0, 0.6f, 0}, {0.4f, 0.4f}, 10, machine);
    It(extra)->isAllowToDrag = false;  // it waits in the generator like the held objects
  }
  Open();
  TapMachine();
  ASSERT_EQ(held[0]->parent(), nullptr);
  Vec3 where = held[0]->position();
  // Counted after the first hand-out, so any later change would mean that a further child has
  // left.
  const int children = machine->childCount();
  // Two more taps are needed: the first brings out the spare, and the second must leave the
  // decoration alone now that there is no second child. Both still play the tap sound and neither
  // moves the index past 1.
  TapMachine();
  TapMachine();
  EXPECT_EQ(gen->currentIndexToActive, 1);
  ExpectAt(held[0]->position(), where, "the used object stays where it is");
  EXPECT_EQ(audio->CountPlayed("chest_tap"), 3);
  if (!spare) {
    EXPECT_EQ(machine->childCount(), children) << "nothing leaves the generator";
  } else {
    EXPECT_EQ(extra->parent(), nullptr);
    EXPECT_TRUE(It(extra)->isAllowToDrag);
    ExpectAt(extra->position(), {6, -3, 0}, "the spare came out at the spout");
    ASSERT_EQ(machine->childCount(), 1);
    EXPECT_EQ(machine->GetChild(0)->name, "Decoration") << "a decoration is not handed out";
  }
}

INSTANTIATE_TEST_SUITE_P(SpareOrNot, UsedUpGeneratorTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SpareSecondChild" : "NoSecondChild"; });

TEST_F(GeneratorTest, PickWhenClickPutsTheObjectInTheChildsHand) {
  Ground(-3);
  MakeGenerator(2);
  gen->isObjectPickWhenClick = true;
  gen->isObjectToHideAutoAtStart = true;
  held[0]->SetActive(false);  // never awake before it is handed out
  Open();
  for (auto* o : held) EXPECT_FALSE(o->activeSelf()) << "hidden until handed out";

  // The press is a little off the centre of the generator, at (4.2, 0.1) and not (4, 0), so the
  // position check can tell the finger's place from the machine's.
  InputFeed::PointerDown(Screen({4.2f, 0.1f, 0}));
  Frame();
  // One frame is enough: the press that tapped the generator also becomes the drag of the object,
  // with no second press.
  EXPECT_EQ(ItemMover::selectedItem.get(), held[0]);
  EXPECT_TRUE(held[0]->activeSelf());
  ExpectAt(held[0]->position(), {4.2f, 0.1f, 0}, "under the finger", 0.02f);
  // Five steps of one unit take the finger from x = 4.2 to -0.8, with a frame for each so that the
  // drag can follow.
  for (int i = 1; i <= 5; ++i) {
    InputFeed::PointerMove(Screen({4.2f - i, 0.1f, 0}));
    Frame();
  }
  ExpectAt(held[0]->position(), {-0.8f, 0.1f, 0}, "follows the finger", 0.02f);
  InputFeed::PointerUp();
  Seconds(0.8f);
  EXPECT_EQ(ItemMover::selectedItem.get(), nullptr);
  EXPECT_NEAR(held[0]->position().y, -3, 1e-3) << "let go in the air, it falls";
  EXPECT_TRUE(It(held[0])->initAllowToDrag) << "woke draggable, so a spring back keeps it draggable";
  EXPECT_FALSE(CameraController::stop);
}

// ---------------------------------------------------------------------------------------------
// Attachers

class AttacherTest : public PropsTest {
 protected:
  GameObject* anchor = nullptr;
  GameObject* balloon = nullptr;
  GameObject* end = nullptr;
  AttacherObjects* att = nullptr;

  void SetUp() override {
    PropsTest::SetUp();
    // The component types must be registered before the scene text is loaded, because the text
    // refers to them by name. The base SetUp comes first, as it prepares the scene being loaded
    // into.
    RegisterPlatformComponents();
    RegisterPlayComponents();
    // The string template, as a room's scene file brings it.
    const char* json = R"({"scene": "Props", "templates": {
      "Thread": {"tag": "Thread", "components": [
          {"type": "LineRenderer", "sortingLayerName": "Default_Layer", "sortingOrder": 5},
          {"type": "ThreadRenderer", "arrayOfThreadPoints": ["./P0", "./P1", "./P2", "./P3", "./P4"]}],
        "children": [{"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"}]}},
      "objects": []})";
    auto r = LoadSceneJson(scene(), json, "props_test.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  }

  // A wall hook at (0, 2) and a balloon below it at (1, 0), its string tied on 0.5 below its centre.
  void MakeBalloon() {
    anchor = scene().CreateObject("Hook");
    anchor->SetPosition({0, 2, 0});
    balloon = scene().CreateObject("Balloon");
    balloon->SetPosition({1, 0, 0});
    auto* sr = balloon->AddComponent<SpriteRenderer>();
    sr->drawMode = DrawMode::Sliced;
    sr->size = {0.8f, 1};
    sr->sortingLayerName = "Default_Layer";
    sr->sortingOrder = 10;
    balloon->AddComponent<BoxCollider2D>()->size = {0.8f, 1};
    att = balloon->AddComponent<AttacherObjects>();
    balloon->AddComponent<ThreadHandler>();
    // The tie point is a child of the balloon, so it moves along with it. With the balloon at (1,
    // 0) it lies at (1, -0.5) in the world.
    end = scene().CreateObject("StringEnd", balloon);
    end->SetLocalPosition({0, -0.5f, 0});
    att->startingStaticPoint = anchor;
    att->endingMovingPoint = end;
    att->ThreadPrefab = "Thread";
    // The alpha of 100 is there to be ignored: the finished string must come out fully opaque in
    // the same colour.
    att->threadColor = Color::Bytes(40, 30, 20, 100);
    att->threadWidth = 0.05f;
    att->springBackSound = Clip("boing");
  }
  // Looks the line up through the attacher each time, because hiding and showing the object
  // replaces its string. It may be called only after Open and while threadUsing is set.
  LineRenderer* Line() { return att->threadUsing->gameObject()->GetComponent<LineRenderer>(); }
  std::vector<GameObject*> Points() {
    std::vector<GameObject*> v;
    for (auto& p : att->threadUsing->arrayOfThreadPoints) v.push_back(p.get());
    return v;
  }
};

TEST_F(AttacherTest, StringRunsFromTheAnchorToTheObjectAndFollowsItWhileDragged) {
  MakeBalloon();
  Open();
  ASSERT_TRUE(att->threadUsing);
  EXPECT_EQ(att->threadUsing->gameObject()->tag, "Thread");
  EXPECT_EQ(att->threadUsing->gameObject()->parent(), nullptr) << "at the room's top level";
  // The template lists five points, P0 to P4, and the string takes its length from them.
  EXPECT_EQ(att->threadUsing->length, 5);
  LineRenderer* line = Line();
  EXPECT_EQ(line->startColor, (Color{40 / 255.0f, 30 / 255.0f, 20 / 255.0f, 1})) << "opaque, whatever the colour's alpha";
  EXPECT_EQ(line->endColor, line->startColor);
  EXPECT_FLOAT_EQ(line->startWidth, 0.05f);
  EXPECT_FLOAT_EQ(line->endWidth, 0.05f);
  ExpectAt(Points().front()->position(), {0, 2, 0}, "first point on the anchor");
  EXPECT_EQ(att->endPoint.get(), Points().back());
  ExpectAt(line->points.back(), end->position(), "the line ends on the object");

  Vec3 from = balloon->position();
  Vec3 to{-5, 1, 0};
  InputFeed::PointerDown(Screen(from));
  Frame();
  EXPECT_EQ(line->sortingLayerName, "Drag_Layer") << "lifted with the object";
  // The ends are checked after every frame of the drag and not just at the last one, since a
  // string updated too early in the frame would trail one step behind the balloon and catch up
  // when it stopped.
  for (int i = 1; i <= 8; ++i) {
    InputFeed::PointerMove(Screen(Lerp(from, to, i / 8.0f)));
    Frame();
    ExpectAt(att->endPoint->position(), end->position(), "free end on the object, frame " + std::to_string(i));
    ExpectAt(line->points.back(), end->position(), "line end, frame " + std::to_string(i));
    ExpectAt(line->points.front(), {0, 2, 0}, "first point stays, frame " + std::to_string(i));
  }
  InputFeed::PointerUp();
  Frame();
}

TEST_F(AttacherTest, DroppedOnNothingSpringsBackWithoutFalling) {
  Ground(-4);
  MakeBalloon();
  Open();
  const Vec3 start = balloon->localPosition();
  // The drag is done without the settling time, so the loop below sees the way back from its first
  // frame.
  Drag(balloon->position(), {-4, -2, 0});
  // The drop runs 0.05 s after the finger lifts; from there it is home within 0.25 s.
  float lowest = balloon->position().y;
  float seconds = 0;
  bool home = false;
  // The limit is the 0.05 s delay plus 0.25 s of travel, with 0.02 s, a little over one frame, for
  // rounding to whole frames.
  while (seconds < 0.05f + 0.25f + 0.02f) {
    Frame();
    seconds += 1.0f / 60;
    lowest = std::min(lowest, balloon->position().y);
    // home is set anew each frame, so it reports whether the balloon is there at the end and not
    // whether it once passed by. lowest, by contrast, keeps the minimum of the whole flight.
    home = Distance(balloon->localPosition(), start) < 1e-3f;
  }
  EXPECT_TRUE(home) << "back at its start in 0.25 s";
  // The balloon was let go at y = -2 and the ground is at -4, so any fall would show as a value
  // under the release height.
  EXPECT_GE(lowest, -2 - 1e-3f) << "never falls towards the floor";
  EXPECT_EQ(audio->CountPlayed("boing"), 1);
  EXPECT_EQ(balloon->parent(), nullptr);
  EXPECT_FALSE(att->isOnGround);
  EXPECT_EQ(Line()->sortingLayerName, "Default_Layer") << "the string goes back down with it";
  EXPECT_EQ(balloon->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
  Seconds(1);
  ExpectAt(balloon->localPosition(), start, "and stays");
}

// accepted puts the area on the balloon's list, full places another item on the area's one point,
// and lands is the outcome expected from the two.
struct DropCase {
  const char* name;
  bool accepted;
  bool full;
  bool lands;
};

class AttacherDropTest : public AttacherTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(AttacherDropTest, LandsOnAFreePointOfAnAcceptingAreaElseSpringsBack) {
  const DropCase& c = GetParam();
  Ground(-4);
  MakeBalloon();
  auto* hand = Area("Hand", {-4, 0, 0}, {1, 1}, 1, 30);
  hand->arrayOfObjectPlacedSounds = {Clip("hold")};
  // A point counts as taken when it has a child, so the item is simply created under it.
  if (c.full) Item("held", {0, 0, 0}, {0.3f, 0.3f}, 10, hand->arrayOfPoints[0].get());
  if (c.accepted) Accepts(balloon, hand);
  Open();
  Vec3 start = balloon->position();
  DragAndSettle(start, {-4, 0, 0});
  if (c.lands) {
    EXPECT_EQ(balloon->parent(), hand->arrayOfPoints[0].get());
    ExpectAt(balloon->position(), {-4, 0, 0}, "on the point");
    // The 30 is the order given to the area above. The balloon itself started at 10, so the value
    // shows that it was sorted anew for its place.
    EXPECT_EQ(att->GetLowesetSortingOrder(), 30);
    EXPECT_EQ(balloon->GetComponent<SpriteRenderer>()->sortingLayerName, "Default_Layer");
    EXPECT_EQ(audio->CountPlayed("hold"), 1);
    EXPECT_FALSE(att->isOnGround);
    EXPECT_EQ(att->lastInteractedWithObject.get(), nullptr) << "no placed bookkeeping for attachers";
    ExpectAt(att->endPoint->position(), end->position(), "the string follows it there");
  } else {
    EXPECT_EQ(balloon->parent(), nullptr);
    ExpectAt(balloon->position(), start, "sprang back");
    EXPECT_EQ(audio->CountPlayed("hold"), 0);
    EXPECT_EQ(audio->CountPlayed("boing"), 1);
  }
}

// Each failing case differs from the first in one condition, so a wrong result points straight at
// the rule that broke: a full area is still accepted, and the unaccepted one still has a free
// point.
INSTANTIATE_TEST_SUITE_P(Areas, AttacherDropTest,
                         ::testing::Values(DropCase{"FreePoint", true, false, true},
                                           DropCase{"FullArea", true, true, false},
                                           DropCase{"AreaItDoesNotAccept", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AttacherTest, StringSagsWithSlackAndPullsStraightWhenStretched) {
  MakeBalloon();
  anchor->SetPosition({-1, -0.5f, 0});  // level with the tie point: the sag shows most
  Open();
  auto pts = Points();
  Vec3 a = pts.front()->position(), b = pts.back()->position();
  // Of the five points the third is the middle one, where a hanging string is lowest. Both ends
  // are at y = -0.5, so the next check asks for a height below -0.6.
  float mid = pts[2]->position().y;
  EXPECT_LT(mid, std::min(a.y, b.y) - 0.1f) << "hangs below its ends";
  EXPECT_GT(att->threadUsing->restLength(), Distance(a, b));

  // The ends were 2 units apart and are now 7, from x = -1 to x = 6, so there is no slack left to
  // hang.
  balloon->SetPosition({6, 0, 0});  // far beyond the string's length
  Frame();
  a = pts.front()->position();
  b = pts.back()->position();
  // The end points are skipped because they define the straight line. The three between them must
  // lie at 1/4, 1/2 and 3/4 of the way.
  for (size_t k = 1; k + 1 < pts.size(); ++k) {
    Vec3 on = Lerp(a, b, static_cast<float>(k) / (pts.size() - 1));
    ExpectAt(pts[k]->position(), on, "straight when stretched, point " + std::to_string(k));
  }
}

TEST_F(AttacherTest, HiddenObjectTakesItsStringAlongAndGetsAFreshOneBack) {
  MakeBalloon();
  Open();
  GameObject* first = att->threadUsing->gameObject();
  balloon->SetActive(false);
  Frame();
  EXPECT_FALSE(first->activeSelf()) << "no string hanging to nowhere";
  balloon->SetActive(true);
  Frame();
  ASSERT_TRUE(att->threadUsing);
  // Held as a Ref and not as a plain pointer, because it turns false once the object is destroyed,
  // and the last check depends on that.
  Ref<GameObject> second = att->threadUsing->gameObject();
  EXPECT_NE(second.get(), first);
  // A single tagged object shows that the new string replaced the old one and was not added to it.
  EXPECT_EQ(scene().FindAllWithTag("Thread").size(), 1u);
  Destroy(balloon);
  Frame();
  EXPECT_FALSE(second) << "the string goes with its object";
}

TEST_F(AttacherTest, MissingStringTemplateIsReportedAndTheObjectStillWorks) {
  Ground(-4);
  MakeBalloon();
  // The name must be changed before Open, since the string is created from the template when the
  // room starts.
  att->ThreadPrefab = "NoSuchThread";
  LogCapture log;
  Open();
  EXPECT_TRUE(log.Contains("'/Balloon'")) << "names the object";
  EXPECT_FALSE(att->threadUsing);
  Vec3 start = balloon->position();
  // The whole drag and return runs with threadUsing empty, so the code that moves the string has
  // to cope with there being none.
  DragAndSettle(start, {-3, 1, 0});
  ExpectAt(balloon->position(), start, "still springs back");
}

// ---------------------------------------------------------------------------------------------
// The Bedroom's props, as the room instances them from the template file.

class BedroomPropsTest : public ::testing::Test {
 protected:
  // This fixture does not build on RoomFixture: the camera, the sound manager and the item mover
  // all come from the scene text, so it needs just a bare engine.
  Engine engine;
  RecordingAudio* audio = nullptr;
  void SetUp() override {
    // These values are static and would otherwise carry over from whichever test ran before in the
    // same process.
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    Screen::SetSize(1920, 1080);
    auto rec = std::make_unique<RecordingAudio>();
    // The pointer is taken before ownership moves to the audio backend. The test may read the
    // recording through it but must not delete it.
    audio = rec.get();
    AudioBackend::SetCurrent(std::move(rec));
    RegisterPlatformComponents();
    RegisterPlayComponents();
    Assets::SetRoot(std::string(SP_BINARY_DIR) + "/assets");
  }
  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  // The result depends on where the main camera stands, so Look has to come first and a position
  // worked out before it no longer fits.
  Vec2 ScreenOf(Vec3 world) { return Camera::main()->WorldToScreenPoint(world).xy(); }
  void Look(float x) { Camera::main()->gameObject()->SetPosition({x, 0, -10}); }
  // A child's tap: down, up, and a moment before the next.
  void Tap(Vec3 world) {
    InputFeed::PointerDown(ScreenOf(world));
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.RunSeconds(0.2f);
  }
  void DragTo(Vec3 from, Vec3 to) {
    InputFeed::PointerDown(ScreenOf(from));
    engine.Frame(1.0f / 60);
    // Twelve small moves with a frame for each imitate a finger sliding. The time after the
    // release covers the drop and any way back.
    for (int i = 1; i <= 12; ++i) {
      InputFeed::PointerMove(ScreenOf(Lerp(from, to, i / 12.0f)));
      engine.Frame(1.0f / 60);
    }
    InputFeed::PointerUp();
    engine.RunSeconds(0.9f);
  }
};

// The instance nodes the Bedroom takes (they replace its plain "ToyChest").
const char* kBedroomPropNodes = R"(
  {"template": "ToyChestGenerator", "name": "ToyChest", "position": [18.6, -2.11]},
  {"template": "LampSwitch", "name": "BedsideLamp", "position": [-8.95, 0.32]},
  {"template": "PictureFrameProp", "name": "PictureFrame", "position": [19.5, 1.6]},
  {"template": "WindowBlindProp", "name": "WindowBlind", "position": [12.6, 2.34]},
  {"template": "BalloonOnHook", "name": "BalloonHook", "position": [-17.5, 2.0]},
  {"template": "KiteOnHook", "name": "KiteHook", "position": [23.0, 2.5]}
)";

// A stand-in for the Bedroom: its systems, floors and background, and the areas the props'
// objects name, where the Bedroom has them; the props themselves come from the template file.
std::string PropsRoomJson() {
  struct AreaAt {
    const char* parent;
    const char* name;
    float x, y;
  };
  // Areas with the same parent must stand next to each other, because the loop below closes a
  // parent as soon as the name changes. A name coming back later would create a second object.
  const AreaAt areas[] = {
      {"Bookshelf", "Shelf1", -4.6f, 1.33f}, {"Bookshelf", "Shelf2", -4.6f, -0.37f}, {"Bookshelf", "Shelf3", -4.6f, -2.07f},
      {"Desk", "DeskTop", 0.8f, 0.44f},      {"Nightstand", "Top", -8.4f, -0.47f},  {"WallShelf", "Top", 0.8f, 2.89f},
      {"BedBlue", "BlanketArea", -11.8f, -0.83f}, {"BedBlue", "PillowArea", -14.45f, -0.98f},
      {"BedPink", "BlanketArea", 13.4f, -0.83f}, {"ToyBasket", "Inside", 7.6f, -2.4f}, {"Hatch", "Chute", 5.4f, 0.9f},
  };
  std::string room = R"({"name": "Background", "components": [{"type": "SpriteRenderer", "sprite": "bedroom/bg", "sortingLayerName": "Background"}]},
    {"name": "FloorBack", "tag": "Ground", "position": [0, -3.5], "components": [{"type": "EdgeCollider2D", "points": [[-24, 0], [24, 0]]}]},
    {"name": "FloorFront", "tag": "Ground", "position": [0, -4.6], "components": [{"type": "EdgeCollider2D", "points": [[-24, 0], [24, 0]]}]})";
  std::string parent;
  for (const AreaAt& a : areas) {
    // Shelf1 opens the Bookshelf object and its list of children, Shelf2 and Shelf3 are added
    // after a comma, and the Desk row first closes the Bookshelf. An empty parent means that
    // nothing has been opened yet, so there is nothing to close.
    if (parent != a.parent) {
      if (!parent.empty()) room += "]}";
      parent = a.parent;
      room += ",\n{\"name\": \"" + parent + "\", \"children\": [";
    } else {
      room += ",";
    }
    room += "{\"name\": \"" + std::string(a.name) + "\", \"position\": [" + std::to_string(a.x) + ", " + std::to_string(a.y) +
            "], \"components\": [{\"type\": \"BoxCollider2D\", \"size\": [1.6, 1], \"isTrigger\": true}, "
            "{\"type\": \"PlacingObjectData\", \"arrayOfPoints\": [\"./Spot\"]}], \"children\": [{\"name\": \"Spot\"}]}";
  }
  // The last parent is still open after the loop and is closed here. The prop nodes follow as its
  // siblings and end without a comma, as JSON requires.
  room += "]},\n" + std::string(kBedroomPropNodes);
  return R"({"scene": "Props Room", "include": ["common/bedroom_props.json"], "objects": [
    {"name": "Main Camera", "tag": "MainCamera", "position": [-4, 0, -10], "components": [{"type": "Camera"}, {"type": "CameraController"}]},
    {"name": "Systems", "components": [{"type": "MainScript", "bgTransform": "/Room/Background"}, {"type": "SortOrderManager"},
        {"type": "ItemMover", "BottomYLimit": -5, "minScaling": 0.85, "maxScaling": 1.1}]},
    {"name": "SoundManager", "components": [{"type": "AudioSource"}, {"type": "AudioSource", "loop": true},
        {"type": "SoundManager", "effectSource": ".", "loopSource": ".#1"}]},
    {"name": "Room", "children": [)" + room + "]}]}";
}

TEST_F(BedroomPropsTest, TemplatesLoadIntoTheRoomAndWork) {
  const std::string scenes = std::string(SP_SOURCE_DIR) + "/assets/scenes";
  // The last argument is the directory holding the scene files, from which the included template
  // file is found.
  auto r = LoadSceneJson(engine.scene(), PropsRoomJson(), "props_room.json", scenes);
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
  // The frames give the loaded components time to start before the first tap.
  engine.RunFrames(2);

  // Lamp on the nightstand.
  Look(-8);
  auto* lamp = Find("/Room/BedsideLamp");
  ASSERT_TRUE(lamp);
  auto* sw = lamp->GetComponent<SwitcherObject>();
  // The tap lands 0.6 above the lamp's own position, on its upper part.
  Tap(lamp->position() + Vec3{0, 0.6f, 0});
  EXPECT_FALSE(sw->touchCount);
  EXPECT_TRUE(Find("/Room/BedsideLamp/LampOn")->activeSelf());
  EXPECT_TRUE(Find("/Room/BedsideLamp/Glow")->activeSelf());
  EXPECT_EQ(audio->CountPlayed("toggle_on"), 1);
  EXPECT_EQ(sw->audioSourceObject->clip->name, "lamp_hum");
  Tap(lamp->position() + Vec3{0, 0.6f, 0});
  EXPECT_TRUE(sw->touchCount);
  EXPECT_FALSE(Find("/Room/BedsideLamp/Glow")->activeSelf());

  // Picture frame and blind change on every tap, the first tap included.
  Look(14.4f);
  for (const char* name : {"/Room/PictureFrame", "/Room/WindowBlind"}) {
    SCOPED_TRACE(name);
    auto* o = Find(name);
    ASSERT_TRUE(o);
    auto* sr = o->GetComponent<SpriteRenderer>();
    auto* sc = o->GetComponent<StateChangerObject>();
    // The starting picture is noted because the first tap must already change it. With three
    // states the third tap has to bring it back.
    const Sprite* before = sr->sprite;
    std::vector<const Sprite*> seen;
    for (int i = 0; i < 3; ++i) {
      // The collider's centre is tapped, which hits the prop wherever its position lies within the
      // picture.
      Tap(o->GetComponent<Collider2D>()->bounds().center);
      seen.push_back(sr->sprite);
    }
    EXPECT_NE(seen[0], before);
    EXPECT_NE(seen[1], seen[0]);
    EXPECT_EQ(seen[2], before) << "three states, round and round";
    EXPECT_EQ(sc->touchCount, 3);
  }

  // The chest gives out toys, each ready to be dragged.
  auto* chest = Find("/Room/ToyChest");
  ASSERT_TRUE(chest);
  auto* gen = chest->GetComponent<ObjectGenerator>();
  ASSERT_GE(gen->arrayOfObjectsHolding.size(), 3u);
  for (size_t i = 0; i < gen->arrayOfObjectsHolding.size(); ++i) {
    GameObject* toy = gen->arrayOfObjectsHolding[i].get();
    Vec3 at = chest->position() + Vec3{-0.9f, 0.2f, 0};
    InputFeed::PointerDown(ScreenOf(at));
    engine.Frame(1.0f / 60);
    EXPECT_EQ(ItemMover::selectedItem.get(), toy) << "toy " << i << " comes out in the hand";
    // The toys are laid down 1.2 apart, at x = 14.5, 15.7, 16.9 and so on, so that they do not end
    // up on one another. The height of -4.2 lies between the two floors at -3.5 and -4.6.
    Vec3 floor{14.5f + static_cast<float>(i) * 1.2f, -4.2f, 0};
    for (int k = 1; k <= 10; ++k) {
      InputFeed::PointerMove(ScreenOf(Lerp(at, floor, k / 10.0f)));
      engine.Frame(1.0f / 60);
    }
    InputFeed::PointerUp();
    // The wait also has to outlast the generator's pause between hand-outs, or the press for the
    // next toy would find its collider off.
    engine.RunSeconds(0.9f);
    EXPECT_TRUE(toy->GetComponent<Interactable>()->isOnGround) << "toy " << i;
    EXPECT_TRUE(toy->GetComponent<Interactable>()->isAllowToDrag);
  }

  // The kite is tied to its hook and springs back to the wall.
  auto* kite = Find("/Room/KiteHook/Kite");
  ASSERT_TRUE(kite);
  auto* att = kite->GetComponent<AttacherObjects>();
  ASSERT_TRUE(att->threadUsing);
  Vec3 home = kite->position();
  // The kite is let go at a spot where none of the room's areas lie, so it has to return to the
  // position noted before the drag.
  DragTo(home, {17, -1.5f, 0});
  EXPECT_NEAR(kite->position().x, home.x, 1e-3);
  EXPECT_NEAR(kite->position().y, home.y, 1e-3);
  ExpectAt(att->threadUsing->arrayOfThreadPoints.front()->position(),
           Find("/Room/KiteHook/TiePoint")->position(), "tied to the hook");

  // Every interactable the room shows meets the room's rules.
  for (auto* it : engine.scene().FindAll<Interactable>(true)) {
    EXPECT_TRUE(it->tappingSound) << it->gameObject()->Path();
    EXPECT_FALSE(it->arrayOfObjectPlacedSounds.empty()) << it->gameObject()->Path();
    EXPECT_FALSE(it->arrayOfAreasToCollideWith.empty()) << it->gameObject()->Path();
  }
}
