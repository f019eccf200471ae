// The shipped rooms' doors and lockers played with a finger: the Study Room's locker opened with
// the key from its hook, the sticker tin taken out, the door left open, and the room found so
// when the child comes back.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/time.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/interactable.h"
#include "props/calendar_clock.h"
#include "props/doors.h"
#include "props/lockers.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60;

// Plays two visits to a room with one Engine. What the first visit saves lies in a fresh data
// folder that lasts until TearDown, so a test enters, changes things, leaves, enters again and
// checks what came back.
class StudyRoomProps : public ::testing::Test {
 protected:
  Engine engine;
  fs::path dir;

  void SetUp() override {
    dir = shipped::FreshDataFolder();
    shipped::PrepareGame();
  }
  void TearDown() override { fs::remove_all(dir); }

  // An ASSERT in here ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // the test when the room does not load.
  void Enter() {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/3. Study Room Scene.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.RunSeconds(1.5f);  // the room restores its file after a second
    // Tap turns world positions into screen points, so the camera must first stand over the part
    // of the room with the locker and the door.
    Camera::main()->gameObject()->SetPosition({-14.4f, 0, -10});
    engine.Frame(kFrame);
  }
  // The key gets a frame of its own while the room's objects still exist, so whatever answers it
  // can run before Clear removes them. Pointers into the scene are dead afterwards.
  void LeaveByTheBackKey() {
    InputFeed::KeyDown(Key::Back);
    engine.Frame(kFrame);
    engine.scene().Clear();
    engine.RunFrames(1);
  }
  // A fatal ASSERT cannot be used in a function that returns a value, so a missing object is
  // recorded as a failure and null still comes back; callers that go on must check it.
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no object " << path;
    return o;
  }
  // Press and release fall in different frames so the game sees both; the 0.3 s after them gives
  // the touched prop time to react.
  void Tap(Vec3 world) {
    InputFeed::PointerDown(shipped::ScreenOf(world));
    engine.Frame(kFrame);
    InputFeed::PointerUp();
    engine.RunSeconds(0.3f);
  }
};

}  // namespace

// The first visit tries the locked locker, unlocks it, takes the tin out and opens the door. The
// second checks what is kept (the tin's place, the open door, the used key) and what is not (the
// locker's open state).
TEST_F(StudyRoomProps, TheKeyOpensTheLockerTheTinComesOutAndTheRoomIsFoundSoOnTheNextVisit) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  auto* locker = Find("/Room/StudyLocker")->GetComponent<LockerObject>();
  GameObject* key = Find("/Room/StudyLockerKey");
  GameObject* tin = Find("/Room/StudyLocker/Shelf/Spot/StudyStickerTin");
  GameObject* lock = Find("/Room/StudyLocker/Shut/StudyLockerLock");
  auto* door = Find("/Room/StudyDoor")->GetComponent<DoorScript>();
  ASSERT_TRUE(locker && key && tin && lock && door);
  // Noted before the drag, to tell later whether the key went back by itself.
  const Vec3 keyHome = key->position();

  Tap(locker->gameObject()->position());
  EXPECT_EQ(locker->currentState, lockerState::close) << "the locker is locked";
  EXPECT_FALSE(tin->activeInHierarchy()) << "what is inside is out of sight";

  shipped::DragTo(engine, key, lock->position());
  // Covers both the unlocking and the key's way back to its hook, which are checked next.
  engine.RunSeconds(2.5f);
  ASSERT_EQ(locker->currentState, lockerState::open);
  EXPECT_NEAR(key->position().x, keyHome.x, 1e-3f) << "the key is back on its hook";
  ASSERT_TRUE(tin->activeInHierarchy());
  ASSERT_TRUE(tin->GetComponent<Interactable>()->isAllowToDrag);

  shipped::DragTo(engine, tin, {-12.5f, -3.6f, 0});
  // Without a parent the tin sits at the top of the scene, which is why the next visit looks for
  // it as /StudyStickerTin and not under the shelf.
  EXPECT_EQ(tin->parent(), nullptr) << "the tin is out on the floor";
  Tap({-20.9f, 0.5f, 0});
  ASSERT_TRUE(door->isDoorOpened);
  LeaveByTheBackKey();

  ASSERT_NO_FATAL_FAILURE(Enter());
  // The objects of the first visit are gone, so the locker and the tin are looked up anew.
  locker = Find("/Room/StudyLocker")->GetComponent<LockerObject>();
  tin = Find("/StudyStickerTin");
  ASSERT_TRUE(tin) << "the tin is where it was left, out of the locker";
  // The tolerance leaves room for the tin settling a little away from where the finger let go.
  EXPECT_NEAR(tin->position().x, -12.5f, 0.3f);
  EXPECT_TRUE(tin->GetComponent<Interactable>()->isAllowToDrag);
  EXPECT_TRUE(Find("/Room/StudyDoor")->GetComponent<DoorScript>()->isDoorOpened) << "the door stands open";
  EXPECT_EQ(locker->currentState, lockerState::close) << "lockers come back shut";
  EXPECT_TRUE(Find("/Room/StudyLockerKey")->GetComponent<KeyScript>()->isKeyUsed);
  // No key is dragged this time: the saved key use alone has to let the tap open the locker.
  Tap(locker->gameObject()->position());
  EXPECT_EQ(locker->currentState, lockerState::open) << "once unlocked, it opens on a touch";
}

