// The canteen's dish locks: buying a dish, cooking it in the dish-making game and coming back with
// it open and the reward paid, the all-dishes button, and a kitchen that is not there yet.
#include "economy/dish_lock_script.h"
#include "economy/dish_unlocking_script.h"
#include "economy/main_coin_script.h"
#include "tests/economy/wallet_fixture.h"

using namespace sp;

namespace {
constexpr const char* kRoom = "7. Mess Canteen Scene";
}

// Adds a canteen to the wallet fixture: three locked plates, the pop-ups and a dish script on the
// camera object. Taps go through the input feed, so a test exercises the buttons as well as the
// script, and scene changes are only recorded.
class DishUnlockTest : public WalletFixture {
 protected:
  // Replaced by NextVisit, so read it afresh after each visit.
  DishUnlockingScript* dishes = nullptr;
  GameObject* popUp = nullptr;
  GameObject* buy = nullptr;
  GameObject* cook = nullptr;
  GameObject* close = nullptr;
  GameObject* shortOfCoins = nullptr;
  GameObject* allDishesButton = nullptr;
  // Index i means the same dish in both lists, in the script's own lists and in each lock's
  // `index`.
  std::vector<GameObject*> plates, locks;
  // What the shell would do: whether the kitchen scene is installed, and the exits asked for.
  bool kitchenInstalled = false;
  std::vector<int> exits;

  void SetUp() override {
    WalletFixture::SetUp();
    // The hand-over from the kitchen names the room to return to, and the analytics texts begin
    // with this name.
    scene().name = kRoom;
    // The flag is read at each call, so a test can install the kitchen halfway through.
    EconomyHooks::canOpenScene = [this](int, const std::string&) { return kitchenInstalled; };
    // Accepts the exit without leaving, so the room stays loaded and its state can be checked
    // afterwards.
    EconomyHooks::leaveForScene = [this](int n, const std::string&) {
      exits.push_back(n);
      return true;
    };
  }

  GameObject* Control(const std::string& name, GameObject* parent, Vec2 at, Vec2 size) {
    auto* o = scene().CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchoredPosition = at;
    rt->sizeDelta = size;
    return o;
  }
  // The object's name doubles as the operation that a click sends to the camera object, where the
  // dish script sits. The name must therefore match the script's handler.
  GameObject* Button_(const std::string& op, GameObject* parent, Vec2 at) {
    auto* b = Control(op, parent, at, {240, 120});
    b->AddComponent<Image>();
    auto* button = b->AddComponent<Button>();
    button->clickTargets = {Ref<GameObject>(camObj)};
    button->clickOperations = {op};
    return b;
  }
  // The order of children matters: the panel is child 1 of the root, and inside the panel the
  // picture is child 0, so the first button added there is child 1.
  GameObject* PopUp(const std::string& name) {
    auto* root = scene().CreateObject(name);
    root->AddComponent<Canvas>()->sortingOrder = 30;
    root->AddComponent<RectTransform>();
    Control("Dim", root, {0, 0}, {0, 0});
    auto* panel = Control("Panel", root, {0, 0}, {900, 600});
    panel->AddComponent<Image>();
    // Takes no raycasts, so it cannot catch a press in place of the panel or its buttons.
    Control("Picture", panel, {0, 100}, {10, 10})->AddComponent<Image>()->raycastTarget = false;
    root->SetActive(false);
    return root;
  }

