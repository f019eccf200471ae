// The Bedroom's closet as shipped: shut and locked until its clothes are bought, doors that hold the
// clothes in, racks that wrap round, dresses that go only on a pupil of their kind, and what was
// bought and worn still so after the room is left and the game started again.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/closet_door_script.h"
#include "characters/closet_lock_script.h"
#include "characters/closet_unlock_script.h"
#include "characters/cloth_attacher_objects.h"
#include "characters/clothes_changing_script.h"
#include "economy/coin_collection_system.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/time.h"
#include "play/state_saver_and_loader.h"
#include "tests/game/shipped_room.h"

using namespace sp;

namespace {
const char* kBedroom = "4. Bedroom Scene";
const char* kLockKey = "ClosetLock";
const int kPrice = 60;
const Color kLocked = Color::Bytes(200, 200, 200, 128);
// The pupils' own two tops come first in their dress lists; outfit k of a rack is dress 2 + k.
const int kOwnTops = 2;
}  // namespace

class ClosetTest : public ::testing::Test {
 protected:
  std::filesystem::path dataDir_;
  std::unique_ptr<Engine> engine_;

  void SetUp() override {
    shipped::PrepareGame();
    dataDir_ = shipped::FreshDataFolder();
  }
  void TearDown() override {
    Time::SetTimeScale(1);
    engine_.reset();
    std::filesystem::remove_all(dataDir_);
  }

