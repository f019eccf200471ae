// Curtains, windows, doors, the barrier and the cubicle: a tap opens and closes them with their
// sound, their collider takes the shape of what is drawn, what is inside a closed cubicle cannot
// be touched, and a saved room gives every one of them back as the child left it.
#include <functional>

#include "platform/animator.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "props/doors.h"
#include "tests/props/props_fixture.h"

using namespace sp;

namespace {

void ExpectVec2Near(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
}

struct Built {
  Component* prop = nullptr;
  std::function<bool()> isOpen;
};

// One prop of each kind, standing at (2, 1), with the sounds "open" and "close".
struct Kind {
  const char* name;
  std::function<Built(PropsFixture&, GameObject*)> build;
};

class DoorsTest : public PropsFixture {};

Animator* CurtainClips(GameObject* o) {
  auto* anim = o->AddComponent<Animator>();
  anim->playFirstOnStart = false;
  for (const char* n : {"Open", "Close"}) {
    AnimationClip c;
    c.name = n;
    c.length = 0.5f;
    anim->clips.push_back(c);
  }
  return anim;
}

const Kind kKinds[] = {
    {"Curtain",
     [](PropsFixture&, GameObject* o) {
       CurtainClips(o);
       auto* c = o->AddComponent<CurtainHandler>();
       c->curtainOpenSound = Assets::MakeClip("open", 0.3f);
       c->curtainCloseSound = Assets::MakeClip("close", 0.3f);
       c->shapes = {{0, 0}, {1, 1}, {0, 0.1f}, {1, 0.4f}};
       return Built{c, [c] { return c->isCurtainOpen; }};
     }},
    {"Window",
     [](PropsFixture&, GameObject* o) {
       auto* w = o->AddComponent<WindowScript>();
       w->windowSprite = {Assets::MakeSprite("shut", 10, 10), Assets::MakeSprite("ajar", 10, 10)};
       w->openSound = Assets::MakeClip("open", 0.3f);
       w->closeSound = Assets::MakeClip("close", 0.3f);
       return Built{w, [w] { return PlayerPrefs::GetInt(w->name()) == 1; }};
     }},
    {"Door",
     [](PropsFixture& f, GameObject* o) {
       auto* d = o->AddComponent<DoorScript>();
       d->doorOpen = f.Picture(o->name + "Open", o);
       d->doorClose = f.Picture(o->name + "Shut", o);
       d->openSound = Assets::MakeClip("open", 0.3f);
       d->closeSound = Assets::MakeClip("close", 0.3f);
       d->shapes = {{0, 0}, {1, 1}, {0.1f, 0}, {0.4f, 1}};
       return Built{d, [d] { return d->isDoorOpened; }};
     }},
    {"Barrier",
     [](PropsFixture&, GameObject* o) {
       auto* b = o->AddComponent<EntranceScript>();
       b->hurdleSound = Assets::MakeClip("open", 0.3f);
       b->swingSeconds = 0;
       return Built{b, [o] { return std::abs(o->localRotation() - 90) < 1e-3f; }};
     }},
    {"Cubicle",
     [](PropsFixture& f, GameObject* o) {
       auto* t = o->AddComponent<ToiletSet>();
       t->openDoor = f.Picture(o->name + "Open", o);
       t->closeDoor = f.Picture(o->name + "Shut", o);
       t->doorOpenSound = Assets::MakeClip("open", 0.3f);
       t->doorCloseSound = Assets::MakeClip("close", 0.3f);
       t->shapes = {{0, 0}, {1, 1}, {0.1f, 0}, {0.4f, 1}};
       return Built{t, [t] { return t->isDoorOpen; }};
     }},
};

class EveryKind : public DoorsTest, public ::testing::WithParamInterface<Kind> {
 protected:
  Built Make(const std::string& name = "Prop") { return GetParam().build(*this, Prop(name, {2, 1, 0})); }
};

}  // namespace

