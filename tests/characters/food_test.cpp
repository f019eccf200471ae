// Eating and drinking at a pupil's mouth, fridges that run empty and are refilled for coins, and
// glasses that keep their level from one visit of the room to the next.
#include "characters/eating_handler.h"
#include "characters/fill_glass_script.h"
#include "characters/fridge_handler.h"
#include "characters/fridge_item_data.h"
#include "characters/fridge_refill_script.h"
#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "tests/characters/pupil_fixture.h"

using namespace sp;

// Plays meals, fridge stock, glasses and paid refills through drags on the shared pupil fixture.
// MakeMia must come first, because Food and MakeFridge register the mouth area it creates; stored
// values that a script reads at start-up are written before Open. Feed then drags an item to the
// mouth, and the tests read the mood, the item's state and the PlayerPrefs keys it leaves behind.
// One meal is worth 0.4 of mood, capped at 1. FridgeRefillTest adds a wallet and pop-ups on top.
class FoodTest : public PupilFixture {
 protected:
  GameObject* mia = nullptr;
  CharacterManager* cm = nullptr;
  GameObject* mouth = nullptr;
  PlacingObjectData* mouthArea = nullptr;
  EatingHandler* eater = nullptr;
  const AudioClip* munch = nullptr;
  const AudioClip* gulp = nullptr;

  void SetUp() override {
    PupilFixture::SetUp();
    munch = Assets::MakeClip("munch", 0.4f);
    gulp = Assets::MakeClip("gulp", 0.4f);
    // The name doubles as a PlayerPrefs key: the glass test stores the room's restore flag under
    // it.
    scene().name = "7. Mess Canteen Scene";
  }
  void TearDown() override {
    // The hooks may hold lambdas that capture this test object, so they are cleared before it goes
    // away.
    EconomyHooks::Reset();
    PupilFixture::TearDown();
  }

  // A pupil standing at (-3, -4) with a mouth area of one point on its head, mood at `mood`.
  void MakeMia(float mood = 0.5f) {
    // Both keys begin with the pupil's name and are written before the pupil is made, so that it
    // starts with the wanted mood.
    PlayerPrefs::SetInt("MiafirstTime", 1);
    PlayerPrefs::SetFloat("Miamood", mood);
    mia = MakePupil("Mia", {-3, -4, 0});
    cm = Pupil(mia);
    mouth = scene().CreateObject("Mouth", mia->GetChild(0));
    mouth->SetLocalPosition({0, 2.2f, 0});
    auto* c = mouth->AddComponent<BoxCollider2D>();
    c->size = {0.8f, 0.6f};
    c->isTrigger = true;
    mouthArea = mouth->AddComponent<PlacingObjectData>();
    mouthArea->isManualMode = true;
    mouthArea->sortingOrderOfPlacingObject = 40;
    // A single point means the mouth takes one thing at a time, which the busy-mouth test relies
    // on.
    mouthArea->arrayOfPoints.emplace_back(scene().CreateObject("BitePoint", mouth));
    eater = mouth->AddComponent<EatingHandler>();
    eater->character = mia;
    eater->eatingSound = munch;
    eater->drinkingSound = gulp;
  }
  Vec3 MouthAt() { return mouth->position(); }

  // The tag decides the kind of meal: empty is eaten with a munch, "can" is drunk with a gulp.
  GameObject* Food(const std::string& name, Vec3 at, const std::string& tag = "") {
    GameObject* o = Item(name, at);
    o->tag = tag;
    Accepts(o, mouthArea);
    return o;
  }

  // A fridge at (4, 0) with a shelf tagged "fridgeObject" and n items on its points, named
  // prefix0.. prefix(n-1), and the refill button it shows when empty.
  struct Fridge {
    FridgeHandler* handler;
    std::vector<GameObject*> items;
    GameObject* button;
  };
  // Item names build on the fridge's name, and the stored keys build on both: CanteenFridge gives
  // CanteenFridgeYoghurt0, remembered as CanteenFridgeYoghurt0used once eaten. Two fridges of one
  // name would therefore share their memory.
  Fridge MakeFridge(const std::string& name, int n) {
    Fridge f;
    auto* o = scene().CreateObject(name);
    o->SetPosition({4, 0, 0});
    f.handler = o->AddComponent<FridgeHandler>();
    PlacingObjectData* shelf = Area(name + "Shelf", {4, -1, 0}, {3, 0.8f}, n);
    shelf->gameObject()->tag = "fridgeObject";
    for (int k = 0; k < n; ++k) {
      GameObject* p = shelf->arrayOfPoints[static_cast<size_t>(k)].get();
      GameObject* item = Item(name + "Yoghurt" + std::to_string(k), {0, 0, 0}, {0.5f, 0.5f}, 30, p);
      Accepts(item, mouthArea);
      // The shelf is accepted as well as the mouth, so an item can also be dropped back on the
      // shelf.
      Accepts(item, shelf);
      item->AddComponent<FridgeItemData>()->fridgeObject = o;
      f.handler->fridgeItems.emplace_back(item);
      f.items.push_back(item);
    }
    f.button = scene().CreateObject(name + "Refill");
    f.button->SetActive(false);
    f.handler->refillButton = f.button;
    return f;
  }