  // The Bedroom entered with this many coins; a second call is the game started again.
  void Enter(int coins) {
    PlayerPrefs::SetInt(CoinCollectionSystem::kStarterKey, 1);
    PlayerPrefs::SetInt(CoinCollectionSystem::kCoinKey, coins);
    Reenter();
  }
  void Reenter() {
    engine_.reset();
    shipped::PrepareGame();
    engine_ = std::make_unique<Engine>();
    ASSERT_TRUE(shipped::OpenRoom(*engine_, kBedroom));
  }
  Engine& engine() { return *engine_; }
  GameObject* Find(const std::string& path) {
    GameObject* o = engine().scene().FindPath(path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  GameObject* Rack(bool girls) { return Find(std::string("/Room/Closet/") + (girls ? "GirlsRack" : "BoysRack")); }
  ClothAttacherObjects* Dress(bool girls, int k) { return Rack(girls)->GetChild(k)->GetComponent<ClothAttacherObjects>(); }
  ClosetDoorScript* Door(bool right) {
    return Find(std::string("/Room/Closet/") + (right ? "ClosetDoor (1)" : "ClosetDoor"))->GetComponent<ClosetDoorScript>();
  }
  CharacterManager* Pupil(const std::string& name) {
    GameObject* o = engine().scene().FindByName(name, true);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<CharacterManager>() : nullptr;
  }
  static int ActiveDress(const CharacterManager* p) {
    int shown = -1;
    for (size_t i = 0; i < p->arrayOfDress.size(); ++i)
      if (p->arrayOfDress[i]->activeSelf()) shown = shown == -1 ? static_cast<int>(i) : -2;
    return shown;  // -2: more than one shows
  }
  static int ShownChild(const GameObject* rack) {
    int shown = -1;
    for (int k = 0; k < rack->childCount(); ++k)
      if (rack->GetChild(k)->activeSelf()) shown = shown == -1 ? k : -2;
    return shown;
  }

  void TapLock() {
    auto* lock = Find("/Room/Closet/ClosetLock")->GetComponent<ClosetLockScript>();
    lock->OnColliderPressed();
    lock->OnColliderReleased();
    engine().RunFrames(2);
  }
  void Buy() {
    TapLock();
    ClosetUnlockScript::OnMainCamera()->UnlockButtonPressed(true);
    engine().RunSeconds(1.5f);
  }
  void TapDoor(bool right) {
    ClosetDoorScript* d = Door(right);
    d->OnColliderPressed();
    d->OnColliderReleased();
  }
  void OpenBothDoors() {
    TapDoor(false);
    TapDoor(true);
    engine().RunSeconds(0.7f);
  }
  // The pupils come out of hiding in the bar, where a dress can reach them.
  void OpenBar() {
    CharacterBarController::instance->characterPanelButton->onClick.Invoke();
    engine().RunSeconds(1.0f);
  }
  // Lets the dress go over the pupil's tummy, as a finger that carried it there would.
  void DropOn(ClothAttacherObjects* dress, CharacterManager* pupil) {
    GameObject* tummy = pupil->gameObject()->GetChild(0)->Find("Torso");
    ASSERT_NE(tummy, nullptr);
    dress->gameObject()->SetPosition(tummy->position());
    engine().Frame(1.0f / 60);
    dress->InteractedWith();
    engine().RunSeconds(0.5f);
  }
  void TapArrow(const std::string& name) {
    GameObject* a = Find("/Room/Closet/" + name);
    for (auto& c : a->components()) {
      c->OnColliderPressed();
      c->OnColliderReleased();
    }
    engine().RunFrames(1);
  }
};

TEST_F(ClosetTest, StartsShutWithItsClothesLockedAndHeldIn) {
  Enter(100);
  for (bool right : {false, true}) {
    ClosetDoorScript* d = Door(right);
    EXPECT_FALSE(d->isDoorOpen);
    EXPECT_TRUE(d->closeDoor->activeSelf());
    EXPECT_FALSE(d->openDoor->activeSelf());
    for (auto& a : d->arrowButtons) EXPECT_FALSE(a->activeSelf()) << a->Path();
  }
  for (bool girls : {false, true})
    for (int k = 0; k < 6; ++k) {
      ClothAttacherObjects* dress = Dress(girls, k);
      SCOPED_TRACE(dress->gameObject()->Path());
      EXPECT_FALSE(dress->isAllowToDrag);
      EXPECT_FALSE(dress->gameObject()->GetComponent<BoxCollider2D>()->enabled());
      EXPECT_EQ(dress->gameObject()->GetComponent<SpriteRenderer>()->color, kLocked);
    }
  EXPECT_TRUE(Find("/Room/Closet/ClosetLock")->activeSelf());

  // An open door shows the rack, but a locked dress still cannot be taken.
  OpenBothDoors();
  EXPECT_TRUE(Door(false)->isDoorOpen);
  EXPECT_TRUE(Dress(false, 0)->isAllowToDrag);
  EXPECT_FALSE(Dress(false, 0)->gameObject()->GetComponent<BoxCollider2D>()->enabled())
      << "a dress not yet bought takes no touch";
}

TEST_F(ClosetTest, BuyingTheClothesTakesTheirPriceOrSaysTheCoinsFallShort) {
  struct Case {
    int coins;
    bool bought;
  };
  for (Case c : {Case{kPrice, true}, Case{kPrice - 1, false}}) {
    SCOPED_TRACE(std::to_string(c.coins) + " coins");
    SetPrefs(PrefStore::InMemory());
    Enter(c.coins);
    Buy();
    EXPECT_EQ(PlayerPrefs::GetInt(kLockKey, 0), c.bought ? 1 : 0);
    EXPECT_EQ(CoinCollectionSystem::instance->currentCoin, c.bought ? 0 : c.coins);
    EXPECT_EQ(Find("/NotEnoughCoinPopUp")->activeSelf(), !c.bought);
    EXPECT_EQ(Find("/Room/Closet/ClosetLock")->activeSelf(), !c.bought);
    for (bool girls : {false, true})
      for (int k = 0; k < 6; ++k) {
        GameObject* o = Dress(girls, k)->gameObject();
        EXPECT_EQ(o->GetComponent<BoxCollider2D>()->enabled(), c.bought) << o->Path();
        EXPECT_EQ(o->GetComponent<SpriteRenderer>()->color, c.bought ? Color::white() : kLocked) << o->Path();
      }
    if (!c.bought) {
      EXPECT_EQ(Time::timeScale(), 0.0f) << "the game waits on the pop-up";
      ClosetUnlockScript::OnMainCamera()->OkButtonPressed();
      EXPECT_EQ(Time::timeScale(), 1.0f);
      EXPECT_FALSE(Dress(true, 0)->gameObject()->GetComponent<BoxCollider2D>()->enabled());
    }
  }
}

TEST_F(ClosetTest, TheRoomsOwnLocksAreNotTheClosets) {
  Enter(100);
  // The toy car's lock is lock 0 of the room; the closet's lock is lock 0 of the closet.
  for (auto& c : Find("/Room/BedroomToyCarLock")->components()) c->OnColliderPressed();
  engine().RunFrames(2);
  auto* closet = ClosetUnlockScript::OnMainCamera();
  EXPECT_FALSE(closet->popUpOpen()) << "a tap on the toy car's lock opened the closet's offer";
  EXPECT_TRUE(Find("/UnlockPopUp")->activeSelf());
}

TEST_F(ClosetTest, ADressGoesOnlyOnAPupilOfItsKind) {
  Enter(100);
  Buy();
  OpenBothDoors();
  OpenBar();
  CharacterManager* leo = Pupil("Leo");
  CharacterManager* mia = Pupil("Mia");
  ASSERT_TRUE(leo && mia);
  ASSERT_TRUE(leo->isMale);
  ASSERT_TRUE(mia->isFemale);

  // A girls' dress on a boy: refused, back on its hanger, the rack where it was.
  ClothAttacherObjects* gown = Dress(true, 0);
  const Vec3 hanger = gown->gameObject()->position();
  DropOn(gown, leo);
  EXPECT_EQ(ActiveDress(leo), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey(leo->dressKey()));
  EXPECT_NEAR(gown->gameObject()->position().x, hanger.x, 1e-3);
  EXPECT_NEAR(gown->gameObject()->position().y, hanger.y, 1e-3);
  EXPECT_EQ(gown->gameObject()->parent(), Rack(true));
  EXPECT_EQ(ShownChild(Rack(true)), 0) << "a refused dress does not turn the rack";

  // A boys' outfit on the boy, and the girls' gown on a girl: each goes on, and its rack turns.
  struct Case {
    CharacterManager* pupil;
    bool girls;
  };
  for (Case c : {Case{leo, false}, Case{mia, true}}) {
    SCOPED_TRACE(c.pupil->name());
    ClothAttacherObjects* dress = Dress(c.girls, 0);
    DropOn(dress, c.pupil);
    EXPECT_EQ(ActiveDress(c.pupil), kOwnTops);
    EXPECT_EQ(c.pupil->currentDressNumber, kOwnTops);
    EXPECT_EQ(PlayerPrefs::GetInt(c.pupil->dressKey(), -1), kOwnTops);
    EXPECT_EQ(dress->gameObject()->parent(), Rack(c.girls)) << "the dress itself goes back to its rack";
    EXPECT_EQ(ShownChild(Rack(c.girls)), 1);
  }
}

TEST_F(ClosetTest, TheRacksWrapRoundAtBothEnds) {
  Enter(100);
  Buy();
  OpenBothDoors();
  OpenBar();
  TapArrow("BoysArrowBack");
  EXPECT_EQ(ShownChild(Rack(false)), 5) << "previous at the first dress shows the last";
  TapArrow("BoysArrowNext");
  EXPECT_EQ(ShownChild(Rack(false)), 0) << "next at the last dress shows the first";

  for (int k = 0; k < 5; ++k) TapArrow("GirlsArrowNext");
  ASSERT_EQ(ShownChild(Rack(true)), 5);
  CharacterManager* zara = Pupil("Zara");
  DropOn(Dress(true, 5), zara);
  EXPECT_EQ(ActiveDress(zara), kOwnTops + 5);
  EXPECT_EQ(ShownChild(Rack(true)), 0) << "dressing from the last dress wraps to the first";
  EXPECT_EQ(ShownChild(Rack(false)), 0) << "the other rack stays as it was";
}

TEST_F(ClosetTest, ADoorShutAtOnceKeepsItsClothesHeldIn) {
  Enter(100);
  Buy();
  TapDoor(false);
  engine().RunSeconds(0.2f);
  TapDoor(false);
  engine().RunSeconds(1.0f);
  EXPECT_FALSE(Door(false)->isDoorOpen);
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(Dress(false, k)->isAllowToDrag) << k;
  EXPECT_EQ(PlayerPrefs::GetInt("ClosetDoor", -1), 0);

  // Opened, the clothes wait for the door to swing clear, and the touch box folds to the hinge.
  TapDoor(false);
  engine().RunSeconds(0.2f);
  EXPECT_FALSE(Dress(false, 0)->isAllowToDrag);
  engine().RunSeconds(0.4f);
  EXPECT_TRUE(Dress(false, 0)->isAllowToDrag);
  auto* box = Door(false)->gameObject()->GetComponent<BoxCollider2D>();
  EXPECT_NEAR(box->offset.x, -1.41f, 1e-4);
  EXPECT_NEAR(box->size.y, 4.31f, 1e-4);
}

TEST_F(ClosetTest, WhatWasBoughtAndWornIsStillSoAfterARestart) {
  Enter(100);
  Buy();
  OpenBothDoors();
  OpenBar();
  TapArrow("BoysArrowNext");
  TapArrow("BoysArrowNext");  // the superhero suit
  DropOn(Dress(false, 2), Pupil("Leo"));
  ASSERT_EQ(ActiveDress(Pupil("Leo")), kOwnTops + 2);
  ASSERT_TRUE(StateSaverAndLoader::instance->SaveTheState());
  // The room flag tells the doors that this visit was saved.
  PlayerPrefs::SetInt(kBedroom, 1);

  Reenter();
  EXPECT_EQ(ActiveDress(Pupil("Leo")), kOwnTops + 2);
  EXPECT_EQ(Pupil("Leo")->currentDressNumber, kOwnTops + 2);
  EXPECT_EQ(ActiveDress(Pupil("Omar")), 0) << "only the pupil that was dressed wears the suit";
  EXPECT_FALSE(Find("/Room/Closet/ClosetLock")->activeSelf());
  EXPECT_EQ(CoinCollectionSystem::instance->currentCoin, 100 - kPrice) << "the clothes are not paid for twice";
  for (bool right : {false, true}) {
    EXPECT_TRUE(Door(right)->isDoorOpen);
    EXPECT_TRUE(Door(right)->openDoor->activeSelf());
  }
  ClothAttacherObjects* dress = Dress(false, 0);
  EXPECT_TRUE(dress->isAllowToDrag) << "a door found open holds nothing in";
  EXPECT_TRUE(dress->gameObject()->GetComponent<BoxCollider2D>()->enabled());
  EXPECT_EQ(dress->gameObject()->GetComponent<SpriteRenderer>()->color, Color::white());

  // A dress key that no longer names a dress leaves the pupil as the scene dresses it.
  PlayerPrefs::SetInt(Pupil("Leo")->dressKey(), 99);
  Reenter();
  EXPECT_EQ(ActiveDress(Pupil("Leo")), 0);
}