TEST_P(EveryKind, TapOpensAndClosesWithItsSoundAndIgnoresTapsDuringADrag) {
  Built b = Make();
  auto* ball = Item("ball", {-3, 0, 0});
  Open();
  ASSERT_FALSE(b.isOpen()) << "an unsaved room starts closed";

  Tap({2, 1, 0});
  EXPECT_TRUE(b.isOpen());
  EXPECT_EQ(audio->CountPlayed("open"), 1);
  EXPECT_FALSE(CameraController::stop) << "the release gives the camera back";

  // A finger holding the ball: a tap on the prop is the drag's, not the prop's.
  ItemMover::selectedItem = ball;
  Tap({2, 1, 0});
  EXPECT_TRUE(b.isOpen()) << "tapped during a drag";
  ItemMover::selectedItem = nullptr;
  Seconds(0.2f);

  Tap({2, 1, 0});
  EXPECT_FALSE(b.isOpen());
  EXPECT_EQ(audio->CountPlayed("close") + audio->CountPlayed("open"), 2) << "every accepted tap is heard once";
}

TEST_P(EveryKind, ASavedRoomGivesTheStateBackAndAnUnsavedOneStartsClosed) {
  Built first = Make("Keeper");
  Open();
  Tap({2, 1, 0});
  ASSERT_TRUE(first.isOpen());
  ASSERT_EQ(PlayerPrefs::GetInt("Keeper"), 1) << "its state is stored under its name";

  // The room comes back: a new prop of the same name starts.
  auto restart = [&](bool saved) {
    Destroy(first.prop->gameObject());
    Frame();
    RoomWasSaved(saved);
    first = Make("Keeper");
    Frame(2);
    return first.isOpen();
  };
  EXPECT_TRUE(restart(true)) << "the room was saved with it open";
  EXPECT_FALSE(restart(false)) << "a room never saved starts closed";
  EXPECT_EQ(PlayerPrefs::GetInt("Keeper"), 0) << "and forgets the state of the unsaved visit";
  EXPECT_FALSE(restart(true)) << "so a later saved start finds it closed";
}

INSTANTIATE_TEST_SUITE_P(Props, EveryKind, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DoorsTest, TheColliderTakesTheShapeOfTheOpenDoorSoTapsLandWhereItIsDrawn) {
  auto* o = Prop("StudyDoor", {0, 0, 0}, {2, 4});
  auto* d = o->AddComponent<DoorScript>();
  d->doorOpen = Picture("Open", o);
  d->doorClose = Picture("Shut", o);
  // Open, the door is a narrow leaf standing off to the right of the doorway.
  d->shapes = {{0, 0}, {2, 4}, {1.2f, 0}, {0.4f, 4.2f}};
  Open();
  auto* box = o->GetComponent<BoxCollider2D>();
  ExpectVec2Near(box->size, {2, 4});
  EXPECT_FALSE(d->doorOpen->activeSelf());

  Tap({-0.5f, 0, 0});
  ASSERT_TRUE(d->isDoorOpened);
  EXPECT_TRUE(d->doorOpen->activeSelf());
  EXPECT_FALSE(d->doorClose->activeSelf());
  ExpectVec2Near(box->offset, {1.2f, 0});
  ExpectVec2Near(box->size, {0.4f, 4.2f});

  Tap({-0.5f, 0, 0});
  EXPECT_TRUE(d->isDoorOpened) << "the empty doorway is no longer the door";
  Tap({1.2f, 1.9f, 0});
  EXPECT_FALSE(d->isDoorOpened) << "the leaf is, up to its top";
  ExpectVec2Near(box->size, {2, 4});
}

