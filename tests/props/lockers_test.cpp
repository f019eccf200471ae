// Lockers guard what is inside them while shut, open on a touch of their own or with their key,
// and are always shut when the room is written to its file.
#include "platform/prefs.h"
#include "play/state_saver_and_loader.h"
#include "props/lockers.h"
#include "tests/props/props_fixture.h"

using namespace sp;

class LockersTest : public PropsFixture {
 protected:
  LockerObject* locker = nullptr;
  PlacingObjectData* shelf = nullptr;
  GameObject* book = nullptr;

  // A cupboard at (3, 0) with one shelf holding a book; a picture cupboard swaps two pictures.
  void Cupboard(bool swings) {
    auto* o = Prop("Cupboard", {3, 0, 0}, {2, 3}, 20);
    locker = o->AddComponent<LockerObject>();
    locker->isAngleBased = swings;
    locker->openingSound = Clip("creak_open");
    locker->closingSound = Clip("creak_shut");
    if (!swings) {
      // Both pictures cover the cupboard; the box collider is only what the engine needs.
      Destroy(o->GetComponent<BoxCollider2D>());
      locker->CloseStateImage = Pic("Shut", o, {2, 3});
      locker->OpenStateImage = Pic("Open", o, {2, 3});
    }
    shelf = Area("Shelf", {3, 0, 0}, {1.6f, 0.8f}, 1);
    book = Item("book", {0, 0, 0}, {0.4f, 0.6f}, 25, shelf->arrayOfPoints[0].get());
    Accepts(book, shelf);
    locker->arrayOfAreaUnderConsidration = {Ref<Collider2D>(shelf->gameObject()->GetComponent<Collider2D>())};
    Ground(-3);
  }
  GameObject* Pic(const std::string& name, GameObject* parent, Vec2 size) {
    auto* p = scene().CreateObject(name, parent);
    auto* sr = p->AddComponent<SpriteRenderer>();
    sr->drawMode = DrawMode::Sliced;
    sr->size = size;
    sr->sortingOrder = 20;
    return p;
  }
  bool Locked() { return !It(book)->isAllowToDrag && !shelf->gameObject()->GetComponent<Collider2D>()->isActiveAndEnabled(); }
  bool Unlocked() { return It(book)->isAllowToDrag && shelf->gameObject()->GetComponent<Collider2D>()->isActiveAndEnabled(); }
};

class BothLockers : public LockersTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BothLockers, ShutItGuardsItsContentsAndATouchOnItOpensIt) {
  Cupboard(GetParam());
  Open();
  ASSERT_EQ(locker->currentState, lockerState::close);
  EXPECT_TRUE(Locked());

  // A touch elsewhere in the room is not the cupboard's.
  Tap({-4, 0, 0});
  EXPECT_EQ(locker->currentState, lockerState::close);

  Tap({3.6f, 1, 0});
  EXPECT_EQ(locker->currentState, lockerState::open);
  EXPECT_EQ(audio->CountPlayed("creak_open"), 1);
  Seconds(1.2f);
  EXPECT_TRUE(Unlocked());
  if (GetParam()) {
    EXPECT_LT(locker->gameObject()->localScale().x, 0) << "the door has swung past its hinge";
  }

  // A touch on the book inside takes the book and leaves the cupboard open.
  DragAndSettle(book->position(), {-2, -2.5f, 0});
  EXPECT_EQ(locker->currentState, lockerState::open);
  EXPECT_EQ(book->parent(), nullptr) << "the book is out";

  Tap({3.6f, 1, 0});
  Seconds(1.2f);
  EXPECT_EQ(locker->currentState, lockerState::close);
  EXPECT_EQ(audio->CountPlayed("creak_shut"), 1);
  EXPECT_NEAR(locker->gameObject()->localScale().x, 1, 1e-4f);
  EXPECT_TRUE(It(book)->isAllowToDrag) << "what was taken out stays a toy";
}

