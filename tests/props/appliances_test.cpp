// The washroom's and the canteen's machines: the washing machine's four conditions and its wash,
// the microwave, the drink dispensers and lidded jars and boxes.
#include "characters/fill_glass_script.h"
#include "props/appliances.h"
#include "tests/play/room_fixture.h"

using namespace sp;

// Plays the washroom and canteen machines as a child would, with taps and drags on objects built
// in each test, and checks what can be touched afterwards, what was heard and what the preferences
// hold. Tappable makes things that are only tapped, Glass makes a draggable glass that can be
// filled, and Tap presses and releases across two frames. Tests build first, then call Open, then
// act. Much of the checking goes through On, because the machines forbid an action by switching
// off the collider that would receive it.
class ApplianceTest : public RoomFixture {
 protected:
  // An in-memory store gives each test empty preferences, so a door or detergent flag from one
  // test cannot leak into the next. The scene's name is also the key of the flag that says this
  // room was saved.
  void SetUp() override {
    RoomFixture::SetUp();
    SetPrefs(PrefStore::InMemory());
    scene().name = "6. Washroom Scene";
  }

  GameObject* Tappable(const std::string& name, Vec3 at, Vec2 size = {1, 1}) {
    auto* o = scene().CreateObject(name);
    o->SetPosition(at);
    o->AddComponent<BoxCollider2D>()->size = size;
    o->AddComponent<SpriteRenderer>();
    return o;
  }
  // A finger on the middle of the object's box, wherever its current shape puts it.
  void Tap(GameObject* o) {
    // An opened door or drawer moves its box by an offset, so a tap at the object's position could
    // miss it.
    const Vec2 off = o->GetComponent<BoxCollider2D>()->offset;
    InputFeed::PointerDown(Screen(o->position() + Vec3{off.x, off.y, 0}));
    // A frame between press and release lets the game see them as two separate events.
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  static bool On(GameObject* o) { return o->GetComponent<Collider2D>()->enabled(); }

  // A glass with a liquid child named `liquidName`, empty, at `at`.
  GameObject* Glass(const std::string& name, const std::string& liquidName, Vec3 at) {
    GameObject* g = Item(name, at, {0.5f, 0.7f});
    g->tag = "liquid";
    g->AddComponent<AudioSource>();
    // The liquid must be the first child, where the tests look for it. Its name is also the
    // preference key of the level: a child called "water" stores its height under "water".
    auto* liquid = scene().CreateObject(liquidName, g);
    auto* sr = liquid->AddComponent<SpriteRenderer>();
    // A sliced sprite is drawn at its size, so the liquid can rise by growing in height from 0
    // without scaling the object.
    sr->drawMode = DrawMode::Sliced;
    sr->size = {0.4f, 0};
    auto* fg = g->AddComponent<FillGlassScript>();
    // The level of a full glass, which the tests compare with.
    fg->maxHeightForLiquid = 0.6f;
    fg->liquidOffset = 0.1f;
    return g;
  }
};

// ---------------------------------------------------------------- washing machine

class WashingMachineTest : public ApplianceTest {
 protected:
  WashingMachineScript* machine = nullptr;
  GameObject *door = nullptr, *drawer = nullptr, *sw = nullptr, *bottle = nullptr, *target = nullptr;
  GameObject* shirt = nullptr;
  PlacingObjectData* drum = nullptr;
  PlacingObjectData* basket = nullptr;

