// The dish-making game as a child plays it: a dish sent by a room's dish lock or chosen here, its
// layers tapped on in order (and nothing out of turn), the pizza's oven with its bake timer, and
// the win pop-up that takes the child back to the room with the reward to collect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "minigames/dish_making/burger_making_script.h"
#include "minigames/dish_making/dish_making_main_script.h"
#include "minigames/dish_making/donut_making_script.h"
#include "minigames/dish_making/pizza_making_script.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "play/game_manager.h"
#include "play/names.h"
#include "shell/loading_scene.h"
#include "tests/game/ball_game.h"

using namespace sp;

namespace {

constexpr const char* kScene = DishMakingMainScript::kScene;
constexpr int kCanteen = 6;  // "7. Mess Canteen Scene" in the catalogue
// The choice text, then the trays and the dish's own instruction, are over by then.
constexpr float kChoiceTextOver = 6.2f;
constexpr float kDishInstructionOver = 6.5f;

struct Dish {
  const char* name;   // the dish object's name in the canteen, as its lock sends it
  const char* plate;  // the dish's child of /plate
  // Used both as GameManager::buttonIndex and to pick the dish's controller, so it must come from
  // the script's own constants.
  int number;
};
const Dish kBurger{"CanteenPlateBurger", "Burger Plate", DishMakingMainScript::kBurger};
const Dish kPizza{"CanteenPlatePizza", "Pizza Plate", DishMakingMainScript::kPizza};
const Dish kDonut{"CanteenDonut", "Donut Plate", DishMakingMainScript::kDonut};
// GoogleTest finds this overload by argument lookup and prints the dish's name in failures instead
// of the struct's raw bytes.
void PrintTo(const Dish& d, std::ostream* os) { *os << d.name; }

class DishMaking : public ball_game::BallGame {
 protected:
  // Not owned: the audio backend holds the recorder, and this pointer only reads what it has
  // recorded.
  RecordingAudio* audio = nullptr;

  void SetUp() override {
    BallGame::SetUp();
    auto rec = std::make_unique<RecordingAudio>();
    // The pointer is taken before the move below, which leaves rec empty.
    audio = rec.get();
    AudioBackend::SetCurrent(std::move(rec));
  }
  void TearDown() override {
    BallGame::TearDown();
    // A fresh recorder replaces this test's one, so its sounds do not reach a later test. It comes
    // after the base teardown, while which sounds may still be played; audio must not be used from
    // here on.
    AudioBackend::SetCurrent(std::make_unique<RecordingAudio>());
  }

  // These read the instance each time, so they follow the scene that is open now, even after the
  // engine is rebuilt.
  static DishMakingMainScript* Hub() { return DishMakingMainScript::instance.get(); }
  static PizzaMakingScript* Pizza() { return PizzaMakingScript::instance.get(); }
  static BurgerMakingScript* Burger() { return BurgerMakingScript::instance.get(); }
  static DonutMakingScript* Donut() { return DonutMakingScript::instance.get(); }
  // Gives the controller as a DishRecipe, the type the three dishes share, so one helper or test
  // can work through any of their layers.
  static DishRecipe* Controller(const Dish& d) { return DishMakingMainScript::DishController(d.number); }

  // As the canteen's "cook" button leaves the game state: this dish, and the canteen to return to.
  ::testing::AssertionResult CookFromTheCanteen(const Dish& d) {
    // The state has to be in place before Open, since the kitchen decides from it whether to start
    // a dish or offer the choice.
    GameManager::dishName = d.name;
    GameManager::buttonIndex = d.number;
    GameManager::currentSceneToReturnTo = "7. Mess Canteen Scene";
    GameManager::sceneToReturnTo = kCanteen;
    if (auto r = Open(kScene); !r) return r;
    // The controller is enabled only after the trays have come and the instruction has ended; a
    // tap on an ingredient before that would find no dish to add to.
    Run(kDishInstructionOver);
    if (!Controller(d)->isActiveAndEnabled()) return ::testing::AssertionFailure() << d.name << " did not begin";
    return ::testing::AssertionSuccess();
  }

  void TapWorld(Vec3 w) {
    // Press and release each get a frame of their own, so the game sees the finger down in one
    // frame and up in the next. Without the first frame the press would be over before the game
    // looked.
    InputFeed::PointerDown(Screen(w.xy()));
    engine->Frame(kDt);
    InputFeed::PointerUp();
    engine->Frame(kDt);
  }
  void TapObject(const std::string& path) {
    GameObject* o = Find(path);
    // A failed assertion leaves only this helper, before the null object is used; the calling test
    // goes on and its own checks fail too.
    ASSERT_TRUE(o) << path;
    TapWorld(o->position());
  }

