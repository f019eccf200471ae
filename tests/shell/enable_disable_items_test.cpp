// The interaction lock: what it switches off, what it gives back, and the wallet's use of it.
#include <functional>
#include <optional>

#include "platform/fields.h"
#include "platform/scene_file.h"
#include "shell/enable_disable_items.h"
#include "shell/register.h"
#include "tests/economy/wallet_fixture.h"

using namespace sp;

namespace {

// Stands in for the lockers and the character bar, which arrive with later subsystems.
class FakeLocker : public Component {
 public:
  SP_COMPONENT(FakeLocker)
};

// The starting colour differs from the three colours the lock may set, so an image that was left
// alone can be told from one that was changed.
constexpr Color kStart{0.3f, 0.6f, 0.9f, 1};
constexpr Color kClear{1, 1, 1, 0};
constexpr Color kOpaque{1, 1, 1, 1};
constexpr Color kHalf{1, 1, 1, 0.5f};

}  // namespace

// Puts a lock and a canvas into the wallet fixture's scene. The lock's lists start empty, and a
// test fills them with FillRoom() or by hand, then calls the lock directly and looks at the
// switches.
class LockTest : public WalletFixture {
 protected:
  EnableDisableItems* lock = nullptr;
  GameObject* canvas = nullptr;

  void SetUp() override {
    WalletFixture::SetUp();
    RegisterShellComponents();
    canvas = scene().CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    lock = scene().CreateObject("Lock")->AddComponent<EnableDisableItems>();
  }

  // The button goes under the canvas unless a parent is given, and its image starts in kStart so
  // that changes of colour can be seen.
  Button* MakeButton(const std::string& name, bool on, GameObject* parent = nullptr) {
    auto* o = scene().CreateObject(name, parent ? parent : canvas);
    o->AddComponent<RectTransform>();
    o->AddComponent<Image>()->color = kStart;
    auto* b = o->AddComponent<Button>();
    b->interactable = on;
    return b;
  }

  // One thing of every kind switched on and one switched off, before the lock.
  void FillRoom() {
    for (int i = 0; i < 2; ++i) {
      // Index 0 is on and index 1 is off in each list, so a lock that simply switched everything
      // on afterwards would be caught by the second one.
      const bool on = i == 0;
      const std::string n = std::to_string(i);
      auto* tap = scene().CreateObject("Tap" + n)->AddComponent<BoxCollider2D>();
      tap->SetEnabled(on);
      lock->tapObject.emplace_back(tap);
      auto* drag = It(Item("Drag" + n, {static_cast<float>(i), 0, 0}));
      drag->isAllowToDrag = on;
      lock->dragObject.emplace_back(drag);
      auto* pupil = It(Item("Pupil" + n, {static_cast<float>(i), 2, 0}));
      pupil->gameObject()->tag = "Character";
      pupil->isAllowToDrag = on;
      lock->characterObject.emplace_back(pupil);
      auto* locker = scene().CreateObject("Locker" + n)->AddComponent<FakeLocker>();
      locker->SetEnabled(on);
      lock->lockers.emplace_back(locker);
      lock->buttons.emplace_back(MakeButton("Button" + n, on));
      auto* im = scene().CreateObject("Picture" + n, canvas)->AddComponent<Image>();
      im->SetEnabled(on);
      lock->uiImages.emplace_back(im);
    }
  }

  // Every switch the lock touches, in list order, then the room camera.
  std::vector<bool> Switches() const {
    // Six lists of two and the camera make 13 entries after FillRoom(). The fixed order lets two
    // snapshots be compared as whole vectors.
    std::vector<bool> s;
    for (auto& c : lock->tapObject) s.push_back(c->enabled());
    for (auto& d : lock->dragObject) s.push_back(d->isAllowToDrag);
    for (auto& d : lock->characterObject) s.push_back(d->isAllowToDrag);
    for (auto& l : lock->lockers) s.push_back(l->enabled());
    for (auto& b : lock->buttons) s.push_back(b->interactable);
    for (auto& im : lock->uiImages) s.push_back(im->enabled());
    s.push_back(camCtl->enabled());
    return s;
  }
};

