/*
 * Runs the dish game from the choice to the win. Start either finds the requested dish by name or
 * lets the child tap a card; both ways lead to StartDish, which dresses the trays and slides them
 * in. When the last tray arrives the instruction fades, and InstructionsDone then enables that
 * dish's controller, which takes the taps from there. index_ is the dish number used for every
 * per-dish list, and it means something only once started_ is true. The finished dish comes back
 * through GoBackToPreviousScene.
 */
#include "minigames/dish_making/dish_making_main_script.h"

#include <algorithm>

#include "ads_analytics/analytics_reporter.h"
#include "minigames/dish_making/burger_making_script.h"
#include "minigames/dish_making/donut_making_script.h"
#include "minigames/dish_making/pizza_making_script.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {
void Show(const Ref<GameObject>& o, bool on) {
  if (o) o->SetActive(on);
}

// Null for a missing object or one without children. On a dish card the first child is the hint,
// on a tray it is the ingredient item.
GameObject* FirstChild(const Ref<GameObject>& o) { return o && o->childCount() > 0 ? o->GetChild(0) : nullptr; }

const char* ControllerName(int dish) {
  switch (dish) {
    case DishMakingMainScript::kBurger: return "BurgerMakingScript";
    case DishMakingMainScript::kPizza: return "PizzaMakingScript";
    default: return "DonutMakingScript";
  }
}
}  // namespace

void DishMakingMainScript::Describe(Fields& f) {
  f.Field("dishSelecting", dishSelecting);
  f.Field("burgerSprites", burgerSprites);
  f.Field("pizzaSprites", pizzaSprites);
  f.Field("donutSprites", donutSprites);
  f.Field("tray", tray);
  f.Field("textToShow", textToShow);
  f.Field("text", text);
  f.Field("plate", plate);
  f.Field("cheerText", cheerText);
  f.Field("cheerTextToShow", cheerTextToShow);
  f.Field("winPopUp", winPopUp);
  f.Field("backButton", backButton);
}

// Cuts at the last slash, so nested folders drop away too: "a/b/cheese" gives "cheese". A name
// without a slash is returned whole, and a null sprite gives an empty string.
std::string DishMakingMainScript::IngredientName(const Sprite* s) {
  if (!s) return {};
  const size_t slash = s->name.rfind('/');
  return slash == std::string::npos ? s->name : s->name.substr(slash + 1);
}

// Also null when the controller's Awake has not set its instance, so callers test the result
// before using it.
DishRecipe* DishMakingMainScript::DishController(int dish) {
  switch (dish) {
    case kBurger: return BurgerMakingScript::instance.get();
    case kPizza: return PizzaMakingScript::instance.get();
    case kDonut: return DonutMakingScript::instance.get();
    default: return nullptr;
  }
}

// Any number other than burger or pizza falls through to the donut list; SpritesField follows the
// same rule, so a list and its reported field name stay paired.
const std::vector<const Sprite*>& DishMakingMainScript::SpritesOf(int dish) const {
  return dish == kBurger ? burgerSprites : dish == kPizza ? pizzaSprites : donutSprites;
}

const char* DishMakingMainScript::SpritesField(int dish) {
  return dish == kBurger ? "burgerSprites" : dish == kPizza ? "pizzaSprites" : "donutSprites";
}