  // The tray item carrying this ingredient now (tray items take their names when a dish starts).
  static GameObject* TrayItem(const std::string& ingredient) {
    // A tray's first child is the item and its second the shine, which is why tests reach the
    // shine through the item's parent. Null when no tray carries the ingredient.
    for (auto& t : Hub()->tray)
      if (t && t->childCount() > 0 && t->GetChild(0)->name == ingredient) return t->GetChild(0);
    return nullptr;
  }
  // The structure holds the layers still to be added, in order, and each one is removed from the
  // front as it goes on. An empty list means the dish has its layers and gives an empty name.
  static std::string NextLayer(const DishRecipe* d) { return d->structure.empty() ? "" : d->structure.front()->name; }
  // The next ingredient but one: on a tray, and out of turn.
  static std::string LaterLayer(const DishRecipe* d) { return d->structure.size() < 2 ? "" : d->structure[1]->name; }

  void TapIngredient(const std::string& name) {
    GameObject* item = TrayItem(name);
    ASSERT_TRUE(item) << "no tray carries " << name;
    TapWorld(item->position());
    Run(0.3f);
  }
  void AddEveryLayer(DishRecipe* d) {
    while (!d->structure.empty()) {
      // The size is kept so that each round must shrink the list by one. A tap that adds nothing
      // fails the assertion and leaves the helper, so the loop cannot run for ever on a layer that
      // will not go on.
      const size_t left = d->structure.size();
      TapIngredient(NextLayer(d));
      ASSERT_EQ(d->structure.size(), left - 1) << "the right ingredient adds its layer";
    }
  }
  bool LayerShown(const Dish& d, const std::string& layer) const {
    return Shown(std::string("/plate/") + d.plate + "/Layers/" + layer);
  }
  int Played(const std::string& clip) const { return audio->CountPlayed(clip); }

  void ChooseCreamAndConfirm(int cream) {
    // Creams are counted from 0, and at() throws on a number past the last instead of reading
    // beyond the list.
    TapWorld(Donut()->creams.at(static_cast<size_t>(cream))->position());
    Tap("/Canvas/SelectButton");
    Run(0.2f);
  }