// Locks do not nest: one E releases any number of D. In DDE the second D finds everything off and
// must not take that as the state to give back. A lone E, or a second one, must change nothing, so
// things that were off stay off.
TEST_F(LockTest, GivesBackExactlyWhatWasOnHoweverTheCallsPairUp) {
  FillRoom();
  Open();
  const std::vector<bool> before = Switches();
  const std::vector<bool> allOff(before.size(), false);
  // D: the lock goes on; E: it comes off.
  for (const char* calls : {"DE", "DDEE", "DDE", "DEE", "E", "DEDE"}) {
    SCOPED_TRACE(calls);
    bool held = false;
    for (const char* c = calls; *c; ++c) {
      if (*c == 'D') {
        lock->DisableInteractiveItems();
        held = true;
      } else {
        lock->EnableInteractiveItems();
        held = false;
      }
      EXPECT_EQ(Switches(), held ? allOff : before) << "after call " << (c - calls + 1);
    }
  }
}

// The lock has to notice what was switched on while it held. In the second round the item is off,
// locked, bought, then locked again: that second call must switch it off and yet remember it as
// on, so that the unlock opens it.
TEST_F(LockTest, WhatTheGameOpensDuringTheLockStaysOpenAfterIt) {
  FillRoom();
  Open();
  Collider2D* lockedItem = lock->tapObject[1].get();  // off before the lock, like a locked item
  for (bool secondDisable : {false, true}) {
    SCOPED_TRACE(secondDisable ? "a payout locks again after the purchase" : "a plain purchase");
    // The round before left the item on, so it is switched off again to start from a locked item.
    lockedItem->SetEnabled(false);
    lock->DisableInteractiveItems();
    lockedItem->SetEnabled(true);  // bought while the pop-up is up
    if (secondDisable) lock->DisableInteractiveItems();
    EXPECT_EQ(lockedItem->enabled(), !secondDisable);
    lock->EnableInteractiveItems();
    EXPECT_TRUE(lockedItem->enabled());
  }
}