  // Both positions are read at the moment of the call, so it works for an item that has been moved
  // or refilled.
  void Feed(GameObject* food) { DragAndSettle(food->position(), MouthAt()); }
};

// One meal as the tag selects it. The last field tells whether the eaten item is moved to
// kEatenFoodPlace or just hidden where it stood.
struct MealCase {
  const char* tag;
  const char* sound;
  bool leavesTheRoom;
};
class MealTest : public FoodTest, public ::testing::WithParamInterface<MealCase> {};

TEST_P(MealTest, WhatReachesTheMouthShrinksAwayWithItsSoundAndTheMoodRises) {
  const MealCase& c = GetParam();
  MakeMia(0.5f);
  GameObject* food = Food("Snack", {2, -4, 0}, c.tag);
  const Vec3 home = food->position();
  Open();
  // Drops sounds played during start-up so that the counts cover this meal alone.
  audio->ClearLog();
  Feed(food);
  EXPECT_EQ(audio->CountPlayed(c.sound), 1);
  // The other sound must stay silent. Wrapping in std::string compares the text; two plain char
  // pointers would compare addresses.
  EXPECT_EQ(audio->CountPlayed(std::string(c.sound) == "munch" ? "gulp" : "munch"), 0);
  EXPECT_FALSE(food->activeSelf());
  EXPECT_FLOAT_EQ(food->localScale().x, 1.0f) << "back at its own size for a later visit";
  if (c.leavesTheRoom) EXPECT_EQ(food->position(), EatingHandler::kEatenFoodPlace);
  else EXPECT_EQ(food->position(), home);
  // The mood rises over time rather than at the bite, so it is read after a further wait: 0.5 +
  // 0.4 = 0.9.
  Seconds(0.6f);
  EXPECT_NEAR(cm->mood(), 0.9f, 1e-5);
  EXPECT_EQ(mouthArea->arrayOfPoints[0]->childCount(), 0) << "the mouth is free for the next bite";
}

INSTANTIATE_TEST_SUITE_P(FoodAndCans, MealTest,
                         ::testing::Values(MealCase{"", "munch", true},  // a plate that came from no fridge
                                           MealCase{"can", "gulp", false}));  // hidden where it stood

// A rise of 0.4 from 1.0 would pass the top, so both the mood and its bar must stop at 1.
TEST_F(FoodTest, FoodAtFullMoodIsStillEatenAndTheMoodStaysFull) {
  MakeMia(1.0f);
  GameObject* food = Food("Cookie", {2, -4, 0});
  Open();
  Feed(food);
  Seconds(1.5f);
  EXPECT_FALSE(food->activeSelf());
  EXPECT_FLOAT_EQ(cm->mood(), 1.0f);
  EXPECT_FLOAT_EQ(barImageOf(mia)->fillAmount, 1.0f);
}

TEST_F(FoodTest, ASecondFoodAtABusyMouthIsNotEatenWithTheFirst) {
  MakeMia(0.2f);
  GameObject* first = Food("Apple", {2, -4, 0});
  GameObject* second = Food("Pear", {0, -4, 0});
  const Vec3 secondHome = second->position();
  Open();
  // Drag is used here instead of Feed because the full settling time would let the first bite
  // finish.
  Drag(first->position(), MouthAt());
  Seconds(0.35f);  // the drop has landed; the first bite is shrinking
  ASSERT_TRUE(eater->isEating());
  Drag(second->position(), MouthAt());
  Seconds(1.5f);
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf()) << "the mouth was full: the pear went back";
  EXPECT_EQ(second->position(), secondHome);
  // One meal gives 0.2 + 0.4 = 0.6; had both counted, the mood would be at 1.0.
  EXPECT_NEAR(cm->mood(), 0.6f, 1e-5) << "one meal, one rise";
  Feed(second);
  Seconds(0.6f);
  EXPECT_FALSE(second->activeSelf());
  EXPECT_NEAR(cm->mood(), 1.0f, 1e-5);
}