TEST_F(DoorsTest, TheBarrierTurnsAQuarterAboutItsHingeAndItsColliderTurnsWithIt) {
  auto* o = Prop("Barrier", {0, 0, 0}, {0.4f, 0.4f});
  o->GetComponent<BoxCollider2D>()->size = {4, 0.4f};
  o->GetComponent<BoxCollider2D>()->offset = {2, 0};
  auto* b = o->AddComponent<EntranceScript>();
  Open();
  Tap({3, 0, 0});
  Seconds(0.7f);
  EXPECT_NEAR(o->localRotation(), 90, 1e-3f);
  // The arm now points up from the hinge: it is tapped there and no longer across the way.
  Tap({3, 0, 0});
  EXPECT_NEAR(o->localRotation(), 90, 1e-3f) << "the arm has left where it lay";
  Tap({0, 3, 0});
  Seconds(0.7f);
  EXPECT_NEAR(o->localRotation(), 0, 1e-3f);
  (void)b;
}

class CubicleTest : public DoorsTest {
 protected:
  ToiletSet* cubicle = nullptr;
  GameObject* toy = nullptr;
  GameObject* flush = nullptr;
  PlacingObjectData* seat = nullptr;

  void Build() {
    auto* o = Prop("Cubicle", {4, 0, 0}, {3, 4}, 30);
    cubicle = o->AddComponent<ToiletSet>();
    cubicle->openDoor = Picture("Open", o);
    cubicle->closeDoor = Picture("Shut", o);
    cubicle->shapes = {{0, 0}, {3, 4}, {-1.6f, 0}, {0.4f, 4}};
    seat = Area("Seat", {4, -0.5f, 0}, {1, 0.6f}, 1);
    toy = Item("duck", {0, 0, 0}, {0.5f, 0.5f}, 12, seat->arrayOfPoints[0].get());
    Accepts(toy, seat);
    flush = Prop("Flush", {4.8f, 1, 0}, {0.4f, 0.4f}, 12);
    cubicle->placingObjectOnToilet = seat;
    cubicle->objectHavingColliders = {Ref<GameObject>(seat->gameObject()), Ref<GameObject>(flush)};
    Ground(-3);
  }
  bool Touchable(GameObject* o) {
    auto* c = o->GetComponent<Collider2D>();
    auto* it = o->GetComponent<Interactable>();
    return c->isActiveAndEnabled() && (!it || it->isAllowToDrag);
  }
};

TEST_F(CubicleTest, WhatIsInsideIsUntouchableUntilTheDoorHasOpened) {
  Build();
  Open();
  ASSERT_FALSE(cubicle->isDoorOpen);
  EXPECT_FALSE(Touchable(toy));
  EXPECT_FALSE(Touchable(flush));
  EXPECT_FALSE(Touchable(seat->gameObject()));

  // A finger on the duck through the shut door takes nothing: it is a tap on the door.
  const Vec3 duck = toy->position();
  InputFeed::PointerDown(Screen(duck));
  Frame();
  EXPECT_FALSE(ItemMover::selectedItem) << "the duck is not picked up through the door";
  InputFeed::PointerUp();
  Frame();
  ASSERT_TRUE(cubicle->isDoorOpen) << "the door opens";
  EXPECT_FALSE(Touchable(toy)) << "the door is still swinging";
  Seconds(0.6f);
  EXPECT_TRUE(Touchable(toy));
  EXPECT_TRUE(Touchable(flush));
  EXPECT_TRUE(Touchable(seat->gameObject()));

  DragAndSettle(duck, {-2, -2.5f, 0});
  EXPECT_NE(toy->parent(), seat->arrayOfPoints[0].get()) << "open, the duck can be taken out";
}

TEST_F(CubicleTest, ShutAgainWithinHalfASecondTheInsideStaysUntouchable) {
  Build();
  Open();
  Tap({4, 1.5f, 0});
  Seconds(0.2f);
  Tap({2.4f, 0, 0});  // the open door's leaf
  ASSERT_FALSE(cubicle->isDoorOpen);
  Seconds(1);
  EXPECT_FALSE(Touchable(toy));
  EXPECT_FALSE(Touchable(flush));
}