TEST_F(LockTest, ButtonsLookTheWayTheirStateAndNameSay) {
  Open();
  enum Lock { kNoLock, kLockShown, kLockHidden };
  struct Case {
    const char* what;
    const char* name;
    const char* tag;
    bool on;
    Lock lockChild;
    bool onAButton;
    // With no value here the image must still have kStart during the lock, as for a lock picture
    // that does not sit on a button.
    std::optional<Color> during;  // none: left as it was
    Color after;
    bool activeDuring, activeAfter;
  };
  // The colour given back depends on more than the state before. A button that was off comes back
  // clear, or half visible if its lock child is showing. The drop-down button comes back opaque
  // though it was off, and the camera button stays clear though it was on.
  const Case cases[] = {
      {"a button", "Play", "Untagged", true, kNoLock, false, kClear, kOpaque, true, true},
      {"a button off before", "Play", "Untagged", false, kNoLock, false, kClear, kClear, true, true},
      {"off, its lock showing", "Next", "Untagged", false, kLockShown, false, kClear, kHalf, true, true},
      {"off, its lock gone", "Next", "Untagged", false, kLockHidden, false, kClear, kClear, true, true},
      {"a drop-down button off before", "Menu", "DropDownButton", false, kNoLock, false, kClear, kOpaque, true, true},
      {"the camera button", "CameraButton", "Untagged", true, kNoLock, false, kClear, kClear, true, true},
      {"the video button", "RewardedVideoButton", "Untagged", true, kNoLock, false, kClear, kOpaque, false, true},
      {"the video button off before", "RewardedVideoButton", "Untagged", false, kNoLock, false, kClear, kClear, false,
       false},
      {"a lock on a button", "Lock", "lock", true, kNoLock, true, kClear, kOpaque, true, true},
      {"a lock on its own", "Lock", "lock", true, kNoLock, false, std::nullopt, kOpaque, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Button* holder = c.onAButton ? MakeButton("Holder", true) : nullptr;
    Button* b = MakeButton(c.name, c.on, holder ? holder->gameObject() : nullptr);
    b->gameObject()->tag = c.tag;
    if (c.lockChild != kNoLock) {
      auto* l = scene().CreateObject("LockPicture", b->gameObject());
      l->tag = "lock";
      l->SetActive(c.lockChild == kLockShown);
    }
    Image* im = b->gameObject()->GetComponent<Image>();
    // Replaces the list, so the lock handles just this case's button. The holder is left out on
    // purpose: it only serves as a parent.
    lock->buttons = {b};
    lock->DisableInteractiveItems();
    EXPECT_FALSE(b->interactable);
    EXPECT_EQ(im->color, c.during.value_or(kStart));
    EXPECT_EQ(b->gameObject()->activeSelf(), c.activeDuring);
    lock->EnableInteractiveItems();
    // Whatever colour comes back, being clickable follows the state before the lock: the drop-down
    // button is opaque again but still cannot be pressed.
    EXPECT_EQ(b->interactable, c.on);
    EXPECT_EQ(im->color, c.after);
    EXPECT_EQ(b->gameObject()->activeSelf(), c.activeAfter);
    // Destroying the holder takes its child along, so the top object of the case is enough.
    Destroy(holder ? holder->gameObject() : b->gameObject());
  }

  // Buttons with these tags carry their picture on a child, so the child's image has to fade and
  // return with them.
  for (const char* tag : {"refillButton", "practicalButton"}) {
    SCOPED_TRACE(tag);
    Button* b = MakeButton("Refill", true);
    b->gameObject()->tag = tag;
    auto* face = scene().CreateObject("Face", b->gameObject())->AddComponent<Image>();
    lock->buttons = {b};
    lock->DisableInteractiveItems();
    EXPECT_EQ(face->color, kClear);
    lock->EnableInteractiveItems();
    EXPECT_EQ(face->color, kOpaque);
  }
}

// The scene's name decides whether the room camera is stopped, and hasCameraController whether the
// independent one is. In the menu, selection and dart scenes the room camera runs on during the
// lock, while in the bedroom it stops and comes back only if it was on before.
TEST_F(LockTest, TheCamerasStopExceptWhereTheSceneOwnsThem) {
  auto* indep = scene().CreateObject("SelectionCamera")->AddComponent<CameraControllerIndependentScript>();
  Open();
  struct Case {
    const char* scene;
    bool roomOnBefore, hasIndependent;
    bool roomDuring, roomAfter, indepDuring;
  };
  const Case cases[] = {
      {"4. Bedroom Scene", true, false, false, true, true},
      {"4. Bedroom Scene", false, false, false, false, true},  // off before: the lock must not wake it
      {"1. Main Menu Scene", true, false, true, true, true},
      {"2. Selection Scene", true, true, true, true, false},
      {"Selection Scene", true, true, true, true, false},
      {"9. DartGame", true, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + (c.roomOnBefore ? "" : ", camera off before"));
    scene().name = c.scene;
    camCtl->SetEnabled(c.roomOnBefore);
    indep->SetEnabled(true);
    lock->hasCameraController = c.hasIndependent;
    lock->DisableInteractiveItems();
    EXPECT_EQ(camCtl->enabled(), c.roomDuring);
    EXPECT_EQ(indep->enabled(), c.indepDuring);
    lock->EnableInteractiveItems();
    EXPECT_EQ(camCtl->enabled(), c.roomAfter);
    EXPECT_TRUE(indep->enabled());
  }
}

TEST_F(LockTest, ASceneFileNamesLockersByObjectAndTheRegisteredKindIsSwitched) {
  RegisterPlatformComponents();
  ComponentRegistry::Register("FakeLocker", [] () -> std::unique_ptr<Component> { return std::make_unique<FakeLocker>(); });
  // Two registrations are needed: the registry lets a scene file create the type by name, and the
  // locker kind lets the lock find it on an object that the file names only by path.
  EnableDisableItems::AddLockerKind<FakeLocker>();
  Open();
  auto scene_ = [](const char* lockerPath) {
    return std::string(R"({ "scene": "Lock Test", "objects": [
      { "name": "Cupboard", "components": [{ "type": "SpriteRenderer" }, { "type": "FakeLocker" }] },
      { "name": "Shelf", "components": [{ "type": "SpriteRenderer" }] },
      { "name": "RoomLock", "components": [{ "type": "EnableDisableItems", "lockers": [")") +
           lockerPath + R"("] }] } ] })";
  };
  // The shelf has only a SpriteRenderer, so the path leads to an object but to nothing the lock
  // accepts, and loading must fail with a message that lists the accepted kinds.
  SceneLoadResult bad = LoadSceneJson(scene(), scene_("/Shelf"), "lock_test.json");
  ASSERT_FALSE(bad.ok);
  ASSERT_FALSE(bad.errors.empty());
  // The kinds the game registers (the pupils bar) are named beside the one this test brings.
  EXPECT_NE(bad.errors[0].find("/Shelf has no locker component (one of "), std::string::npos) << bad.errors[0];
  EXPECT_NE(bad.errors[0].find("FakeLocker"), std::string::npos) << bad.errors[0];

  SceneLoadResult good = LoadSceneJson(scene(), scene_("/Cupboard"), "lock_test.json");
  ASSERT_TRUE(good.ok) << (good.errors.empty() ? "" : good.errors[0]);
  Frame();
  EnableDisableItems* roomLock = EnableDisableItems::instance.get();
  ASSERT_NE(roomLock, nullptr);
  // One entry also shows that this is the lock from the file, since the fixture's own lock has an
  // empty list in this test.
  ASSERT_EQ(roomLock->lockers.size(), 1u);
  Component* cupboard = roomLock->lockers[0].get();
  ASSERT_NE(dynamic_cast<FakeLocker*>(cupboard), nullptr);
  roomLock->DisableInteractiveItems();
  EXPECT_FALSE(cupboard->enabled());
  // The cupboard's picture comes first among its components, so this shows that the lock picked
  // the locker and did not switch off whatever it met first.
  EXPECT_TRUE(scene().FindByName("Cupboard")->GetComponent<SpriteRenderer>()->enabled());
  roomLock->EnableInteractiveItems();
  EXPECT_TRUE(cupboard->enabled());
}

// The amount shown takes time to fade: after 1 second the lock still holds, and by 1.5 seconds the
// wallet has released it. A collected coin goes through another call, which must leave a lock held
// by some other pop-up alone.
TEST_F(LockTest, APurchaseUnlocksTheRoomWhenItsAmountHasFadedButACollectedCoinNever) {
  FillRoom();
  StartWith(100);
  lock->DisableInteractiveItems();  // the unlock pop-up
  wallet->ShowOnDisplay(50, false);
  Seconds(1.0f);
  EXPECT_TRUE(lock->locked()) << "the amount is still fading";
  Seconds(0.5f);
  EXPECT_FALSE(lock->locked());
  EXPECT_TRUE(camCtl->enabled());

  // The purchase has just released the lock, so it is put on again before the coin arrives.
  lock->DisableInteractiveItems();  // another pop-up is up
  wallet->JustAddOrSubractCoin(5, true, true);
  Settle();
  EXPECT_TRUE(lock->locked());
  // The coins went from 100 to 50 with the purchase, and the collected 5 makes 55, so the coin was
  // counted although the lock stayed on.
  EXPECT_EQ(wallet->currentCoin, 55);
}