// Puts the hub back to its waiting state, then settles which dish is made. The controllers are
// disabled first so that their Update does not read taps during the choice.
void DishMakingMainScript::Start() {
  FrameStart();
  stop_ = true;
  started_ = false;
  index_ = 0;
  for (int dish = 0; dish < kDishes; ++dish)
    if (DishRecipe* d = DishController(dish)) d->SetEnabled(false);
  ShowChoiceHints(false);
  int chosen = -1;
  // Coming from the drop-down menu skips the name search, which leaves chosen at -1 and so offers
  // the choice.
  if (!GameManager::cameFromDropDownMenu) {
    for (size_t i = 0; i < dishSelecting.size(); ++i)
      if (dishSelecting[i] && dishSelecting[i]->name == GameManager::dishName) {
        // The position in dishSelecting is the dish number, so the order of the cards must match
        // kBurger, kPizza, kDonut.
        chosen = static_cast<int>(i);
        break;
      }
    // The dish-minigame button of a room where every dish is open sends no dish; a name no
    // choice carries would leave the child before an empty kitchen, so both get the choice.
    if (chosen < 0 && !GameManager::dishName.empty())
      Warn(this, "no dish choice is named '" + GameManager::dishName + "'; the child chooses");
  }
  // With chosen at -1 every card is shown; with chosen at 1 only the pizza card stays and cards 0
  // and 2 are hidden.
  for (size_t i = 0; i < dishSelecting.size(); ++i) Show(dishSelecting[i], chosen < 0 || static_cast<int>(i) == chosen);
  if (chosen >= 0) {
    StartDish(chosen);
    return;
  }
  SetLabel(text.get(), kChooseDishText);
  Ref<DishMakingMainScript> self = this;
  // stop_ stays true until this callback, so cards cannot be tapped while the prompt is up. The
  // callback holds a Ref and tests it because the hub may be gone by then.
  ShowInstruction(this, text.get(), 5, [self] {
    if (!self || self->started_) return;
    self->ShowChoiceHints(true);
    self->stop_ = false;
  });
}

// The back key is handled before the pause test, so it is still read while the game is paused;
// taps are not.
void DishMakingMainScript::Update() {
  HandleBackKey();
  if (GameManager::gamePaused) return;
  if (ReadPointer(&location_) == Pointer::Down) OnTouchBegin();
}

void DishMakingMainScript::ShowChoiceHints(bool on) {
  for (auto& choice : dishSelecting)
    if (GameObject* hint = FirstChild(choice)) hint->SetActive(on);
}

// Takes the first card in list order that lies under the pointer. Setting stop_ at once keeps a
// second tap from starting another dish.
void DishMakingMainScript::OnTouchBegin() {
  if (stop_) return;
  for (size_t i = 0; i < dishSelecting.size(); ++i) {
    if (!Hits(dishSelecting[i].get(), location_)) continue;
    stop_ = true;
    if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
    ShowChoiceHints(false);
    // The tapped card is left visible because StartDish turns it into the order ticket.
    for (auto& other : dishSelecting)
      if (other != dishSelecting[i]) Show(other, false);
    StartDish(static_cast<int>(i));
    return;
  }
}

// Common entry for a requested and a chosen dish. Each list is checked against n first, so a list
// that is too short leaves its part of the display unchanged.
void DishMakingMainScript::StartDish(int n) {
  started_ = true;
  stop_ = true;
  index_ = n;
  if (static_cast<size_t>(n) < textToShow.size()) SetLabel(text.get(), textToShow[static_cast<size_t>(n)]);
  if (static_cast<size_t>(n) < dishSelecting.size())
    if (GameObject* card = dishSelecting[static_cast<size_t>(n)].get()) {
      Tweens::Scale(card, kOrderTicketScale, GameManager::gameSpeed);
      Tweens::Move(card, {kOrderTicketX, kOrderTicketY, 0}, GameManager::gameSpeed);
    }
  // The plate has one child per dish, in dish-number order.
  if (plate && n < plate->childCount()) plate->GetChild(n)->SetActive(true);
  // Pictures and names go on before the trays start moving and well before the dish looks its
  // ingredients up by name.
  SetIngredients();
  BringTray();
}