TEST_F(CubicleTest, TheFlushIsTappableAgainAfterItsAnimationOnlyWhileTheDoorIsOpen) {
  Build();
  auto* anim = flush->AddComponent<Animator>();
  AnimationClip c;
  c.name = "Flush";
  c.length = 0.5f;
  c.events.push_back({0.5f, "EndToiletAnimation"});
  anim->clips.push_back(c);
  auto* one = flush->AddComponent<SingleAnimationScript>();
  one->animationClipToPlay = "Flush";
  one->toiletDoor = cubicle;
  sound->buttonClick = Clip("click");
  Open();
  Tap({4, 1.5f, 0});
  Seconds(0.6f);

  Tap({4.8f, 1, 0});
  EXPECT_EQ(audio->CountPlayed("click"), 1);
  EXPECT_FALSE(Touchable(flush)) << "while it flushes";
  // The door is shut before the flush ends.
  Tap({2.4f, 0, 0});
  Seconds(0.6f);
  EXPECT_FALSE(Touchable(flush)) << "behind the shut door";
  Tap({4, 1.5f, 0});
  Seconds(0.6f);
  Tap({4.8f, 1, 0});
  Seconds(0.6f);
  EXPECT_TRUE(Touchable(flush)) << "the flush is over and the door open";
  EXPECT_EQ(audio->CountPlayed("click"), 2);
}

// A stage curtain with puppets behind it: they come back only when the cloth has gone aside (the
// opening animation's last event), and go at once when it closes.
TEST_F(DoorsTest, ThingsBehindACurtainWaitForItsOpeningAnimation) {
  auto* o = Prop("StageCurtain", {0, 1, 0}, {4, 3}, 30);
  auto* anim = CurtainClips(o);
  anim->clips[0].length = 1.0f;
  anim->clips[0].events.push_back({1.0f, "OnCurtainOpen"});
  auto* red = o->AddComponent<RedCurtainScript>();
  red->shapes = {{0, 0}, {4, 3}, {-1.8f, 0}, {0.4f, 3}};
  auto* stage = Area("Stage", {0.5f, 0.5f, 0}, {2, 1}, 1);
  auto* puppet = Item("puppet", {0, 0, 0}, {0.5f, 0.8f}, 12, stage->arrayOfPoints[0].get());
  red->objectsWithColliders = {Ref<GameObject>(stage->gameObject())};
  Open();
  auto touchable = [&] { return It(puppet)->isAllowToDrag && puppet->GetComponent<Collider2D>()->isActiveAndEnabled(); };
  ASSERT_FALSE(red->isCurtainOpen);
  EXPECT_FALSE(touchable());
  EXPECT_FALSE(stage->gameObject()->GetComponent<Collider2D>()->isActiveAndEnabled());

  Tap({1, 1.5f, 0});
  ASSERT_TRUE(red->isCurtainOpen);
  Seconds(0.5f);
  EXPECT_FALSE(touchable()) << "the cloth is still moving";
  Seconds(0.6f);
  EXPECT_TRUE(touchable());

  Tap({-1.8f, 1, 0});
  EXPECT_FALSE(red->isCurtainOpen);
  EXPECT_FALSE(touchable());
}