  // Layers on, oven in: the closed door is the one thing to tap.
  void PizzaToTheOven() {
    AddEveryLayer(Pizza());
    // After the last layer the trays leave and the oven comes in; the step is checked only once
    // that movement has had its second.
    Run(1);
    ASSERT_EQ(Pizza()->step(), PizzaMakingScript::Step::OpenDoor);
  }
  void DragPlate(Vec3 to, bool release) {
    // The start is read once and each move is measured from it, not from the plate, which follows
    // the finger. So the path has ten even parts: at i = 5 the finger is halfway, at i = 10 it is
    // at the target.
    Vec3 from = Find("/plate")->position();
    InputFeed::PointerDown(Screen(from.xy()));
    engine->Frame(kDt);
    for (int i = 1; i <= 10; ++i) {
      InputFeed::PointerMove(Screen(Lerp(from, to, i / 10.0f).xy()));
      engine->Frame(kDt);
    }
    // Without the release the finger stays down, so a test can look at the game in the middle of a
    // drag. The test must then lift it itself before the next gesture.
    if (release) {
      InputFeed::PointerUp();
      engine->Frame(kDt);
    }
  }
  void PizzaIntoTheOvenAndOn() {
    // The order matters, as each step answers only after the one before: layers, open door, plate
    // in, door shut, switch. The second's wait after the drag lets the oven take the plate before
    // the door is tapped.
    PizzaToTheOven();
    TapObject("/Oven/Door Closed");
    DragPlate(Find("/Oven/Inside")->position(), true);
    Run(1);
    // The open door is tapped 3.48 below its object's position, not at the position itself as
    // TapObject would do.
    TapWorld(Find("/Oven/Door Open")->position() + Vec3(0, -3.48f, 0));
    TapObject("/Oven/Switch");
  }
};

// ---- each dish refuses what is out of turn, kindly

class DishOutOfTurn : public DishMaking, public ::testing::WithParamInterface<Dish> {};

TEST_P(DishOutOfTurn, AnIngredientOutOfTurnAddsNothingAndMakesNoSoundTheNextOneAddsItsLayer) {
  const Dish& d = GetParam();
  ASSERT_TRUE(CookFromTheCanteen(d));
  DishRecipe* dish = Controller(d);
  // The donut refuses toppings until a cream is confirmed, so it needs this extra stage before its
  // first ingredient can be in turn. The burger and the pizza take layers straight away.
  if (d.number == DishMakingMainScript::kDonut) {
    Run(DonutMakingScript::kInstructionHold + 1.2f);
    ChooseCreamAndConfirm(1);
  }
  const std::string next = NextLayer(dish), later = LaterLayer(dish);
  GameObject* hint = dish->indicator();
  // The shine is kept as a pointer, so the test can later tell that the same one is still lit
  // after a wrong tap, and that it went out after the right one.
  ASSERT_TRUE(hint && hint->activeSelf()) << "the next ingredient shines";
  ASSERT_EQ(hint, TrayItem(next)->parent()->GetChild(1));
  const size_t left = dish->structure.size();
  // Taps made so far, such as the choice of a cream, may have sounded already. The counts are
  // therefore taken here and only the difference is checked.
  const int clicks = Played("click"), plops = Played("layer_plop");

  TapIngredient(later);
  EXPECT_EQ(dish->structure.size(), left);
  EXPECT_FALSE(LayerShown(d, later));
  EXPECT_EQ(Played("click"), clicks) << "no sound for a wrong ingredient";
  EXPECT_EQ(Played("layer_plop"), plops);
  EXPECT_EQ(dish->indicator(), hint) << "the same ingredient still shines";
  EXPECT_TRUE(hint->activeSelf());

  TapIngredient(next);
  EXPECT_TRUE(LayerShown(d, next));
  EXPECT_EQ(dish->structure.size(), left - 1);
  EXPECT_EQ(Played("click"), clicks + 1);
  EXPECT_EQ(Played("layer_plop"), plops + 1);
  EXPECT_FALSE(hint->activeSelf());
  // What was the layer after next has now become the next one, so its tray must carry the shine.
  EXPECT_EQ(dish->indicator(), TrayItem(later)->parent()->GetChild(1)) << "the shine moves on";
}

// Test names may not hold spaces, so "Burger Plate" is cut at the first one and gives "Burger".
INSTANTIATE_TEST_SUITE_P(Dishes, DishOutOfTurn, ::testing::Values(kBurger, kPizza, kDonut), [](const auto& info) {
  const std::string plate = info.param.plate;
  return plate.substr(0, plate.find(' '));
});

TEST_F(DishMaking, UnderOneFingerTheIngredientThatIsNextCountsWhereverItLiesInTheList) {
  ASSERT_TRUE(CookFromTheCanteen(kPizza));
  // With the dough on, the sauce is next, and the dough's item stays on its tray as something that
  // can still be tapped but no longer counts.
  TapIngredient("pizza_dough");
  // The dough's tray, first in the list, lies over the sauce's: the finger hits both.
  GameObject* dough = TrayItem("pizza_dough");
  GameObject* sauce = TrayItem("pizza_sauce");
  // The whole tray is moved, so its item comes along and both items lie under the same point.
  dough->parent()->SetPosition(sauce->parent()->position());
  TapWorld(sauce->position());
  EXPECT_TRUE(LayerShown(kPizza, "pizza_sauce"));
  EXPECT_EQ(NextLayer(Pizza()), "pizza_cheese");
  // One plop for the dough before and one for the sauce; a tap that also counted for the dough
  // would show here.
  EXPECT_EQ(Played("layer_plop"), 2) << "one layer for the one tap";
}

TEST_F(DishMaking, TheTopBunClosesTheBurgerOnlyOnceEveryLayerIsOn) {
  ASSERT_TRUE(CookFromTheCanteen(kBurger));
  TapObject("/plate/Burger Plate/Top Bun");
  EXPECT_TRUE(Shown("/plate/Burger Plate/Top Bun")) << "too early";
  EXPECT_FALSE(Shown("/plate/Burger Plate/Top Bun On Plate"));
  AddEveryLayer(Burger());
  // The layers alone do not finish a burger: the completion flag waits for the tap on the top bun.
  EXPECT_FALSE(GameManager::miniGameComplete);
  EXPECT_TRUE(Find("/plate/Burger Plate/Top Bun")->GetComponent<Animator>()->enabled()) << "it wiggles now";
  TapObject("/plate/Burger Plate/Top Bun");
  EXPECT_FALSE(Shown("/plate/Burger Plate/Top Bun"));
  EXPECT_TRUE(Shown("/plate/Burger Plate/Top Bun On Plate"));
  EXPECT_TRUE(GameManager::miniGameComplete);
  EXPECT_EQ(Played("dish_ready"), 1);
}

TEST_F(DishMaking, TheDonutTakesNoToppingUntilItsCreamIsChosenAndConfirmed) {
  ASSERT_TRUE(CookFromTheCanteen(kDonut));
  const std::string first = NextLayer(Donut());
  // The donut's own instruction has to end before creams answer, so what is ignored below is
  // ignored for being out of turn and not for being early.
  Run(DonutMakingScript::kInstructionHold + 1.2f);
  GameObject* cream = Find("/plate/Donut Plate/Cream On Donut");
  // Reads the sprite at each call, so the checks below compare the picture shown at that moment.
  auto creamPicture = [&] { return cream->GetComponent<SpriteRenderer>()->sprite; };

  TapIngredient(first);
  EXPECT_FALSE(LayerShown(kDonut, first)) << "a topping before the cream is ignored";
  EXPECT_FALSE(Shown("/Canvas/SelectButton"));

  TapWorld(Donut()->creams[0]->position());
  EXPECT_TRUE(cream->activeSelf());
  EXPECT_EQ(creamPicture(), Donut()->creamSprite[0]);
  EXPECT_TRUE(Shown("/Canvas/SelectButton"));
  const int clicks = Played("click");
  TapWorld(Donut()->creams[0]->position());
  EXPECT_EQ(Played("click"), clicks) << "the cream already on makes no sound";
  // Until the button confirms it, the choice stays open, and a tap on another cream simply swaps
  // the picture.
  TapWorld(Donut()->creams[2]->position());
  EXPECT_EQ(creamPicture(), Donut()->creamSprite[2]) << "another cream replaces it";
  TapIngredient(first);
  EXPECT_FALSE(LayerShown(kDonut, first)) << "still choosing";

  Tap("/Canvas/SelectButton");
  EXPECT_FALSE(Shown("/Canvas/SelectButton"));
  TapWorld(Donut()->creams[3]->position());
  EXPECT_EQ(creamPicture(), Donut()->creamSprite[2]) << "the confirmed cream stays";
  // The index of the confirmed cream, counted from 0. The later tap on cream 3 must change neither
  // the picture nor this number.
  EXPECT_EQ(Donut()->chosenCream(), 2);
  AddEveryLayer(Donut());
  // Unlike the burger, the donut is complete with its last topping and needs no closing tap.
  EXPECT_TRUE(GameManager::miniGameComplete);
}

TEST_F(DishMaking, TheOvenDoorPlateAndSwitchAnswerOnlyInTurn) {
  ASSERT_TRUE(CookFromTheCanteen(kPizza));
  using Step = PizzaMakingScript::Step;
  PizzaToTheOven();
  // Kept for the whole test: each refused or broken-off drag must bring the plate back to exactly
  // this place.
  const Vec3 plateAt = Find("/plate")->position();
  EXPECT_FLOAT_EQ(plateAt.x, PizzaMakingScript::kPlateX);
  EXPECT_FLOAT_EQ(Find("/Oven")->position().x, PizzaMakingScript::kOvenX);
  // Trays leave on both sides, so the distance is checked without its sign.
  for (auto& t : Hub()->tray) EXPECT_FLOAT_EQ(std::abs(t->position().x), DishMakingMainScript::kTrayOutX);

  TapObject("/Oven/Switch");
  DragPlate(Find("/Oven/Inside")->position(), true);
  EXPECT_EQ(Pizza()->step(), Step::OpenDoor) << "neither the switch nor the plate answers with the door shut";
  EXPECT_FALSE(Shown("/Oven/Clock"));
  EXPECT_EQ(Find("/plate")->position(), plateAt);

  TapObject("/Oven/Door Closed");
  ASSERT_EQ(Pizza()->step(), Step::DragPlate);
  EXPECT_EQ(Played("oven_door_open"), 1);
  TapWorld(Find("/Oven/Door Open")->position() + Vec3(0, -3.48f, 0));
  TapObject("/Oven/Switch");
  EXPECT_EQ(Pizza()->step(), Step::DragPlate) << "no closing the door on an empty oven";

  // Let go short of the oven: the plate goes back where it was, wiggling, off the drag layer.
  DragPlate(plateAt + Vec3(3, 1, 0), false);
  EXPECT_EQ(Pizza()->step(), Step::Dragging);
  EXPECT_TRUE(Shown("/Oven/Drop Hint"));
  // The argument true includes inactive children, so hidden layers must change their sorting layer
  // too. One left behind would be drawn at the wrong depth once shown.
  for (auto* r : Find("/plate")->GetComponentsInChildren<SpriteRenderer>(true))
    ASSERT_EQ(r->sortingLayerName, GameLayers::kDrag);
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_EQ(Find("/plate")->position(), plateAt);
  EXPECT_EQ(Pizza()->step(), Step::DragPlate);
  EXPECT_FALSE(Shown("/Oven/Drop Hint"));
  EXPECT_TRUE(Find("/plate")->GetComponent<Animator>()->enabled());
  for (auto* r : Find("/plate")->GetComponentsInChildren<SpriteRenderer>(true))
    ASSERT_EQ(r->sortingLayerName, GameLayers::kDefault);
  // This drag starts above the plate and passes to the side with the finger down. Only a press
  // that begins on the plate may pick it up.
  InputFeed::PointerDown(Screen({0, 6}));
  engine->Frame(kDt);
  InputFeed::PointerMove(Screen({2, 6}));
  engine->Frame(kDt);
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_EQ(Find("/plate")->position(), plateAt) << "a finger away from the plate moves nothing";

  // Over the oven the plate is taken while the finger is still down.
  DragPlate(Find("/Oven/Inside")->position(), false);
  // The finger is still down here, so what moves the step on is the plate's arrival over the oven
  // and not the release.
  Run(0.7f);
  EXPECT_EQ(Pizza()->step(), Step::CloseDoor);
  EXPECT_FALSE(Shown("/plate"));
  EXPECT_TRUE(Shown("/Oven/Inside/Raw Pizza"));
  // The release belongs to a drag that has already ended. It must not be read as letting go of the
  // plate, which would send the game back to DragPlate.
  InputFeed::PointerUp();
  engine->Frame(kDt);
  EXPECT_EQ(Pizza()->step(), Step::CloseDoor) << "letting go afterwards changes nothing";

  TapObject("/Oven/Switch");
  EXPECT_FALSE(Shown("/Oven/Clock")) << "no baking with the door open";
  TapWorld(Find("/Oven/Door Open")->position() + Vec3(0, -3.48f, 0));
  EXPECT_EQ(Pizza()->step(), Step::PressSwitch);
  TapObject("/Oven/Door Closed");
  EXPECT_EQ(Pizza()->step(), Step::PressSwitch) << "the door stays shut once the pizza is in";
  TapObject("/Oven/Switch");
  EXPECT_EQ(Pizza()->step(), Step::Baking);
  TapObject("/Oven/Door Closed");
  EXPECT_EQ(Pizza()->step(), Step::Baking) << "no peeking while it bakes";
}

// ---- the bake countdown

TEST_F(DishMaking, TheBakeCountsFifteenStepsDownThenDingsAndTheOpenedDoorFinishesThePizza) {
  ASSERT_TRUE(CookFromTheCanteen(kPizza));
  // Read from the script, so the test keeps pace with the scene's own setting, however long one
  // step of the countdown takes.
  const float step = Pizza()->timerSpeed;
  PizzaIntoTheOvenAndOn();
  ASSERT_EQ(Pizza()->step(), PizzaMakingScript::Step::Baking);
  EXPECT_TRUE(audio->played().back().loop) << "the oven hums in a loop";
  // The first reading is taken before any step, so fifteen steps give sixteen texts, from "0:15"
  // to "0:00".
  std::vector<std::string> seen{Pizza()->TimerText()};
  for (int i = 0; i < 15; ++i) {
    Run(step);
    seen.push_back(Pizza()->TimerText());
  }
  const std::vector<std::string> expected{"0:15", "0:14", "0:13", "0:12", "0:11", "0:10", "0:09", "0:08",
                                          "0:07", "0:06", "0:05", "0:04", "0:03", "0:02", "0:01", "0:00"};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Played("oven_ding"), 1);
  EXPECT_EQ(Find("/Oven/Switch")->GetComponent<SpriteRenderer>()->sprite, Pizza()->lights[1]);
  // The change from raw to baked is a fade: both pictures are still in the scene and only their
  // alpha tells which is seen. Inactive children are checked as well.
  for (auto* r : Find("/Oven/Inside/Raw Pizza")->GetComponentsInChildren<SpriteRenderer>(true))
    EXPECT_FLOAT_EQ(r->color.a, 0);
  for (auto* r : Find("/Oven/Inside/Baked Pizza")->GetComponentsInChildren<SpriteRenderer>(true))
    EXPECT_FLOAT_EQ(r->color.a, 1);
  // Tapped right after the ding, before the oven has reached the Baked step, so the door must not
  // finish the dish yet. The same tap works after the pause of 1.1 seconds.
  TapObject("/Oven/Door Closed");
  EXPECT_FALSE(GameManager::miniGameComplete) << "the oven takes a moment to let go";
  Run(1.1f);
  EXPECT_FALSE(Shown("/Oven/Clock"));
  EXPECT_EQ(Pizza()->step(), PizzaMakingScript::Step::Baked);
  // Three more steps would bring further dings or a changed clock if the countdown were still
  // running.
  Run(3 * step);
  EXPECT_EQ(Played("oven_ding"), 1) << "the countdown stopped";
  TapObject("/Oven/Door Closed");
  EXPECT_EQ(Pizza()->step(), PizzaMakingScript::Step::Done);
  EXPECT_TRUE(GameManager::miniGameComplete);
}

