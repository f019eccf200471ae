// The shipped canteen as a hungry child plays it: a pupil sat at the table is fed everything in
// the chiller until it is empty, and the child buys a refill with the last coins.
#include "characters/character_bar_controller.h"
#include "characters/character_manager.h"
#include "characters/eating_handler.h"
#include "characters/fridge_handler.h"
#include "economy/coin_collection_system.h"
#include "platform/ui.h"
#include "tests/game/shipped_room.h"

using namespace sp;
namespace fs = std::filesystem;

namespace {

// Plays the shipped canteen through a live Engine, using pointer presses and drags for input and
// the scene, the saved preferences and the coin total as evidence. SetUp lays down the starting
// purse before any room exists, and each test then opens the room itself, so whatever the room
// must find on entry has to be set before OpenRoom. One test runs the chiller round its whole
// cycle of eating, buying and eating again, while the other enters the room as if a cooking game
// had just been won.
class CanteenFood : public ::testing::Test {
 protected:
  void SetUp() override {
    shipped::PrepareGame();
    data_ = shipped::FreshDataFolder();
    // With the starter coins marked as given, the purse holds just the 25 set below, which the
    // exact totals later rely on.
    PlayerPrefs::SetInt("StarterCoinGiven", 1);
    PlayerPrefs::SetInt("CurrentCoinAmount", 25);  // exactly one refill
  }
  void TearDown() override { fs::remove_all(data_); }
  GameObject* Find(const std::string& path) { return engine.scene().FindPath(path); }
  // Runs one frame after the move so that the scene is updated with the new camera position before
  // anything is aimed at.
  void LookAt(float x) {
    Camera::main()->gameObject()->SetPosition({x, 0, -10});
    engine.Frame(1.0f / 60);
  }
  // Presses the centre of the control's screen rectangle. The frame between down and up lets the
  // engine see a press and a release as two separate events.
  void Press(GameObject* control) {
    Rect r = RectTransform::ScreenRectOf(control);
    InputFeed::PointerDown({r.x + r.w / 2, r.y + r.h / 2});
    engine.Frame(1.0f / 60);
    InputFeed::PointerUp();
    engine.Frame(1.0f / 60);
  }
  Engine engine;

 private:
  fs::path data_;
};

}  // namespace