  // Three plates on the canteen tables, each under its lock; the room's own minigame reward of 20.
  void Build(int coins, int coinsToAward = 40) {
    StartWith(coins);
    // Scripts get their fields after AddComponent, so the room is put together in one batch that
    // closes only when the lists are full.
    scene().BeginBatch();
    popUp = PopUp("DishPopUp");
    buy = Button_("UnlockButtonPressed", popUp->GetChild(1), {-280, -200});
    cook = Button_("MinigameButtonPressed", popUp->GetChild(1), {0, -200});
    close = Button_("CrossButton", popUp->GetChild(1), {280, -200});
    shortOfCoins = PopUp("ShortOfCoins");
    Button_("OkButtonPressed", shortOfCoins->GetChild(1), {0, -200});
    auto* ui = scene().CreateObject("DishGameCanvas");
    ui->AddComponent<Canvas>();
    allDishesButton = Control("DishGameButton", ui, {700, 300}, {150, 150});
    allDishesButton->AddComponent<Image>();
    allDishesButton->AddComponent<Button>();
    // Starts hidden, so that a test can tell when the script shows it.
    allDishesButton->SetActive(false);

    const char* names[] = {"CanteenPlateBurger", "CanteenPlatePizza", "CanteenDonut"};
    for (int i = 0; i < 3; ++i) {
      // Plates stand at x = -4, 0 and 4, each with its lock at the same point.
      plates.push_back(Item(names[i], {-4.0f + 4.0f * i, -1, 0}, {1, 0.6f}));
      auto* lock = scene().CreateObject(std::string(names[i]) + "Lock");
      lock->SetPosition({-4.0f + 4.0f * i, -1, 0});
      lock->AddComponent<BoxCollider2D>()->size = {0.8f, 0.8f};
      lock->AddComponent<SpriteRenderer>()->sortingOrder = 50;
      lock->AddComponent<DishLockScript>()->index = i;
      locks.push_back(lock);
    }
    AddDishes(coinsToAward);
    // The room's reward of 20 differs from the dish reward of 40, so the balance tells who paid:
    // from 10 coins, 50 means the dish script, 30 the room and 70 both.
    auto* coins20 = scene().CreateObject("RoomCoins")->AddComponent<MainCoinScript>();
    coins20->coinsToAward = 20;
    scene().EndBatch();
  }

  // The room's dish script over the plates and locks; a later visit adds a fresh one.
  void AddDishes(int coinsToAward = 40) {
    dishes = camObj->AddComponent<DishUnlockingScript>();
    // The three lists are filled in step, and every dish costs 30.
    for (int i = 0; i < 3; ++i) {
      dishes->lockButton.emplace_back(locks[static_cast<size_t>(i)]);
      dishes->toUnlockItem.emplace_back(plates[static_cast<size_t>(i)]);
      dishes->amountRequiredToUnlock.push_back(30);
    }
    dishes->coinsToAward = coinsToAward;
    dishes->unlockPopUp = popUp;
    dishes->notEnoughCoinPopUp = shortOfCoins;
    dishes->minigameUIObject = allDishesButton;
    dishes->bgTransform = bg;
    dishes->unlockSound = Assets::MakeClip("unlock", 0.2f);
    dishes->refusedSound = Assets::MakeClip("not_yet", 0.2f);
    dishes->tappingSound = Assets::MakeClip("tap", 0.1f);
  }
  // Only the dish script is renewed. The wallet, plates, locks and stored preferences stay, so the
  // new script has to find the dish state from what was saved. The frame after Destroy keeps the
  // old and new scripts apart.
  void NextVisit() {
    Destroy(dishes);
    Frame();
    scene().BeginBatch();
    AddDishes();
    scene().EndBatch();
    Frame();
  }

  // The texts sent under one parameter name of the "GamePlay" events, in the order they were sent.
  std::vector<std::string> Sent(const char* event) const {
    std::vector<std::string> out;
    for (auto& [name, p] : analytics->events)
      if (name == "GamePlay" && p.count(event)) out.push_back(p.at(event));
    return out;
  }