// ---- a whole dish, from the canteen's lock or the drop-down menu, and back

class DishCooked : public DishMaking, public ::testing::WithParamInterface<ball_game::WinCase> {};

TEST_P(DishCooked, APizzaBakedAndCollectedLeadsBackWithTheCompletionFlagsOnce) {
  const ball_game::WinCase& c = GetParam();
  // From the menu no dish is named, so the pizza is chosen by a tap after the choice text. From
  // the canteen the name starts it at once. The two ways meet again at the oven.
  if (c.fromMenu) {
    GameManager::cameFromDropDownMenu = true;
    GameManager::sceneToReturnTo = kCanteen;
    ASSERT_TRUE(Open(kScene));
    Run(kChoiceTextOver);
    TapObject("/Dish Choices/CanteenPlatePizza");
    Run(kDishInstructionOver);
  } else {
    ASSERT_TRUE(CookFromTheCanteen(kPizza));
  }
  PizzaIntoTheOvenAndOn();
  // Fifteen steps of the countdown and then the pause before the door answers; the 1.2 seconds
  // cover the moment the oven needs after its ding.
  Run(15 * Pizza()->timerSpeed + 1.2f);
  TapObject("/Oven/Door Closed");
  EXPECT_FALSE(Shown("/Canvas/BackButton"));
  EXPECT_EQ(Played("dish_ready"), 1);
  // The win pop-up comes only after the cheer, so its buttons are used after this wait.
  Run(4.6f);
  LeaveThroughTheWinPopUp(c, kCanteen);
  EXPECT_EQ(GameManager::dishName, c.fromMenu ? "" : kPizza.name) << "the canteen still knows its dish";
}