// Here the tin is never touched and the locker is left open. On the next visit the tin is on its
// shelf but cannot be dragged until a tap opens the locker again.
TEST_F(StudyRoomProps, ATinLeftInAnOpenLockerIsSavedLockedAwayAndComesOutAgainWhenItOpens) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  GameObject* key = Find("/Room/StudyLockerKey");
  shipped::DragTo(engine, key, Find("/Room/StudyLocker/Shut/StudyLockerLock")->position());
  engine.RunSeconds(2.5f);
  ASSERT_EQ(Find("/Room/StudyLocker")->GetComponent<LockerObject>()->currentState, lockerState::open);
  LeaveByTheBackKey();

  ASSERT_NO_FATAL_FAILURE(Enter());
  auto* locker = Find("/Room/StudyLocker")->GetComponent<LockerObject>();
  GameObject* tin = Find("/Room/StudyLocker/Shelf/Spot/StudyStickerTin");
  ASSERT_TRUE(tin) << "still on its shelf";
  EXPECT_FALSE(tin->GetComponent<Interactable>()->isAllowToDrag);
  Tap(locker->gameObject()->position());
  ASSERT_EQ(locker->currentState, lockerState::open);
  // With the wait inside Tap this makes 0.6 s from the release until the tin must be free to drag.
  engine.RunSeconds(0.3f);
  EXPECT_TRUE(tin->GetComponent<Interactable>()->isAllowToDrag);
  shipped::DragTo(engine, tin, {-12.5f, -3.6f, 0});
  EXPECT_EQ(tin->parent(), nullptr);
}