  // Lays out a machine with none of its conditions met by the player yet: the shirt is in the
  // basket, the detergent bottle stands apart and the switch is off. The machine is made last
  // because it refers to all the other pieces.
  void Build() {
    drum = Area("Drum", {0, 0, 0}, {1.1f, 1.1f}, 1);
    basket = Area("Basket", {6, -2, 0}, {2, 1}, 1);
    // The shirt accepts both the drum and the basket, so a test can load the machine and unload it
    // again.
    shirt = Item("WashShirt", {0, 0, 0}, {0.6f, 0.6f}, 30, basket->arrayOfPoints[0].get());
    Accepts(shirt, drum);
    Accepts(shirt, basket);
    door = Tappable("WashDoor", {0, 0, 0}, {1.14f, 1.14f});
    // Above the shirt's 30, since the shut door lies over the drum and must cover what is inside.
    door->GetComponent<SpriteRenderer>()->sortingOrder = 40;
    auto* d = door->AddComponent<WashingMachineDoorScript>();
    d->placingObjectInMachine = drum;
    drawer = Tappable("WashDrawer", {-1, 2, 0}, {0.85f, 0.4f});
    target = scene().CreateObject("PourTarget", drawer);
    auto* tc = target->AddComponent<BoxCollider2D>();
    tc->size = {0.6f, 0.3f};
    tc->isTrigger = true;
    // The drawer gets the very collider the bottle is poured on, so it can make the target
    // reachable only while it is out.
    drawer->AddComponent<DetergentDrawerScript>()->detergentCollider = tc;
    bottle = Item("WashDetergent", {-5, 2, 0});
    bottle->AddComponent<DetergentScript>()->collisionObject = target;
    sw = Tappable("WashSwitch", {1.2f, 2, 0}, {0.4f, 0.4f});
    // Starts asleep, and stays so until the machine finds its conditions met.
    sw->GetComponent<Collider2D>()->SetEnabled(false);
    auto* s = sw->AddComponent<MachineSwitchScript>();
    s->door = door;
    s->drawer = drawer;
    s->dingSound = Assets::MakeClip("ding", 0.3f);
    auto* m = scene().CreateObject("WashingMachine");
    machine = m->AddComponent<WashingMachineScript>();
    machine->switchObject = sw;
    machine->doorObject = door;
    machine->drawerObject = drawer;
    machine->detergentObject = bottle;
    machine->placingObjectInMachine = drum;
  }