INSTANTIATE_TEST_SUITE_P(Ways, DishCooked, ball_game::kWinCases, ball_game::WinCaseName);

TEST_F(DishMaking, TheCatalogueOpensTheKitchenThroughTheLoadingScreenWithTheDishTheLockSent) {
  GameManager::dishName = kBurger.name;
  GameManager::sceneToReturnTo = kCanteen;
  Engine();
  const auto& catalogue = LoadingScene::kSceneCatalogue;
  // The index is searched by name, so the test holds if the catalogue's order changes. A missing
  // name would give the catalogue's size, one past its last entry.
  const int index = static_cast<int>(std::find(catalogue.begin(), catalogue.end(), kScene) - catalogue.begin());
  ASSERT_TRUE(LoadingScene::CanOpen(index, "the canteen's cook button"));
  ASSERT_TRUE(LoadingScene::LoadScene(index));
  // LoadScene only asks for the change; it is applied here, and the loading screen then needs
  // frames of its own before the kitchen is the active scene.
  engine->ApplySceneChange();
  ASSERT_TRUE(WaitUntil([] { return SceneManager::activeSceneName() == kScene; }));
  Run(1.2f + kDishInstructionOver);
  EXPECT_TRUE(Shown("/Dish Choices/CanteenPlateBurger"));
  EXPECT_FALSE(Shown("/Dish Choices/CanteenPlatePizza")) << "no choice is offered";
  EXPECT_TRUE(Burger()->isActiveAndEnabled());
  // The trays must have been dressed for the burger: the item has both the ingredient's name and
  // its picture.
  EXPECT_EQ(TrayItem("burger_patty")->GetComponent<SpriteRenderer>()->sprite->name, "dish/burger_patty");
}