TEST_F(FoodTest, ARoomSavedMidBiteKeepsTheMealAsEaten) {
  MakeMia(0.5f);
  GameObject* food = Food("Muffin", {2, -4, 0});
  Open();
  Drag(food->position(), MouthAt());
  Seconds(0.35f);
  ASSERT_TRUE(eater->isEating());
  // The meal must be finished inside this call. No frame runs before the next four checks, so an
  // eater that waited for its animation would fail them.
  PlayHooks::roomSaving.Invoke();  // the back key, a stop signal: the room is written now
  EXPECT_FALSE(eater->isEating());
  EXPECT_FALSE(food->activeSelf());
  EXPECT_FLOAT_EQ(food->localScale().x, 1.0f) << "not saved half-shrunk";
  EXPECT_EQ(food->position(), EatingHandler::kEatenFoodPlace);
  Seconds(0.6f);
  EXPECT_NEAR(cm->mood(), 0.9f, 1e-5);
}

// A glass at (1, -4): liquid child of width 0.4 with `level`, tagged "liquid".
static GameObject* MakeGlass(FoodTest* t, Scene& s, const std::string& name, const std::string& liquidName,
                             float level, Vec3 at = {1, -4, 0}) {
  (void)t;
  auto* g = s.CreateObject(name);
  g->SetPosition(at);
  g->tag = "liquid";
  auto* sr = g->AddComponent<SpriteRenderer>();
  sr->drawMode = DrawMode::Sliced;
  sr->size = {0.5f, 0.7f};
  sr->sortingOrder = 10;
  g->AddComponent<BoxCollider2D>()->size = {0.5f, 0.7f};
  g->AddComponent<Interactable>();
  g->AddComponent<AudioSource>();
  // The liquid's name is the key its level is stored under, while the glass's own name is the key
  // for being full: "water" holds 0.6 and "CupA" holds 1 after filling.
  auto* liquid = s.CreateObject(liquidName, g);
  auto* lsr = liquid->AddComponent<SpriteRenderer>();
  lsr->drawMode = DrawMode::Sliced;
  // The level is the height of the liquid's sprite, which a sliced sprite takes from its size.
  lsr->size = {0.4f, level};
  lsr->sortingOrder = 11;
  auto* fg = g->AddComponent<FillGlassScript>();
  fg->maxHeightForLiquid = 0.6f;
  // The level climbs by this much per step, so three steps give 0.3 and six reach the 0.6 maximum.
  fg->liquidOffset = 0.1f;
  return g;
}

TEST_F(FoodTest, AnEmptyGlassStaysAtTheMouthAndAFullOneIsDrunkDry) {
  MakeMia(0.5f);
  // Level 0 means no liquid, so the first visit to the mouth must change neither the mood nor the
  // glass.
  GameObject* glass = MakeGlass(this, scene(), "CupA", "water", 0);
  Accepts(glass, mouthArea);
  Open();
  FillGlassScript* g = glass->GetComponent<FillGlassScript>();
  ASSERT_FALSE(g->hasLiquid);
  Feed(glass);
  Seconds(1);
  EXPECT_EQ(glass->parent(), mouthArea->arrayOfPoints[0].get()) << "nothing to drink: it stays";
  EXPECT_FLOAT_EQ(cm->mood(), 0.5f);
  EXPECT_TRUE(glass->activeSelf());

  // Filled to the brim it is drunk, comes home empty and is remembered empty.
  glass->GetComponent<Interactable>()->ResetMe();  // the child takes it away
  g->FillGlassWithLiquid();
  Seconds(1);
  ASSERT_TRUE(g->isGlassFull);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("water"), 0.6f);
  EXPECT_EQ(PlayerPrefs::GetInt("CupA"), 1);
  audio->ClearLog();
  Feed(glass);
  Seconds(0.6f);
  EXPECT_EQ(audio->CountPlayed("gulp"), 1);
  EXPECT_TRUE(glass->activeSelf()) << "a glass is used again";
  EXPECT_FLOAT_EQ(glass->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(g->level(), 0);
  EXPECT_FALSE(g->hasLiquid);
  // Both keys must be cleared with the drink, or the glass would be remembered as full.
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("water"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CupA"), 0);
  EXPECT_NEAR(cm->mood(), 0.9f, 1e-5);
}

TEST_F(FoodTest, AGlassKeepsItsLevelAcrossARestartOnlyOnceTheRoomWasSaved) {
  struct Case { int restoreFlag; float level; bool full; bool hasLiquid; };
  // Filled part way (the flow stopped after three steps), then the room starts again.
  const Case cases[] = {{1, 0.3f, false, true}, {0, 0, false, false}};
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restoreFlag);
    // A fresh store for each case keeps the level saved by the first from reaching the second.
    SetPrefs(PrefStore::InMemory());
    // The scene is already open, so the glass is put together inside a batch and given a frame
    // before it is used.
    scene().BeginBatch();
    GameObject* glass = MakeGlass(this, scene(), "CupB", "juiceB", 0);
    scene().EndBatch();
    Frame();
    FillGlassScript* g = glass->GetComponent<FillGlassScript>();
    g->FillGlassWithLiquid();
    Seconds(FillGlassScript::kJuiceDelay + 0.25f);  // juice: three steps after its delay
    g->DonotFillGlassWithLiquid();
    ASSERT_NEAR(g->level(), 0.3f, 1e-5);
    // Stands in for the room having been saved (1) or not (0); it is set after filling and before
    // the glass is rebuilt.
    PlayerPrefs::SetInt(scene().name, c.restoreFlag);
    Destroy(glass);
    Frame();

    scene().BeginBatch();
    // The new glass is built empty, so a level of 0.3 can only have come from the stored value.
    glass = MakeGlass(this, scene(), "CupB", "juiceB", 0);
    scene().EndBatch();
    Frame();
    g = glass->GetComponent<FillGlassScript>();
    EXPECT_NEAR(g->level(), c.level, 1e-5);
    EXPECT_EQ(g->isGlassFull, c.full);
    EXPECT_EQ(g->hasLiquid, c.hasLiquid);
    // The next case uses the same names, so the old glass has to go first.
    Destroy(glass);
    Frame();
  }
}

