// The shipped rooms' doors and lockers played with a finger: the Study Room's locker opened with
// the key from its hook, the sticker tin taken out, the door left open, and the room found so
// when the child comes back.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/scene_file.h"
#include "platform/time.h"
#include "play/interactable.h"
#include "props/doors.h"
#include "props/lockers.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60;

class StudyRoomProps : public ::testing::Test {
 protected:
  Engine engine;
  fs::path dir;

  void SetUp() override {
    dir = shipped::FreshDataFolder();
    shipped::PrepareGame();
  }
  void TearDown() override { fs::remove_all(dir); }

  void Enter() {
    GameManager::ResetDefaults();
    ItemMover::selectedItem = nullptr;
    CameraController::stop = false;
    auto r = LoadSceneFile(engine.scene(), std::string(SP_SOURCE_DIR) + "/assets/scenes/3. Study Room Scene.json");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    engine.RunSeconds(1.5f);  // the room restores its file after a second
    Camera::main()->gameObject()->SetPosition({-14.4f, 0, -10});
    engine.Frame(kFrame);
  }
  void LeaveByTheBackKey() {
    InputFeed::KeyDown(Key::Back);
    engine.Frame(kFrame);
    engine.scene().Clear();
    engine.RunFrames(1);
  }
  GameObject* Find(const std::string& path) {
    GameObject* o = engine.scene().FindPath(path);
    EXPECT_TRUE(o) << "no object " << path;
    return o;
  }
  void Tap(Vec3 world) {
    InputFeed::PointerDown(shipped::ScreenOf(world));
    engine.Frame(kFrame);
    InputFeed::PointerUp();
    engine.RunSeconds(0.3f);
  }
};

}  // namespace

TEST_F(StudyRoomProps, TheKeyOpensTheLockerTheTinComesOutAndTheRoomIsFoundSoOnTheNextVisit) {
  ASSERT_NO_FATAL_FAILURE(Enter());
  auto* locker = Find("/Room/StudyLocker")->GetComponent<LockerObject>();
  GameObject* key = Find("/Room/StudyLockerKey");
  GameObject* tin = Find("/Room/StudyLocker/Shelf/Spot/StudyStickerTin");
  GameObject* lock = Find("/Room/StudyLocker/Shut/StudyLockerLock");
  auto* door = Find("/Room/StudyDoor")->GetComponent<DoorScript>();
  ASSERT_TRUE(locker && key && tin && lock && door);
  const Vec3 keyHome = key->position();

  Tap(locker->gameObject()->position());
  EXPECT_EQ(locker->currentState, lockerState::close) << "the locker is locked";
  EXPECT_FALSE(tin->activeInHierarchy()) << "what is inside is out of sight";

  shipped::DragTo(engine, key, lock->position());
  engine.RunSeconds(2.5f);
  ASSERT_EQ(locker->currentState, lockerState::open);
  EXPECT_NEAR(key->position().x, keyHome.x, 1e-3f) << "the key is back on its hook";
  ASSERT_TRUE(tin->activeInHierarchy());
  ASSERT_TRUE(tin->GetComponent<Interactable>()->isAllowToDrag);

  shipped::DragTo(engine, tin, {-12.5f, -3.6f, 0});
  EXPECT_EQ(tin->parent(), nullptr) << "the tin is out on the floor";
  Tap({-20.9f, 0.5f, 0});
  ASSERT_TRUE(door->isDoorOpened);
  LeaveByTheBackKey();

  ASSERT_NO_FATAL_FAILURE(Enter());
  locker = Find("/Room/StudyLocker")->GetComponent<LockerObject>();
  tin = Find("/StudyStickerTin");
  ASSERT_TRUE(tin) << "the tin is where it was left, out of the locker";
  EXPECT_NEAR(tin->position().x, -12.5f, 0.3f);
  EXPECT_TRUE(tin->GetComponent<Interactable>()->isAllowToDrag);
  EXPECT_TRUE(Find("/Room/StudyDoor")->GetComponent<DoorScript>()->isDoorOpened) << "the door stands open";
  EXPECT_EQ(locker->currentState, lockerState::close) << "lockers come back shut";
  EXPECT_TRUE(Find("/Room/StudyLockerKey")->GetComponent<KeyScript>()->isKeyUsed);
  Tap(locker->gameObject()->position());
  EXPECT_EQ(locker->currentState, lockerState::open) << "once unlocked, it opens on a touch";
}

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
  engine.RunSeconds(0.3f);
  EXPECT_TRUE(tin->GetComponent<Interactable>()->isAllowToDrag);
  shipped::DragTo(engine, tin, {-12.5f, -3.6f, 0});
  EXPECT_EQ(tin->parent(), nullptr);
}