// Pairs trays and pictures by index and stops at the shorter list.
void DishMakingMainScript::SetIngredients() {
  const auto& sprites = SpritesOf(index_);
  for (size_t i = 0; i < tray.size() && i < sprites.size(); ++i) {
    GameObject* item = FirstChild(tray[i]);
    if (!item) continue;
    if (auto* r = item->GetComponent<SpriteRenderer>()) r->sprite = sprites[i];
    // This name is what TapRecipe and ShowNextHint compare with the layer's name; without it no
    // tap would match the recipe.
    item->name = IngredientName(sprites[i]);
    // Burger and pizza items keep the scale they already have.
    if (index_ == kDonut) item->SetLocalScale(Vec3(kDonutItemScale, kDonutItemScale, kDonutItemScale));
  }
}

// Slides the first half of the list to the left side and the rest to the right: with 8 trays, 0 to
// 3 go to x -12 and 4 to 7 to x 12. Height is kept and z becomes 0.
void DishMakingMainScript::BringTray() {
  // With no tray there is no tween to wait for, so the text fades at once and the game still goes
  // on.
  if (tray.empty()) {
    FadeOutText();
    return;
  }
  Ref<DishMakingMainScript> self = this;
  for (size_t i = 0; i < tray.size(); ++i) {
    GameObject* t = tray[i].get();
    if (!t) continue;
    const float x = i < tray.size() / 2 ? -kTrayInX : kTrayInX;
    Tween move = Tweens::Move(t, {x, t->position().y, 0}, GameManager::gameSpeed);
    // All the trays move for the same time, so the end of the last one's tween stands for the
    // whole set.
    if (i + 1 == tray.size())
      move.OnComplete([self] {
        if (self) self->FadeOutText();
      });
  }
}

// The started_ test matters because index_ is 0 before a choice; without it, an instruction ending
// early would start the burger.
void DishMakingMainScript::InstructionsDone() {
  if (started_) InitialzeDish();
}

void DishMakingMainScript::InitialzeDish() {
  DishRecipe* dish = DishController(index_);
  if (!dish) return;
  // The controller was disabled in Start, and its Update has to run for it to receive taps.
  dish->SetEnabled(true);
  dish->InitializeGame();
}

// Mirrors BringTray's left and right halves but with the outer x. Nothing is called when the trays
// have gone, so the caller does not wait for them.
void DishMakingMainScript::ExitTray() {
  for (size_t i = 0; i < tray.size(); ++i) {
    GameObject* t = tray[i].get();
    if (!t) continue;
    const float x = i < tray.size() / 2 ? -kTrayOutX : kTrayOutX;
    Tweens::Move(t, {x, t->position().y, 0}, GameManager::gameSpeed);
  }
}

// Expects the completion flags to be raised already, as DishRecipe::OnGameComplete does. If
// neither is set, nothing was won and the scene is simply left without a cheer.
void DishMakingMainScript::GoBackToPreviousScene() {
  ShowBackButton(false);
  if (!GameManager::miniGameComplete && !GameManager::miniGameCompleteFromDropDownMenu) {
    GoBack();
    return;
  }
  Vibrate();
  AnalyticsReporter::EventReport(analyticsScenes::MiniGame, analyticsGameEvents::LevelCompleted,
                                 LoadingScene::ActiveSceneName() + " Completed");
  RunCheerSequence();
}

// Halts the dish on the way out. The controller is touched only after a dish has started, since
// index_ would otherwise point at the burger. Stopping its coroutines ends a running bake
// countdown, and StopLoop ends the oven sound that PizzaMakingScript starts as a loop.
void DishMakingMainScript::StopPlay() {
  ShowBackButton(false);
  stop_ = true;
  // Whatever the dish was waiting for (the bake, a drag) ends with the way out.
  if (DishRecipe* dish = DishController(index_); dish && started_) {
    dish->StopAllCoroutines();
    dish->SetEnabled(false);
  }
  if (SoundManager::instance) SoundManager::instance->StopLoop();
}