// Every room's doors, windows, barrier and cubicle are left open, its calendars and boards turned
// on: the next visit finds each as it was left.
class EveryRoomsProps : public StudyRoomProps, public ::testing::WithParamInterface<const char*> {
 protected:
  // Unlike Enter it leaves the camera alone, because this test calls the props' handlers directly
  // and needs no screen points.
  void EnterRoom() {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/" + GetParam() + ".json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.RunSeconds(1.5f);
  }
  // What a prop shows, as text: "open", "shut", a date or a month.
  std::map<std::string, std::string> Shown() {
    // Keyed by name, so two visits compare with a plain ==. Props in one room need different
    // names, or one would overwrite the other's entry.
    std::map<std::string, std::string> out;
    auto open = [](bool o) { return std::string(o ? "open" : "shut"); };
    for (auto* d : engine.scene().FindAll<DoorScript>()) out[d->name()] = open(d->isDoorOpened);
    for (auto* t : engine.scene().FindAll<ToiletSet>()) out[t->name()] = open(t->isDoorOpen);
    // A window's state is read from its picture: the second entry of windowSprite counts as open,
    // anything else as shut.
    for (auto* w : engine.scene().FindAll<WindowScript>())
      out[w->name()] = w->gameObject()->GetComponent<SpriteRenderer>()->sprite == w->windowSprite[1] ? "open" : "shut";
    // The barrier is judged by its angle, within one degree of 90: 89.5 reads as open, 0 as shut.
    for (auto* b : engine.scene().FindAll<EntranceScript>()) out[b->name()] = open(std::abs(b->gameObject()->localRotation() - 90) < 1);
    for (auto* c : engine.scene().FindAll<CalenderDateScript>()) out[c->name()] = c->monthText->text + " " + c->dateText->text;
    for (auto* m : engine.scene().FindAll<MonthScript>()) out[m->name()] = m->monthText->text;
    return out;
  }
};

// Records every prop as text at the start, after the taps and on the next visit; the last two
// records must match.
TEST_P(EveryRoomsProps, WhatWasOpenedAndTurnedOnComesBackOnTheNextVisit) {
  ASSERT_NO_FATAL_FAILURE(EnterRoom());
  const auto before = Shown();
  ASSERT_GE(before.size(), 1u) << "every room has something to open or turn";
  for (auto& [name, shown] : before) EXPECT_TRUE(shown == "shut" || shown == "JANUARY" || shown == "JANUARY 1") << name << " starts " << shown;
  // Calling the handlers on the concrete type reaches props that are off camera or covered by
  // something else.
  auto tap = [&](Component* c, auto* typed) {
    typed->OnTap();
    typed->OnTapReleased();
    (void)c;
  };
  for (auto* d : engine.scene().FindAll<DoorScript>()) tap(d, d);
  for (auto* t : engine.scene().FindAll<ToiletSet>()) tap(t, t);
  for (auto* w : engine.scene().FindAll<WindowScript>()) tap(w, w);
  for (auto* b : engine.scene().FindAll<EntranceScript>()) tap(b, b);
  // 33 is more than any month has days, so at a day a tap the date runs from JANUARY 1 past the
  // month's end to FEBRUARY 3.
  for (auto* c : engine.scene().FindAll<CalenderDateScript>())
    for (int i = 0; i < 33; ++i) tap(c, c);
  // Four is well short of twelve, so the month cannot come round to JANUARY and look untouched.
  for (auto* m : engine.scene().FindAll<MonthScript>())
    for (int i = 0; i < 4; ++i) tap(m, m);
  // Props that move, such as the barrier, must come to rest before their state is read.
  engine.RunSeconds(1);
  const auto left = Shown();
  // A prop that ignored its taps would match on the next visit without proving that anything was
  // saved, so each one must differ from its start.
  for (auto& [name, shown] : left) EXPECT_NE(shown, before.at(name)) << name << " was changed";
  LeaveByTheBackKey();

  ASSERT_NO_FATAL_FAILURE(EnterRoom());
  // Comparing whole maps also catches a prop that is missing or extra on the second visit.
  EXPECT_EQ(Shown(), left);
}

INSTANTIATE_TEST_SUITE_P(SevenRooms, EveryRoomsProps,
                         ::testing::Values("2. Admin Office Scene", "3. Study Room Scene", "4. Bedroom Scene",
                                           "5. Playing Lounge Scene", "6. Washroom Scene", "7. Mess Canteen Scene",
                                           "8. Entrance Scene"),
                         [](const auto& info) {
                           // GoogleTest does not accept spaces or dots in a parameter's name, so
                           // "2. Admin Office Scene" loses its number and spaces and becomes
                           // AdminOfficeScene.
                           std::string n = info.param;
                           std::string out;
                           // The cast matters because isalnum is undefined for a negative char.
                           for (char ch : n.substr(n.find(' ') + 1)) if (std::isalnum(static_cast<unsigned char>(ch))) out += ch;
                           return out;
                         });