// The bedroom's curtain watches the pointer itself: a press on the drawn curtain opens it and
// makes the window behind tappable, and the closed picture's box no longer counts once it is open.
TEST_F(DoorsTest, TheBedroomCurtainOpensOnItsOwnPictureAndUncoversTheWindow) {
  auto* o = scene().CreateObject("BedroomCurtain");
  auto* shut = Prop("CurtainShut", {0, 1, 0}, {3, 3});
  auto* open = Prop("CurtainOpen", {-1.6f, 1, 0}, {0.6f, 3});
  auto* window = Prop("Window", {0, 1, 0}, {2.5f, 2.5f}, 5);
  auto* c = o->AddComponent<BedroomCurtainHandler>();
  c->closeCurtain = shut;
  c->openCurtain = open;
  c->window = window;
  c->curtainOpenSound = Clip("open");
  c->curtainCloseSound = Clip("close");
  auto* ball = Item("ball", {-5, 0, 0});
  Open();
  ASSERT_FALSE(c->isWindowOpened);
  EXPECT_FALSE(open->activeSelf());
  EXPECT_FALSE(window->GetComponent<Collider2D>()->isActiveAndEnabled());

  ItemMover::selectedItem = ball;
  Tap({0.5f, 1, 0});
  EXPECT_FALSE(c->isWindowOpened) << "tapped during a drag";
  ItemMover::selectedItem = nullptr;
  Seconds(0.2f);

  Tap({0.5f, 1, 0});
  ASSERT_TRUE(c->isWindowOpened);
  EXPECT_TRUE(window->GetComponent<Collider2D>()->isActiveAndEnabled());
  EXPECT_EQ(audio->CountPlayed("open"), 1);
  EXPECT_FALSE(CameraController::stop);
  Tap({0.5f, 1, 0});
  EXPECT_TRUE(c->isWindowOpened) << "the middle of the window is not the curtain once it is drawn back";
  Tap({-1.6f, 1, 0});
  EXPECT_FALSE(c->isWindowOpened);
  EXPECT_EQ(audio->CountPlayed("close"), 1);
}

// A curtain that offers a button once it has opened: the button is shown and pressable only after
// the opening animation, and hidden again the moment the curtain closes.
TEST_F(DoorsTest, TheCurtainsButtonComesWithTheEndOfTheOpeningAnimation) {
  auto* o = Prop("PlayCurtain", {0, 1, 0}, {4, 3}, 30);
  auto* anim = CurtainClips(o);
  anim->clips[0].events.push_back({0.5f, "EnableButtonOnCurtainOpen"});
  auto* blue = o->AddComponent<BlueCurtainHandlerScript>();
  blue->shapes = {{0, 0}, {4, 3}, {-1.8f, 0}, {0.4f, 3}};
  auto* button = scene().CreateObject("GoButton");
  auto* b = button->AddComponent<Button>();
  blue->nextButton = button;
  Open();
  EXPECT_FALSE(button->activeSelf());
  Tap({1, 1.5f, 0});
  EXPECT_FALSE(button->activeSelf()) << "the cloth is still moving";
  Seconds(0.6f);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_TRUE(b->interactable);
  Tap({-1.8f, 1, 0});
  EXPECT_FALSE(button->activeSelf());
  EXPECT_FALSE(b->interactable);
}

// A door's way through: its button shows as the door opens, can be pressed half a second later,
// and goes with the door when it shuts (even before that half second is over).
TEST_F(DoorsTest, TheDoorsButtonIsPressableHalfASecondAfterItOpensAndGoesWhenItShuts) {
  auto* o = Prop("HallDoor", {0, 0, 0}, {2, 4});
  auto* d = o->AddComponent<DoorScript>();
  d->doorOpen = Picture("Open", o);
  d->doorClose = Picture("Shut", o);
  d->shapes = {{0, 0}, {2, 4}, {0, 0}, {2, 4}};
  auto* button = scene().CreateObject("ThroughButton");
  auto* b = button->AddComponent<Button>();
  d->nextButton = button;
  Open();
  EXPECT_FALSE(button->activeSelf());

  Tap({0, 0, 0});
  EXPECT_TRUE(button->activeSelf());
  EXPECT_FALSE(b->interactable) << "while the door swings";
  Seconds(0.6f);
  EXPECT_TRUE(b->interactable);

  Tap({0, 0, 0});
  EXPECT_FALSE(button->activeSelf());
  Tap({0, 0, 0});
  Tap({0, 0, 0});  // shut again within the half second
  Seconds(0.6f);
  EXPECT_FALSE(b->interactable) << "a shut door's button is not made pressable late";
}