  // Press and release fall in separate frames, so the game sees a finger go down and then lift.
  void TapLock(int i) {
    InputFeed::PointerDown(Screen(locks[static_cast<size_t>(i)]->position()));
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  // A finger on the button, as the child presses it (a button that does not take clicks ignores it).
  void Press(GameObject* b) {
    InputFeed::PointerDown(ScreenCentre(b));
    Frame();
    InputFeed::PointerUp();
    Frame();
  }
  bool Draggable(int i) { return plates[static_cast<size_t>(i)]->GetComponent<Interactable>()->isAllowToDrag; }

  // The child came back from the kitchen having cooked dish `i` to the end.
  static void BackFromTheKitchen(int i, const std::string& dish, bool doubled) {
    // The first four fields match what pressing the cook button leaves behind; the last two stand
    // for the finished game. Call this before the room opens, because the script uses them up on
    // opening.
    GameManager::buttonIndex = i;
    GameManager::dishName = dish;
    GameManager::currentSceneToReturnTo = kRoom;
    GameManager::sceneToReturnTo = 6;
    GameManager::miniGameComplete = true;
    GameManager::doubleAmount = doubled;
  }
};

TEST_F(DishUnlockTest, DishesStartLockedAndCannotBeTakenFromTheTable) {
  Build(100);
  Open();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(Draggable(i));
    EXPECT_TRUE(locks[static_cast<size_t>(i)]->activeSelf());
  }
  TapLock(1);
  EXPECT_TRUE(popUp->activeSelf());
  // Opening the pop-up locks the room once and closing it unlocks once; the two must balance.
  EXPECT_EQ(disables, 1);
  Press(close);
  EXPECT_FALSE(popUp->activeSelf());
  EXPECT_EQ(enables, 1);
  EXPECT_FALSE(Draggable(1)) << "closing leaves the dish locked";
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenPlatePizzaLock"), 0);
}

// Adds the bool parameter beside the fixture, so that plain and parameterised tests share the same
// canteen.
class CookedDishTest : public DishUnlockTest, public ::testing::WithParamInterface<bool> {};

TEST_P(CookedDishTest, ADishCookedToTheEndComesBackOpenOnceWithTheRewardPaidOnce) {
  const bool doubled = GetParam();
  // From 10 coins the balance ends at 50, or at 90 when the reward is doubled.
  const int paid = doubled ? 80 : 40;
  BackFromTheKitchen(1, "CanteenPlatePizza", doubled);
  Build(10);
  Open();
  // The completion flag is cleared as the room opens, before any coins are paid, so it cannot
  // trigger a second payout.
  EXPECT_FALSE(GameManager::miniGameComplete);
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenPlatePizzaLock"), 1) << "remembered before the payout pause";
  // Waits out the script's delay and then 3 s more for the coin flight and the text.
  Seconds(DishUnlockingScript::kRewardDelay + 3);
  EXPECT_TRUE(Draggable(1));
  EXPECT_FALSE(locks[1]->activeSelf());
  EXPECT_FALSE(Draggable(0));
  EXPECT_EQ(wallet->currentCoin, 10 + paid) << "the room's own minigame reward did not pay as well";
  EXPECT_EQ(Stored(), 10 + paid);
  const auto texts = Sent("ItemUnlocked");
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], std::string(kRoom) + " CanteenPlatePizza is unlocked");
  EXPECT_EQ(texts[1], std::string(kRoom) + " 40 coins are rewarded");
  EXPECT_FALSE(allDishesButton->activeSelf()) << "only a purchase shows the all-dishes button";
  EXPECT_TRUE(GameManager::dishName.empty()) << "the hand-over is used up";

  // Emptied so that anything sent on the second visit stands out.
  analytics->events.clear();
  NextVisit();
  // With the hand-over used up, the dish is open only because it was remembered, and nothing more
  // is paid or sent.
  Seconds(3);
  EXPECT_TRUE(Draggable(1));
  EXPECT_FALSE(locks[1]->activeSelf());
  EXPECT_EQ(wallet->currentCoin, 10 + paid);
  EXPECT_TRUE(Sent("ItemUnlocked").empty());
}

INSTANTIATE_TEST_SUITE_P(CollectedOrDoubled, CookedDishTest, ::testing::Bool());

// The dish name decides, not the index: an empty name means no dish was cooked, so the leftover
// index 1 must not open the pizza. The room pays instead, 10 + 20 = 30.
TEST_F(DishUnlockTest, AGameFinishedFromElsewhereOpensNoDishAndIsPaidByTheRoom) {
  GameManager::buttonIndex = 1;  // left over from an earlier cook
  GameManager::dishName.clear();
  GameManager::currentSceneToReturnTo = kRoom;
  GameManager::miniGameComplete = true;
  Build(10);
  Open();
  Seconds(5);
  EXPECT_FALSE(Draggable(1));
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenPlatePizzaLock"), 0);
  EXPECT_EQ(wallet->currentCoin, 30) << "the room's own reward of 20";
}