// The whole round from the canteen: its pizza's lock, "cook", the pizza made and collected, and the
// canteen again with the pizza open for free and the dish reward paid once.
TEST_F(DishMaking, APizzaCookedFromTheCanteensLockComesBackOpenWithTheRewardPaidOnce) {
  PlayerPrefs::SetInt("StarterCoinGiven", 1);
  // A known total to measure from: a total of 40 at the end, for example, would count as 15 paid.
  PlayerPrefs::SetInt("CurrentCoinAmount", 25);
  ASSERT_TRUE(Open("7. Mess Canteen Scene"));
  GameObject* lock = Find("/Room/CanteenPlatePizzaLock");
  if (!lock) GTEST_SKIP() << "this canteen has no dish locks yet";
  // The camera moves sideways to the lock so that the lock is in view; a tap goes through a point
  // on the screen and could not reach it otherwise.
  Camera::main()->gameObject()->SetPosition({lock->position().x, 0, -10});
  engine->Frame(kDt);
  TapWorld(lock->position());
  Run(1);
  ASSERT_TRUE(Shown("/DishPopUp"));
  Tap("/DishPopUp/Panel/CookButton");
  ASSERT_TRUE(WaitUntil([] { return SceneManager::activeSceneName() == kScene; }));
  Run(1.2f + kDishInstructionOver);
  ASSERT_TRUE(Pizza()->isActiveAndEnabled()) << "the lock sent the pizza";
  PizzaIntoTheOvenAndOn();
  Run(15 * Pizza()->timerSpeed + 1.2f);
  TapObject("/Oven/Door Closed");
  Run(4.6f);
  Tap("/Canvas/WinPopUp/Panel/Collect");
  ASSERT_TRUE(WaitUntil([] { return SceneManager::activeSceneName() == "7. Mess Canteen Scene"; }));
  Run(5);
  EXPECT_EQ(PlayerPrefs::GetInt("CanteenPlatePizzaLock"), 1);
  EXPECT_FALSE(Shown("/Room/CanteenPlatePizzaLock"));
  EXPECT_TRUE(Shown("/Room/CanteenPlateBurgerLock")) << "only the cooked dish opens";
  const int paid = PlayerPrefs::GetInt("CurrentCoinAmount") - 25;
  EXPECT_GT(paid, 0) << "the reward is paid";
  // The canteen runs on for five more seconds, so a reward that was paid again in a later frame
  // would change the total. The cleared completion flag below shows that the win has been used up.
  Run(5);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentCoinAmount") - 25, paid) << "and only once";
  EXPECT_FALSE(GameManager::miniGameComplete);
}