// Reports scene set-up problems and changes nothing. Besides the hub's own fields it checks that
// every dish's recipe can be completed from the pictures laid on the trays.
void DishMakingMainScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckPopUp(problems, "winPopUp", winPopUp.get(), 2);
  if (!backButton || !backButton->GetComponent<Button>())
    problems.push_back({"backButton", "missing or without a button"});
  if (!text || !text->GetComponentInChildren<Text>(true))
    problems.push_back({"text", "missing or without a text label for the instructions"});
  if (dishSelecting.size() != kDishes)
    problems.push_back({"dishSelecting", "lists " + std::to_string(dishSelecting.size()) +
                                             " dish choices; the burger, the pizza and the donut need 3"});
  for (size_t i = 0; i < dishSelecting.size(); ++i) {
    const GameObject* c = dishSelecting[i].get();
    if (!c || !c->GetComponent<Collider2D>() || c->childCount() == 0)
      problems.push_back({"dishSelecting", "choice " + std::to_string(i) +
                                               " is none, has no 2D collider or no hint as its first child"});
  }
  if (textToShow.size() != kDishes)
    problems.push_back({"textToShow", "holds " + std::to_string(textToShow.size()) + " instructions; 3 dishes need 3"});
  if (!plate || plate->childCount() < kDishes)
    problems.push_back({"plate", "missing or without one child for each of the 3 dishes"});
  if (tray.size() != kTrays)
    problems.push_back({"tray", "lists " + std::to_string(tray.size()) + " trays; the kitchen has 8"});
  for (size_t i = 0; i < tray.size(); ++i) {
    const GameObject* t = tray[i].get();
    const GameObject* item = t && t->childCount() > 0 ? t->GetChild(0) : nullptr;
    // The child order is fixed: SetIngredients dresses child 0, and DishRecipe::HintOf takes child
    // 1 as the hint.
    if (!item || !item->GetComponent<SpriteRenderer>() || !item->GetComponent<Collider2D>() || t->childCount() < 2)
      problems.push_back({"tray", "tray " + std::to_string(i) +
                                      " needs an item with a sprite and a 2D collider, then its hint, as children"});
  }
  const Scene* scene = gameObject()->scene();
  for (int dish = 0; dish < kDishes; ++dish) {
    const auto& sprites = SpritesOf(dish);
    const char* field = SpritesField(dish);
    if (sprites.size() != tray.size())
      problems.push_back({field, "holds " + std::to_string(sprites.size()) + " pictures for " +
                                     std::to_string(tray.size()) + " trays"});
    for (size_t i = 0; i < sprites.size(); ++i)
      if (!sprites[i]) problems.push_back({field, "picture " + std::to_string(i) + " is none"});
    const DishRecipe* controller = nullptr;
    // Searches the scene instead of using DishController, so the check does not depend on Awake
    // having set the instances. Without a scene, each dish is reported as having no controller.
    if (scene) {
      if (dish == kBurger) controller = scene->FindFirst<BurgerMakingScript>(true);
      else if (dish == kPizza) controller = scene->FindFirst<PizzaMakingScript>(true);
      else controller = scene->FindFirst<DonutMakingScript>(true);
    }
    if (!controller) {
      problems.push_back({field, std::string("the scene has no ") + ControllerName(dish) + " to make this dish"});
      continue;
    }
    // A layer whose ingredient never reaches a tray could never be added: the dish would stall.
    for (const auto& layer : controller->structure) {
      // An empty layer is reported by the controller's own CheckRecipe.
      if (!layer) continue;
      // Uses the same name rule as SetIngredients, so a layer "cheese" is met by a picture
      // "dish/cheese". Null pictures give an empty name here and are reported above.
      const bool onATray = std::any_of(sprites.begin(), sprites.end(),
                                       [&](const Sprite* s) { return IngredientName(s) == layer->name; });
      if (!onATray)
        problems.push_back({field, "no tray picture is named '" + layer->name + "', the ingredient of " +
                                       ControllerName(dish) + "'s layer '" + layer->Path() + "'"});
    }
  }
}