INSTANTIATE_TEST_SUITE_P(SwingingAndPictures, BothLockers, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Swinging" : "Pictures"; });

TEST_F(LockersTest, AnOpenLockerIsShutBeforeTheRoomIsSavedAndComesBackShut) {
  Cupboard(false);
  auto* sys = scene().FindByName("Systems");
  auto* saver = sys->AddComponent<StateSaverAndLoader>();
  saver->arrayOfObjectStateToSave = {Ref<Interactable>(It(book))};
  saver->arrayOfAllObjects = {Ref<GameObject>(book), Ref<GameObject>(shelf->arrayOfPoints[0].get())};
  Open();
  Tap({3.6f, 1, 0});
  Seconds(0.5f);
  ASSERT_TRUE(Unlocked());

  ASSERT_TRUE(saver->SaveTheState());
  EXPECT_EQ(locker->currentState, lockerState::close);
  EXPECT_TRUE(locker->CloseStateImage->activeSelf());
  EXPECT_TRUE(Locked()) << "the book is saved locked away";
  MyLevelData saved = saver->Capture();
  ASSERT_EQ(saved.arrayOfIsAllowToDrag.size(), 1u);
  EXPECT_FALSE(saved.arrayOfIsAllowToDrag[0]);

  // Opened again in the same visit (a save that did not leave the room), the book is a toy again.
  Tap({3.6f, 1, 0});
  Seconds(0.5f);
  EXPECT_TRUE(Unlocked());
}

TEST_F(LockersTest, APictureLockerUnderAPupilLeavesTheTouchToThePupil) {
  Cupboard(false);
  auto* pupil = Item("pupil", {3.6f, -1, 0}, {0.6f, 3}, 40);
  pupil->tag = "Character";
  It(pupil)->isAllowToDrag = false;  // a pupil standing there, not being picked up here
  Open();
  Tap({3.6f, 0, 0});
  EXPECT_EQ(locker->currentState, lockerState::close);
  Tap({2.4f, 0, 0});
  EXPECT_EQ(locker->currentState, lockerState::open) << "beside the pupil the cupboard is the child's";
}

class KeyTest : public LockersTest {
 protected:
  GameObject* key = nullptr;
  GameObject* lock = nullptr;
  KeyScript* ks = nullptr;

  void Build() {
    Cupboard(false);
    locker->isWorkingIndependently = false;
    lock = Prop("CupboardLock", {3, -1, 0}, {0.3f, 0.3f}, 22);
    lock->GetComponent<BoxCollider2D>()->isTrigger = true;
    key = Item("CupboardKey", {-3, -2.5f, 0}, {0.5f, 0.2f}, 30);
    key->GetComponent<BoxCollider2D>()->isTrigger = true;
    key->AddComponent<Rigidbody2D>()->bodyType = RigidbodyType2D::Kinematic;
    ks = key->AddComponent<KeyScript>();
    ks->lockerToOpenObject = lock;
    ks->lockerObject = locker->gameObject();
    ks->unlockSound = Clip("key_turn");
    ks->lockerOpenSound = Clip("door_open");
  }
  // Carries the key with the finger held down on the way, as a child does.
  void CarryKeyTo(Vec3 to) {
    InputFeed::PointerDown(Screen(key->position()));
    Frame();
    const Vec3 from = key->position();
    for (int i = 1; i <= 20; ++i) {
      InputFeed::PointerMove(Screen(Lerp(from, to, i / 20.0f)));
      Frame();
    }
    InputFeed::PointerUp();
    Frame();
  }
};

TEST_F(KeyTest, TheKeyOpensItsLockerOnceAndThenItOpensOnATouch) {
  Build();
  Open();
  Tap({3.6f, 1, 0});
  EXPECT_EQ(locker->currentState, lockerState::close) << "a locked cupboard does not open on a touch";

  CarryKeyTo({3, -1, 0});
  EXPECT_TRUE(ks->isKeyUsed);
  EXPECT_EQ(ItemMover::selectedItem, nullptr) << "the lock took the key from the finger";
  EXPECT_EQ(PlayerPrefs::GetInt("CupboardKey"), 1);
  Seconds(0.45f);
  EXPECT_NEAR(key->position().x, 3 - 0.6f, 0.05f) << "the key lines up with the lock";
  Seconds(0.6f);
  EXPECT_EQ(audio->CountPlayed("key_turn"), 1);
  Seconds(1.2f);
  EXPECT_EQ(locker->currentState, lockerState::open);
  EXPECT_EQ(audio->CountPlayed("door_open"), 1);
  EXPECT_NEAR(key->position().x, -3, 1e-3f) << "the key went home";
  EXPECT_TRUE(It(key)->isAllowToDrag);
  Seconds(0.2f);
  EXPECT_TRUE(Unlocked());

  // Used once: the key is a toy now and the cupboard opens and shuts on a touch.
  Tap({3.6f, 1, 0});
  EXPECT_EQ(locker->currentState, lockerState::close);
  CarryKeyTo({3, -1, 0});
  Seconds(2.5f);
  EXPECT_EQ(audio->CountPlayed("key_turn"), 1);
  EXPECT_EQ(locker->currentState, lockerState::close);
  Tap({3.6f, 1, 0});
  EXPECT_EQ(locker->currentState, lockerState::open);
}

TEST_F(KeyTest, AKeyDroppedBesideTheLockIsJustDropped) {
  Build();
  Open();
  CarryKeyTo({1.8f, -1, 0});
  Seconds(1);
  EXPECT_FALSE(ks->isKeyUsed);
  EXPECT_EQ(locker->currentState, lockerState::close);
  EXPECT_TRUE(Locked());
  EXPECT_TRUE(It(key)->isAllowToDrag) << "it can be tried again";
  EXPECT_EQ(audio->CountPlayed("key_turn"), 0);
}

TEST_F(KeyTest, AKeyUsedBeforeASavedVisitLeavesItsLockerOpeningOnATouch) {
  Build();
  RoomWasSaved(true);
  PlayerPrefs::SetInt("CupboardKey", 1);
  Open();
  EXPECT_TRUE(ks->isKeyUsed);
  EXPECT_EQ(locker->currentState, lockerState::close) << "lockers always start shut";
  Tap({3.6f, 1, 0});
  EXPECT_EQ(locker->currentState, lockerState::open);
}