TEST_F(DishMaking, FromTheMenuTheChoiceWaitsForItsTextAndTakesOnlyTheFirstDish) {
  GameManager::cameFromDropDownMenu = true;
  ASSERT_TRUE(Open(kScene));
  // The choice text is still running, so this tap must be dropped and not remembered for later.
  TapObject("/Dish Choices/CanteenDonut");
  EXPECT_FALSE(Hub()->choosing()) << "too early to choose";
  EXPECT_TRUE(Shown("/Dish Choices/CanteenPlatePizza"));
  Run(kChoiceTextOver);
  ASSERT_TRUE(Hub()->choosing());
  EXPECT_TRUE(Shown("/Dish Choices/CanteenDonut/Hint"));
  TapObject("/Dish Choices/CanteenDonut");
  // Comes after the donut has been taken. The index must stay with the donut, or two dishes would
  // be started on one plate.
  TapObject("/Dish Choices/CanteenPlateBurger");
  EXPECT_EQ(Hub()->index(), DishMakingMainScript::kDonut);
  EXPECT_FALSE(Shown("/Dish Choices/CanteenPlateBurger")) << "the other dishes go";
  EXPECT_TRUE(Shown("/plate/Donut Plate"));
  EXPECT_FALSE(Shown("/plate/Burger Plate"));
  // The donut's tray items have a scale of their own, applied when the dish is chosen.
  for (auto& t : Hub()->tray) EXPECT_FLOAT_EQ(t->GetChild(0)->localScale().x, DishMakingMainScript::kDonutItemScale);
  Run(kDishInstructionOver);
  EXPECT_TRUE(Donut()->isActiveAndEnabled());
  EXPECT_FALSE(Burger()->isActiveAndEnabled());
}

TEST_F(DishMaking, ADishTheKitchenDoesNotKnowIsOfferedAsAChoiceInsteadOfAnEmptyKitchen) {
  // An empty name stands for no dish sent, the other for a name that matches none of the three.
  // Both must lead to the choice.
  for (const char* name : {"", "CanteenSoupBowl"}) {
    SCOPED_TRACE(name);
    // Each name needs a kitchen opened afresh. The defaults are restored before the name is set,
    // since the reset would wipe it.
    engine.reset();
    GameManager::ResetDefaults();
    GameManager::dishName = name;
    ASSERT_TRUE(Open(kScene));
    Run(kChoiceTextOver);
    EXPECT_TRUE(Hub()->choosing());
    for (auto& choice : Hub()->dishSelecting) EXPECT_TRUE(choice->activeSelf());
  }
}

TEST_F(DishMaking, TheBackButtonDuringTheBakeStopsTheOvenAndLeavesForTheRoom) {
  ASSERT_TRUE(CookFromTheCanteen(kPizza));
  PizzaIntoTheOvenAndOn();
  Run(2);
  // The clock is read just before leaving. If the countdown outlived the controller, the text
  // would differ a second later.
  const std::string clock = Pizza()->TimerText();
  Tap("/Canvas/BackButton");
  EXPECT_FALSE(Pizza()->isActiveAndEnabled());
  Run(1);
  EXPECT_EQ(Pizza()->TimerText(), clock) << "the countdown ended with the way out";
  Run(2.5f);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(LoadingScene::SceneNumber, kCanteen);
  EXPECT_FALSE(GameManager::miniGameComplete);
}