TEST_F(DishUnlockTest, CookIsRefusedSoftlyUntilTheKitchenExistsThenHandsOverTheDish) {
  Build(0);
  Open();
  TapLock(2);
  // Drops the sounds made by opening the pop-up, leaving only the refusal to count.
  audio->ClearLog();
  Press(cook);
  EXPECT_EQ(audio->CountPlayed("not_yet"), 1);
  EXPECT_TRUE(exits.empty());
  EXPECT_TRUE(popUp->activeSelf()) << "the child may still buy or close";
  EXPECT_TRUE(cook->GetComponent<Button>()->interactable);
  // A refused press must leave no hand-over behind, or the next finished game could open this
  // dish.
  EXPECT_TRUE(GameManager::dishName.empty());

  kitchenInstalled = true;
  Press(cook);
  Press(cook);  // a second press while leaving is ignored
  // One exit from two presses, because the first accepted press turns the buttons off.
  ASSERT_EQ(exits, std::vector<int>{14});
  EXPECT_EQ(GameManager::buttonIndex, 2);
  EXPECT_EQ(GameManager::dishName, "CanteenDonut");
  EXPECT_EQ(GameManager::currentSceneToReturnTo, kRoom);
  EXPECT_EQ(GameManager::sceneToReturnTo, 6);
  for (GameObject* b : {buy, cook, close}) EXPECT_FALSE(b->GetComponent<Button>()->interactable);
  const auto pressed = Sent("MinigameButtonPressed");
  // Of three presses, the refused one and the accepted one are reported; the one made while
  // leaving is not.
  EXPECT_EQ(pressed.size(), 2u) << "the refused press is counted as a press too";
  EXPECT_EQ(pressed.back(), std::string(kRoom) + " CanteenDonut minigame button pressed");
}

TEST_F(DishUnlockTest, BuyingTheLastDishShowsTheDishGameButtonAndOneCoinShortBuysNothing) {
  Build(29);
  // Set before the room opens, when the script reads which dishes are already bought, so that only
  // the third is left to buy.
  PlayerPrefs::SetInt("CanteenPlateBurgerLock", 1);
  PlayerPrefs::SetInt("CanteenPlatePizzaLock", 1);
  Open();
  EXPECT_TRUE(Draggable(0));
  EXPECT_FALSE(locks[0]->activeSelf());
  TapLock(2);
  Press(buy);
  EXPECT_TRUE(shortOfCoins->activeSelf());
  EXPECT_EQ(wallet->currentCoin, 29);
  // The OK button: child 1 of the root is the panel, whose child 0 is the picture.
  Press(shortOfCoins->GetChild(1)->GetChild(1));
  EXPECT_FALSE(shortOfCoins->activeSelf());
  EXPECT_TRUE(locks[2]->activeSelf());
  EXPECT_FALSE(Draggable(2));

  // 29 + 1 is exactly the price of 30, so the purchase goes through and leaves 0.
  wallet->AddCoins(1);
  TapLock(2);
  Press(buy);
  // Looks 0.2 s before and 0.2 s after the check is due: the dish itself opens without waiting for
  // it, the all-dishes button only afterwards.
  Seconds(DishUnlockingScript::kCheckDelay - 0.2f);
  EXPECT_FALSE(allDishesButton->activeSelf());
  EXPECT_TRUE(Draggable(2));
  Seconds(0.4f);
  EXPECT_TRUE(allDishesButton->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("All Unlocked"), 1);
  Seconds(2);
  EXPECT_EQ(wallet->currentCoin, 0);

  kitchenInstalled = true;
  // Called directly, because the button built here has no click target.
  dishes->NewMiniGamePopUpPressed();
  EXPECT_EQ(exits, std::vector<int>{14});
  EXPECT_TRUE(GameManager::minigameOfNewButtonPressed);
  EXPECT_TRUE(GameManager::dishName.empty()) << "the child picks the dish in the kitchen";
}