  void OpenDoorAndLoad() {
    Tap(door);
    Seconds(0.6f);
    DragAndSettle(shirt->position(), drum->gameObject()->position());
  }
  // The drawer must be out before this is called, or the pour target is not enabled. The long wait
  // covers the pouring and the bottle's way home, after which it can be dragged again.
  void PourDetergent() {
    Drag(bottle->position(), target->position(), 10);
    Seconds(8);
  }
};

// Meets the conditions one at a time and expects the switch to stay off until the last, then takes
// them away again. Each tap on the door or drawer turns it from open to shut or back, so the order
// of taps matters.
TEST_F(WashingMachineTest, TheSwitchWakesOnlyWithClothesDetergentAndDoorAndDrawerShut) {
  Build();
  Open();
  Seconds(0.1f);
  EXPECT_FALSE(On(sw));
  EXPECT_FALSE(On(drum->gameObject())) << "the drum is reachable only with the door open";

  OpenDoorAndLoad();
  ASSERT_EQ(shirt->parent(), drum->arrayOfPoints[0].get());
  Tap(door);  // shut on the clothes
  EXPECT_FALSE(On(sw)) << "no detergent yet";
  EXPECT_FALSE(shirt->GetComponent<Interactable>()->isAllowToDrag) << "shut in";

  Tap(drawer);
  EXPECT_TRUE(target->GetComponent<Collider2D>()->enabled());
  PourDetergent();
  // The detergent is remembered under the bottle's name, 1 meaning that it is in the machine.
  EXPECT_EQ(PlayerPrefs::GetInt("WashDetergent"), 1);
  EXPECT_FALSE(On(sw)) << "the drawer is still out";
  EXPECT_TRUE(bottle->GetComponent<Interactable>()->isAllowToDrag) << "the bottle went home";

  Tap(drawer);  // shut last
  EXPECT_TRUE(On(sw));

  // Each condition taken away again puts the switch to sleep.
  Tap(drawer);
  EXPECT_FALSE(On(sw)) << "drawer open";
  Tap(drawer);
  EXPECT_TRUE(On(sw));
  Tap(door);
  EXPECT_FALSE(On(sw)) << "door open";
  Seconds(0.6f);
  // The door was opened just before, which frees the shirt and makes the drum reachable; with the
  // door shut the drag would do nothing.
  DragAndSettle(shirt->position(), basket->gameObject()->position());
  Tap(door);
  EXPECT_FALSE(On(sw)) << "no clothes inside";
  machine->CheckMachine();
  EXPECT_FALSE(machine->clothesInMachine);
  // Taking the clothes out does not use up the detergent; only a finished wash does.
  EXPECT_TRUE(machine->detergentPut);
}

TEST_F(WashingMachineTest, AWashRunsFiveSecondsThenDingsAndWantsFreshDetergent) {
  Build();
  Open();
  OpenDoorAndLoad();
  Tap(door);
  Tap(drawer);
  PourDetergent();
  Tap(drawer);
  ASSERT_TRUE(On(sw));
  Tap(sw);
  EXPECT_FALSE(On(sw));
  EXPECT_FALSE(On(door)) << "no opening the door mid-wash";
  EXPECT_FALSE(On(drawer));
  // Half a second short of the five: still washing and no ding. The further second below goes past
  // the end.
  Seconds(4.5f);
  EXPECT_TRUE(sw->GetComponent<MachineSwitchScript>()->isWashing());
  EXPECT_EQ(audio->CountPlayed("ding"), 0);
  Seconds(1);
  EXPECT_EQ(audio->CountPlayed("ding"), 1);
  EXPECT_TRUE(On(door));
  EXPECT_TRUE(On(drawer));
  EXPECT_FALSE(On(sw));
  // The wash has used up the detergent.
  EXPECT_EQ(PlayerPrefs::GetInt("WashDetergent"), 0);
  // The shirt is still in the drum and both doors are shut, so detergent is the one condition that
  // keeps the switch off.
  machine->CheckMachine();
  EXPECT_FALSE(On(sw)) << "the next wash needs detergent again";
}

TEST_F(WashingMachineTest, DoorsRestoreTheirStateOnlyInARoomThatWasSaved) {
  // The flags must be set before the room opens, because the doors read them when they start. Each
  // door has one under its own name, and the last is the room's own flag.
  PlayerPrefs::SetInt("WashDoor", 1);
  PlayerPrefs::SetInt("WashDrawer", 1);
  PlayerPrefs::SetInt("6. Washroom Scene", 1);
  Build();
  Open();
  EXPECT_TRUE(door->GetComponent<WashingMachineDoorScript>()->isDoorOpen);
  EXPECT_TRUE(drawer->GetComponent<DetergentDrawerScript>()->isDoorOpen);
  // The box must move along with the open state, or a finger on the open door would miss it.
  EXPECT_EQ(door->GetComponent<BoxCollider2D>()->offset, WashingMachineDoorScript::kOpenOffset);
  EXPECT_EQ(drawer->GetComponent<BoxCollider2D>()->offset, DetergentDrawerScript::kOpenOffset);
}

// ---------------------------------------------------------------- microwave

TEST_F(ApplianceTest, TheMicrowaveHeatsOneDishBehindAShutDoorAndCannotBeStartedTwice) {
  PlacingObjectData* oven = Area("Oven", {0, 0, 0}, {1.4f, 1}, 1);
  PlacingObjectData* table = Area("Table", {5, -2, 0}, {2, 1}, 1);
  GameObject* soup = Item("Soup", {0, 0, 0}, {0.6f, 0.4f}, 30, table->arrayOfPoints[0].get());
  Accepts(soup, oven);
  Accepts(soup, table);
  // The steam belongs to the soup and not to the oven, so the switch has to reach it through
  // whatever dish lies inside.
  auto* steamObj = scene().CreateObject("Steam", soup);
  auto* steam = steamObj->AddComponent<ParticleSystem>();
  GameObject* door = Tappable("OvenDoor", {0, 0, 0}, {1.86f, 1.52f});
  door->GetComponent<SpriteRenderer>()->sortingOrder = 40;
  door->AddComponent<MicrowaveDoorScript>()->placingObjectInMachine = oven;
  // The door's box reaches from -0.93 to 0.93 and the switch's from -1.45 to -1.15, so a tap on
  // one cannot land on the other.
  GameObject* knob = Tappable("OvenSwitch", {-1.3f, 0.4f, 0}, {0.3f, 0.3f});  // the panel left of the door
  auto* sw = knob->AddComponent<MicroWaveSwitchScript>();
  sw->microwaveDoor = door;
  sw->placingObjectInOven = oven;
  sw->dingSound = Assets::MakeClip("ding", 0.3f);
  sw->switchSound = Assets::MakeClip("beep", 0.1f);
  Open();
  // This flag is shared by the whole game and not held by the door, so the door must set it when
  // the room opens, before any tap.
  EXPECT_TRUE(GameManager::microwaveDoorClosed) << "the door the child sees shut is shut";

  Tap(knob);
  EXPECT_FALSE(sw->isHeating()) << "nothing inside";
  Tap(door);
  DragAndSettle(soup->position(), oven->gameObject()->position());
  ASSERT_EQ(soup->parent(), oven->arrayOfPoints[0].get());
  Tap(knob);
  EXPECT_FALSE(sw->isHeating()) << "the door is open";
  Tap(door);
  ASSERT_FALSE(door->GetComponent<MicrowaveDoorScript>()->isDoorOpen);
  // The door's own state and the shared flag must agree after the door has been opened and shut
  // again.
  ASSERT_TRUE(GameManager::microwaveDoorClosed);
  Tap(knob);
  EXPECT_TRUE(sw->isHeating());
  EXPECT_FALSE(On(knob)) << "a second press during the heating is impossible";
  EXPECT_FALSE(On(door));
  Tap(knob);
  // The switch has been pressed four times by now: empty, with the door open, properly, and during
  // the heating. Only the proper press may beep.
  EXPECT_EQ(audio->CountPlayed("beep"), 1);
  // The heating lasts about three seconds, so this wait ends just before it and the next one just
  // after.
  Seconds(2.9f);
  EXPECT_FALSE(steam->isPlaying());
  Seconds(0.2f);
  EXPECT_EQ(audio->CountPlayed("ding"), 1);
  EXPECT_TRUE(steam->isPlaying()) << "the dish steams";
  EXPECT_TRUE(On(knob));
  EXPECT_TRUE(On(door));
}

// ---------------------------------------------------------------- drink dispensers

TEST_F(ApplianceTest, AGlassUnderAClosedSpoutStaysDryAndOneUnderRunningWaterFills) {
  PlacingObjectData* spout = Area("Spout", {0, 0, 0}, {0.8f, 0.8f}, 1);
  GameObject* lever = Tappable("Lever", {0, 1.5f, 0}, {0.4f, 0.4f});
  lever->AddComponent<AudioSource>();
  lever->AddComponent<DispenserLeverScript>()->glassChild = spout->gameObject();
  // The pouring script sits on the spout, where the glass lands, and learns from the lever whether
  // water is running.
  auto* pouring = spout->gameObject()->AddComponent<WaterPouringScript>();
  pouring->waterType = lever;
  const Sprite* water = Assets::MakeSprite("liquid_water", 20, 20);
  pouring->waterSprite = water;
  GameObject* glass = Glass("CanteenGlass", "water", {4, -2, 0});
  glass->GetChild(0)->GetComponent<SpriteRenderer>()->sprite = Assets::MakeSprite("liquid_red", 20, 20);  // juice before
  Accepts(glass, spout);
  auto* g = glass->GetComponent<FillGlassScript>();
  auto* lv = lever->GetComponent<DispenserLeverScript>();
  Open();

  DragAndSettle(glass->position(), spout->gameObject()->position());
  ASSERT_EQ(glass->parent(), spout->arrayOfPoints[0].get());
  // Placing the glass must not fill it by itself; the lever is still closed.
  EXPECT_FALSE(g->hasLiquid);
  EXPECT_FLOAT_EQ(g->level(), 0);

  Tap(lever);
  EXPECT_TRUE(lv->isOpen);
  EXPECT_FALSE(On(lever));
  // Longer than the second the water runs, so the lever has closed itself and can be tapped again.
  Seconds(1.2f);
  EXPECT_FALSE(lv->isOpen);
  EXPECT_TRUE(On(lever));
  EXPECT_TRUE(g->hasLiquid);
  EXPECT_TRUE(g->isGlassFull) << "a second of water fills a glass";
  EXPECT_EQ(glass->GetChild(0)->GetComponent<SpriteRenderer>()->sprite, water) << "water, not red water";
  EXPECT_FLOAT_EQ(g->level(), 0.6f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("water"), 0.6f);

  // Put under while the water runs: it fills from that moment and keeps what it got.
  glass->GetComponent<Interactable>()->ResetMe();
  // Empties the glass so that any level measured below comes from the second pour alone.
  g->Emptied();
  Tap(lever);
  // The drag takes up part of the time the water runs, so the glass catches only the rest and ends
  // between empty and full.
  DragAndSettle(glass->position(), spout->gameObject()->position());
  EXPECT_TRUE(g->hasLiquid);
  EXPECT_GT(g->level(), 0);
  EXPECT_LT(g->level(), 0.6f) << "the water stopped before it was full";
  EXPECT_FALSE(g->isGlassFull);
  // A partly filled glass is remembered at its actual level, not as full or empty.
  EXPECT_NEAR(PlayerPrefs::GetFloat("water"), g->level(), 1e-6);
}

TEST_F(ApplianceTest, TheJuiceTapFillsAnEmptyGlassAndLeavesAFullOneAlone) {
  PlacingObjectData* tap = Area("JuiceTap", {0, 0, 0}, {0.8f, 0.8f}, 1);
  auto* juice = tap->gameObject()->AddComponent<JuiceDispenserScript>();
  const Sprite* red = Assets::MakeSprite("juice_red", 10, 10);
  juice->redJuiceSprite = red;
  // Chooses which juice this tap gives, and so which sprite the glass must take on.
  juice->forRedJuice = true;
  GameObject* glass = Glass("JuiceGlass", "juiceOfJuiceGlass", {4, -2, 0});
  GameObject* full = Glass("FullGlass", "juiceOfFullGlass", {-4, -2, 0});
  Accepts(glass, tap);
  Accepts(full, tap);
  Open();
  auto* g = glass->GetComponent<FillGlassScript>();
  DragAndSettle(glass->position(), tap->gameObject()->position());
  EXPECT_FALSE(glass->GetComponent<Interactable>()->isAllowToDrag) << "held under the tap while it fills";
  EXPECT_EQ(glass->GetChild(0)->GetComponent<SpriteRenderer>()->sprite, red);
  Seconds(2);
  EXPECT_TRUE(g->isGlassFull);
  EXPECT_TRUE(glass->GetComponent<Interactable>()->isAllowToDrag);

  // The tap has a single point, so the first glass must leave it before the second can be put
  // there.
  glass->GetComponent<Interactable>()->ResetMe();
  auto* f = full->GetComponent<FillGlassScript>();
  f->FillGlassWithLiquid();
  Seconds(2);
  ASSERT_TRUE(f->isGlassFull);
  // Taken once the glass is full, so the comparison at the end would notice the tap changing its
  // drink to red.
  const Sprite* before = full->GetChild(0)->GetComponent<SpriteRenderer>()->sprite;
  DragAndSettle(full->position(), tap->gameObject()->position());
  EXPECT_TRUE(full->GetComponent<Interactable>()->isAllowToDrag);
  EXPECT_EQ(full->GetChild(0)->GetComponent<SpriteRenderer>()->sprite, before);
}

// ---------------------------------------------------------------- lids

TEST_F(ApplianceTest, AJarAndABoxGiveTheirContentsOnlyWithTheLidOff) {
  struct Kind { const char* name; bool jar; };
  for (const Kind k : {Kind{"CookieJar", true}, Kind{"SoapBox", false}}) {
    SCOPED_TRACE(k.name);
    // The jar and the box stand eight units apart, so that dragging one lid cannot end on the
    // other's places.
    const float x = k.jar ? -4.0f : 4.0f;
    PlacingObjectData* inside = Area(std::string(k.name) + "Inside", {x, -1, 0}, {1.2f, 0.8f}, 1);
    Item(std::string(k.name) + "Cookie", {0, 0, 0}, {0.4f, 0.4f}, 30, inside->arrayOfPoints[0].get());
    PlacingObjectData* lidPlace = Area(std::string(k.name) + "Top", {x, 0.2f, 0}, {1.2f, 0.5f}, 1);
    GameObject* lid = Item(std::string(k.name) + "Lid", {0, 0, 0}, {1, 0.3f}, 40, lidPlace->arrayOfPoints[0].get());
    Accepts(lid, lidPlace);
    PlacingObjectData* table = Area(std::string(k.name) + "Table", {x, -3.5f, 0}, {2, 0.6f}, 1);
    // The lid accepts the table as well as its own top, so it has somewhere to stay when it is
    // taken off.
    Accepts(lid, table);
    if (k.jar) {
      // A jar's first child is the point that holds its lid.
      auto* jar = lidPlace->gameObject();
      jar->AddComponent<JarLidHandler>()->itemPlacingObject = inside;
    } else {
      lidPlace->gameObject()->AddComponent<LidHandler>()->placingObjectInBox = inside;
    }
  }
  Open();
  for (const char* name : {"CookieJar", "SoapBox"}) {
    SCOPED_TRACE(name);
    // The objects were made in the loop above and not kept, so they are found by path. An area's
    // first point is named after the area with "_P0" added, as in
    // "/SoapBoxTop/SoapBoxTop_P0/SoapBoxLid".
    GameObject* cookie = scene().FindPath(std::string("/") + name + "Inside/" + name + "Inside_P0/" + name + "Cookie");
    GameObject* lid = scene().FindPath(std::string("/") + name + "Top/" + name + "Top_P0/" + name + "Lid");
    ASSERT_TRUE(cookie && lid);
    GameObject* inside = cookie->parent()->parent();
    Frame();
    EXPECT_FALSE(On(inside)) << "shut";
    EXPECT_FALSE(cookie->GetComponent<Interactable>()->isAllowToDrag);
    // From the top's height of 0.2 down by 3.7 is -3.5, the height of the table.
    DragAndSettle(lid->position(), lid->position() + Vec3{0, -3.7f, 0});  // onto the table
    // Makes sure the lid really left its place; had the drop failed, the checks below would blame
    // the lid handler.
    ASSERT_NE(lid->parent()->parent()->name, std::string(name) + "Top");
    Frame();
    EXPECT_TRUE(On(inside));
    EXPECT_TRUE(cookie->GetComponent<Interactable>()->isAllowToDrag);
    // The inside lies at -1, so 1.2 above it is 0.2, the height of the lid's own place.
    DragAndSettle(lid->position(), inside->position() + Vec3{0, 1.2f, 0});  // back on
    Frame();
    EXPECT_FALSE(On(inside));
    EXPECT_FALSE(cookie->GetComponent<Interactable>()->isAllowToDrag);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("CookieJarTop"), 0);
}