TEST_F(DishMaking, FinishingWithoutACompletionFlagLeavesAtOnceWithoutACheer) {
  ASSERT_TRUE(CookFromTheCanteen(kBurger));
  // Called with the burger begun but not complete, so the way out must skip the cheer and its
  // sound and go straight to the loading screen.
  Hub()->GoBackToPreviousScene();
  Run(5);
  EXPECT_EQ(SceneManager::activeSceneName(), "LoadingScene");
  EXPECT_EQ(Played("dish_ready"), 0);
}

// ---- a broken kitchen is refused when it loads, naming the piece

struct BrokenCase {
  const char* name;
  const char* controller;
  const char* field;
  const char* value;   // JSON
  const char* reason;  // part of the message naming what is wrong
};

void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.controller << "." << c.field; }

class DishBrokenScene : public DishMaking, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(DishBrokenScene, IsRefusedWithTheFileObjectFieldAndWhatIsMissing) {
  const BrokenCase& c = GetParam();
  // Loads the scene with this one field replaced by the parsed value and gives back the errors, so
  // the scene file itself can stay as it is.
  const auto errors = LoadEdited(kScene, c.controller, c.field, nlohmann::json::parse(c.value));
  // One matching error is enough, so others may stand beside it. It must begin with the file and
  // object, which find(...) == 0 checks, and hold the reason anywhere after that.
  bool named = false;
  for (auto& e : errors)
    named |= e.find(std::string(kScene) + ".json: /Main Camera: ") == 0 && e.find(c.reason) != std::string::npos;
  EXPECT_TRUE(named) << (errors.empty() ? "no error" : errors[0]);
}

// Each case spoils one field. The first keeps eight pictures by listing the basil twice, so only
// the missing sauce can be the reason and not the count. The switch needs a second picture because
// lights[1] is shown when the bake is done. Three cream pictures for four creams would leave the
// last cream with nothing to show.
INSTANTIATE_TEST_SUITE_P(
    Pieces, DishBrokenScene,
    ::testing::Values(
        // The sauce's picture gone from the trays: the pizza could never get its sauce.
        BrokenCase{"PizzaSauceNotOnATray", "DishMakingMainScript", "pizzaSprites",
                   R"(["dish/pizza_dough", "dish/pizza_cheese", "dish/pizza_salami", "dish/pizza_mushroom",
                       "dish/pizza_pepper", "dish/pizza_olive", "dish/pizza_basil", "dish/pizza_basil"])",
                   "DishMakingMainScript.pizzaSprites: no tray picture is named 'pizza_sauce'"},
        BrokenCase{"TwoDishChoices", "DishMakingMainScript", "dishSelecting",
                   R"(["/Dish Choices/CanteenPlateBurger", "/Dish Choices/CanteenPlatePizza"])",
                   "DishMakingMainScript.dishSelecting: lists 2 dish choices"},
        BrokenCase{"WinPopUpWithoutButtons", "DishMakingMainScript", "winPopUp", R"("/Canvas/Cheer")",
                   "DishMakingMainScript.winPopUp: "},
        BrokenCase{"SevenTrays", "DishMakingMainScript", "tray",
                   R"(["/Trays/Tray 1", "/Trays/Tray 2", "/Trays/Tray 3", "/Trays/Tray 4", "/Trays/Tray 5",
                       "/Trays/Tray 6", "/Trays/Tray 7"])",
                   "DishMakingMainScript.tray: lists 7 trays"},
        BrokenCase{"OvenWithoutItsInside", "PizzaMakingScript", "ovenCollider", "null",
                   "PizzaMakingScript.ovenCollider: "},
        BrokenCase{"SwitchWithoutItsDonePicture", "PizzaMakingScript", "lights", R"(["dish/oven_switch_on"])",
                   "PizzaMakingScript.lights: "},
        BrokenCase{"NoTopBun", "BurgerMakingScript", "topBun", "null", "BurgerMakingScript.topBun: "},
        BrokenCase{"ACreamWithoutItsPicture", "DonutMakingScript", "creamSprite",
                   R"(["dish/icing_chocolate", "dish/icing_strawberry", "dish/icing_vanilla"])",
                   "DonutMakingScript.creamSprite: holds 3 pictures for 4 creams"},
        BrokenCase{"DonutWithoutARecipe", "DonutMakingScript", "structure", "[]",
                   "DonutMakingScript.structure: the recipe has no layer"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