// The washroom left with its cubicle shut: the toilet roll stays on the seat through the restore
// (the seat is still a place, only the roll cannot be touched) and can be taken once it opens.
TEST_F(StudyRoomProps, TheToiletRollWaitsOnTheSeatOfAShutCubicleUntilTheNextVisit) {
  // The fixture's Enter is tied to the Study Room, so this loads the washroom and sets the camera
  // near its cubicle.
  auto enter = [&] {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/6. Washroom Scene.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.RunSeconds(1.5f);
    Camera::main()->gameObject()->SetPosition({4.7f, 0, -10});
    engine.Frame(kFrame);
  };
  const std::string roll = "/Room/WashCubicle/Toilet/Seat/Spot/WashToiletRoll";
  ASSERT_NO_FATAL_FAILURE(enter());
  ASSERT_FALSE(Find("/Room/WashCubicle")->GetComponent<ToiletSet>()->isDoorOpen);
  EXPECT_FALSE(Find(roll)->GetComponent<Interactable>()->isAllowToDrag);
  LeaveByTheBackKey();

  ASSERT_NO_FATAL_FAILURE(enter());
  // Finding the roll by its full path proves that it is still a child of the seat and was not
  // dropped on the floor by the restore.
  ASSERT_TRUE(engine.scene().FindPath(roll)) << "the roll is still on the seat";
  Tap(Find("/Room/WashCubicle")->position());
  // Adds to the 0.3 s in Tap, so the door has 0.9 s to open before the roll must be free.
  engine.RunSeconds(0.6f);
  GameObject* r = Find(roll);
  ASSERT_TRUE(r && r->GetComponent<Interactable>()->isAllowToDrag);
  shipped::DragTo(engine, r, {1.0f, -3.6f, 0});
  EXPECT_EQ(r->parent(), nullptr) << "taken out onto the floor";
}

// The roll taken out and left on the floor of a shut cubicle's washroom is a toy on the next
// visit, though the scene first puts it back on the seat behind the door.
TEST_F(StudyRoomProps, ARollLeftOnTheFloorIsAToyOnTheNextVisitWhateverTheCubicleDid) {
  auto enter = [&] {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/6. Washroom Scene.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.RunSeconds(1.5f);
    Camera::main()->gameObject()->SetPosition({4.7f, 0, -10});
    engine.Frame(kFrame);
  };
  ASSERT_NO_FATAL_FAILURE(enter());
  auto* cubicle = Find("/Room/WashCubicle")->GetComponent<ToiletSet>();
  Tap(cubicle->gameObject()->position());
  // The roll can be dragged only once the cubicle has opened.
  engine.RunSeconds(0.6f);
  shipped::DragTo(engine, Find("/Room/WashCubicle/Toilet/Seat/Spot/WashToiletRoll"), {1.0f, -3.6f, 0});
  Tap({2.8f, -1.2f, 0});  // the open door's leaf shuts it
  ASSERT_FALSE(cubicle->isDoorOpen);
  LeaveByTheBackKey();

  ASSERT_NO_FATAL_FAILURE(enter());
  // Found at the top of the scene, so the restore has moved it off the seat where the scene file
  // puts it.
  GameObject* roll = Find("/WashToiletRoll");
  ASSERT_TRUE(roll) << "on the floor, out of the cubicle";
  EXPECT_TRUE(roll->GetComponent<Interactable>()->isAllowToDrag);
  // Permission to drag is not enough: with its collider off, a touch would not find the roll.
  EXPECT_TRUE(roll->GetComponent<Collider2D>()->isActiveAndEnabled()) << "touchable where it lies";
  shipped::DragTo(engine, roll, {-1.0f, -3.6f, 0});
  // The roll starts near 1.0, two units away, so one that stayed put falls far outside the 0.3
  // tolerance.
  EXPECT_NEAR(roll->position().x, -1.0f, 0.3f) << "and it moves with the finger";
}