TEST_F(FoodTest, TheFridgesLastItemShowsTheRefillButtonAndIsRememberedEmpty) {
  MakeMia(0.1f);
  Fridge f = MakeFridge("CanteenFridge", 2);
  Open();
  EXPECT_FALSE(f.button->activeSelf());
  Feed(f.items[0]);
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenFridgeYoghurt0used"), 1);
  EXPECT_FALSE(f.button->activeSelf());
  // A key that was never written also reads as 0, so this says only that the fridge is not marked
  // empty.
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenFridgefridgeEmpty"), 0);
  Feed(f.items[1]);
  EXPECT_TRUE(f.button->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenFridgefridgeEmpty"), 1);
  for (GameObject* item : f.items) {
    EXPECT_FALSE(item->activeSelf());
    // The item's parent is a point and the point's parent is the shelf, which carries the tag.
    EXPECT_EQ(item->parent()->parent()->tag, "fridgeObject") << "fridge stock waits on its shelf";
  }
}

TEST_F(FoodTest, AFridgeEmptiedOverTwoVisitsStartsEmptyWithItsButton) {
  MakeMia(0.1f);
  Fridge f = MakeFridge("HallFridge", 2);
  // Written before Open, because the item decides at start-up whether it is still there.
  PlayerPrefs::SetInt("HallFridgeYoghurt0used", 1);  // eaten on an earlier visit
  Open();
  EXPECT_FALSE(f.items[0]->activeSelf());
  EXPECT_TRUE(f.items[1]->activeSelf());
  Feed(f.items[1]);
  EXPECT_TRUE(f.button->activeSelf()) << "the last one left this visit was the fridge's last";
  EXPECT_TRUE(f.handler->isEmpty());
}

// Adds what a purchase needs: a wallet, the two pop-ups and the refill script on the camera. The
// two counters record how often the room is locked and unlocked, and a finished purchase must
// leave them equal.
class FridgeRefillTest : public FoodTest {
 protected:
  FridgeRefillScript* refill = nullptr;
  GameObject* popUp = nullptr;
  GameObject* notEnough = nullptr;
  CoinCollectionSystem* wallet = nullptr;
  int disables = 0, enables = 0;

  void Build(int coins, int price) {
    EconomyHooks::disableInteractiveItems = [this] { ++disables; };
    EconomyHooks::enableInteractiveItems = [this] { ++enables; };
    // With the starter coins marked as given, the wallet holds exactly the requested amount. Both
    // values are stored before the wallet is created.
    PlayerPrefs::SetInt("StarterCoinGiven", 1);
    PlayerPrefs::SetInt("CurrentCoinAmount", coins);
    auto* w = scene().CreateObject("CoinCanvas");
    w->AddComponent<Canvas>();
    wallet = w->AddComponent<CoinCollectionSystem>();
    wallet->coinAnimationSpeed = 0.05f;
    popUp = scene().CreateObject("RefillPopUp");
    popUp->SetActive(false);
    notEnough = scene().CreateObject("NotEnough");
    notEnough->SetActive(false);
    refill = camObj->AddComponent<FridgeRefillScript>();
    refill->refillPopUp = popUp;
    refill->notEnoughCoinPopUp = notEnough;
    refill->refillAmount = price;
    refill->refillSound = Assets::MakeClip("refill", 0.3f);
  }
};

// The starting coins and whether they are enough for a refill priced at 25.
struct RefillCase {
  int coins;
  bool refilled;
};
class RefillPriceTest : public FridgeRefillTest, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(RefillPriceTest, ARefillCostsExactlyItsPriceAndAnyCoinShortChangesNothing) {
  const RefillCase& c = GetParam();
  MakeMia(0.1f);
  Fridge f = MakeFridge("SnackFridge", 1);
  Build(c.coins, 25);
  // The position in this list is the number passed to RefillButtonPressed.
  refill->fridgeToRefill = {Ref<GameObject>(f.handler->gameObject())};
  Open();
  Feed(f.items[0]);
  ASSERT_TRUE(f.button->activeSelf());

  refill->RefillButtonPressed(0);
  EXPECT_TRUE(popUp->activeSelf());
  EXPECT_EQ(disables, 1);
  refill->RefillPopupPressed(true);
  refill->RefillPopupPressed(true);  // a second press of a closing pop-up counts for nothing
  Seconds(2);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_EQ(f.items[0]->activeSelf(), c.refilled);
  EXPECT_EQ(f.button->activeSelf(), !c.refilled);
  EXPECT_EQ(notEnough->activeSelf(), !c.refilled);
  // Paying takes exactly the price, 25 - 25 = 0, and a refused purchase leaves all 24 coins.
  EXPECT_EQ(wallet->currentCoin, c.refilled ? 0 : c.coins);
  EXPECT_EQ(PlayerPrefs::GetInt("SnackFridgefridgeEmpty"), c.refilled ? 0 : 1);
  if (c.refilled) {
    EXPECT_EQ(f.items[0]->parent()->parent()->tag, "fridgeObject") << "back on its shelf";
    EXPECT_EQ(audio->CountPlayed("refill"), 1);
  } else {
    EXPECT_EQ(enables, 0) << "the room stays locked while the not-enough pop-up is up";
    refill->OkButtonPressed();
    EXPECT_FALSE(notEnough->activeSelf());
  }
  // Holds on both paths: after a refill the room is unlocked without further input, after a
  // refusal only by OkButtonPressed.
  EXPECT_EQ(enables, 1) << "the room is switched back on once";
}

// 25 coins against a price of 25 and then 24 test both sides of the limit, so needing more than
// the price or accepting less would each fail.
INSTANTIATE_TEST_SUITE_P(ExactlyEnoughOrOneShort, RefillPriceTest,
                         ::testing::Values(RefillCase{25, true}, RefillCase{24, false}));

TEST_F(FridgeRefillTest, FeedingFromTheFridgeUntilEmptyThenRefillingKeepsItFullOnTheNextVisit) {
  MakeMia(0.0f);
  Fridge f = MakeFridge("CanteenFridge", 3);
  Build(100, 30);
  refill->fridgeToRefill = {Ref<GameObject>(f.handler->gameObject())};
  Open();
  for (GameObject* item : f.items) {
    // Checked before each bite, so the button may not appear while even one item is left.
    EXPECT_FALSE(f.button->activeSelf());
    Feed(item);
    Seconds(0.6f);  // the bar fills before the next bite
    EXPECT_FALSE(item->activeSelf());
  }
  EXPECT_TRUE(f.button->activeSelf());
  // Three meals from 0 would add up to 1.2, so the mood stops at 1.
  EXPECT_NEAR(cm->mood(), 1.0f, 1e-5);
  refill->RefillButtonPressed(0);
  refill->RefillPopupPressed(true);
  Seconds(2);
  EXPECT_EQ(wallet->currentCoin, 70);
  for (GameObject* item : f.items) EXPECT_TRUE(item->activeSelf());

  // The next visit: the fridge starts full, as bought.
  for (GameObject* item : f.items) Destroy(item);
  Destroy(f.handler->gameObject());
  Frame();
  scene().BeginBatch();
  Fridge again = MakeFridge("CanteenFridge", 3);
  scene().EndBatch();
  Frame();
  EXPECT_FALSE(again.button->activeSelf());
  // Active items show that the purchase also wiped the marks for eaten stock; otherwise they would
  // start hidden.
  for (GameObject* item : again.items) EXPECT_TRUE(item->activeSelf());
}