TEST_F(CanteenFood, APupilEatsTheChillerEmptyAndTheLastCoinsRefillIt) {
  ASSERT_TRUE(shipped::OpenRoom(engine, "7. Mess Canteen Scene"));
  GameObject* fridge = Find("/Room/CanteenFridge");
  ASSERT_TRUE(fridge);
  auto* stock = fridge->GetComponent<FridgeHandler>();
  // A copy, so the loops below still walk the same six items whatever eating and refilling do to
  // the fridge's own list.
  const std::vector<Ref<GameObject>> items = stock->fridgeItems;
  ASSERT_EQ(items.size(), 6u);
  GameObject* refill = Find("/Room/CanteenFridge/RefillCanvas/RefillButton");
  ASSERT_TRUE(refill);
  EXPECT_FALSE(refill->activeSelf());

  ASSERT_TRUE(CharacterBarController::instance);
  CharacterBarController::instance->PanelButtonFunction();
  engine.RunSeconds(1.2f);
  // Simply the first pupil the scene lists; nothing here checks which one it is.
  auto* mia = engine.scene().FindAll<CharacterManager>(true).front();
  GameObject* seat = Find("/Room/Bench1/Seat/Spot1");
  LookAt(-5.5f);
  ASSERT_TRUE(shipped::CarryByTheTummy(engine, mia->gameObject(), shipped::AimAt(seat)));
  ASSERT_EQ(mia->gameObject()->parent(), seat);
  engine.RunSeconds(1);  // settled into the sitting pose
  GameObject* mouth = mia->gameObject()->GetComponentInChildren<EatingHandler>()->gameObject();

  for (const auto& item : items) {
    SCOPED_TRACE(item->name);
    ASSERT_TRUE(item->activeInHierarchy());
    shipped::DragTo(engine, item.get(), mouth->position());
    engine.RunSeconds(0.6f);
    // An eaten item is switched off rather than destroyed, so the same references can be checked
    // again once the refill brings them back.
    EXPECT_FALSE(item->activeSelf()) << "eaten; it is under " << item->parent()->Path();
    EXPECT_EQ(item->parent()->parent()->tag, "fridgeObject") << "waiting on its shelf for a refill";
  }
  EXPECT_TRUE(stock->isEmpty());
  EXPECT_TRUE(refill->activeInHierarchy());
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenFridgefridgeEmpty"), 1);
  EXPECT_FLOAT_EQ(mia->mood(), 1.0f) << "six snacks fill any pupil up";

  Press(refill);
  GameObject* offer = Find("/RefillPopUp");
  ASSERT_TRUE(offer->activeSelf());
  EXPECT_EQ(Find("/RefillPopUp/Panel/Price/Amount")->GetComponent<Text>()->text, "25");
  Press(Find("/RefillPopUp/Panel/YesButton"));
  // Leaves time for the purchase to finish: 25 coins less the price of 25 gives the 0 expected
  // below.
  engine.RunSeconds(3);
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_EQ(CoinCollectionSystem::instance->currentCoin, 0);
  EXPECT_FALSE(refill->activeSelf());
  for (const auto& item : items) EXPECT_TRUE(item->activeInHierarchy()) << item->name;
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenFridgefridgeEmpty"), 0);

  // Nothing is left to pay the next refill with: the chiller is eaten empty again and the offer
  // says so.
  for (const auto& item : items) {
    shipped::DragTo(engine, item.get(), mouth->position());
    engine.RunSeconds(0.6f);
  }
  // The purse is at 0 against a price of 25, so saying yes must open the other pop-up and leave
  // the chiller empty.
  Press(refill);
  Press(Find("/RefillPopUp/Panel/YesButton"));
  engine.RunSeconds(1);
  EXPECT_TRUE(Find("/NotEnoughCoinPopUp")->activeSelf());
  EXPECT_TRUE(stock->isEmpty());
  Press(Find("/NotEnoughCoinPopUp/Panel/OkButton"));
  EXPECT_FALSE(Find("/NotEnoughCoinPopUp")->activeSelf());
}

TEST_F(CanteenFood, ThePizzaCookedFromItsLockComesBackOpenWithTheRewardPaidOnce) {
  // What the kitchen leaves behind after the child cooked the pizza from its lock and won.
  GameManager::buttonIndex = 1;
  GameManager::dishName = "CanteenPlatePizza";
  GameManager::currentSceneToReturnTo = "7. Mess Canteen Scene";
  // One below the number in the scene's name, just as the Bedroom, "4.", is scene 3 in the car
  // park tests.
  GameManager::sceneToReturnTo = 6;
  GameManager::miniGameComplete = true;
  ASSERT_TRUE(shipped::OpenRoom(engine, "7. Mess Canteen Scene"));
  engine.RunSeconds(4);
  EXPECT_EQ(CoinCollectionSystem::instance->currentCoin, 25 + 40) << "the dish reward, and not the room's as well";
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenPlatePizzaLock"), 1);
  EXPECT_FALSE(Find("/Room/CanteenPlatePizzaLock")->activeSelf());
  EXPECT_TRUE(Find("/Room/Table1/TableTop/Spot1/CanteenPlatePizza")->GetComponent<Interactable>()->isAllowToDrag);
  EXPECT_TRUE(Find("/Room/CanteenPlateBurgerLock")->activeSelf()) << "only the cooked dish opens";
  // The win is used up on entry; left set, it could be taken for a new one.
  EXPECT_FALSE(GameManager::miniGameComplete);
}
