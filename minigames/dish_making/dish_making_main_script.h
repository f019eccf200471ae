#pragma once
// The dish-making game's hub: it decides which dish is made (the one a room's dish lock asked
// for, or the child's choice when the game was opened from the drop-down menu), lays the dish's
// ingredients on the eight trays, slides the trays in, shows the dish's instruction and hands
// over to the dish's own rules. A finished dish calls back here for the cheer and the win pop-up.
//
// Dish numbers index every list by dish: 0 burger, 1 pizza, 2 donut. A tray item takes the name
// of its picture (the part after the folder), which is how a recipe layer finds its ingredient.
#include <string>
#include <vector>

#include "minigames/frame/minigame_frame.h"
#include "platform/math.h"

class DishRecipe;

class DishMakingMainScript : public MinigameFrame {
 public:
  SP_COMPONENT(DishMakingMainScript)
  static constexpr const char* kScene = "15. Dish Making Scene";
  static constexpr int kBurger = 0, kPizza = 1, kDonut = 2, kDishes = 3;
  static constexpr int kTrays = 8;
  static constexpr const char* kChooseDishText = "Choose any dish you want to make.";
  // Where the trays stand in play, and where the pizza's trays go once its layers are on.
  static constexpr float kTrayInX = 12, kTrayOutX = 20;
  static constexpr float kDonutItemScale = 0.6f;
  // The chosen dish's card goes up on the wall as the order ticket, in sight while the dish is made.
  static constexpr float kOrderTicketX = 0, kOrderTicketY = 4.6f, kOrderTicketScale = 1;

  static inline sp::Ref<DishMakingMainScript> instance;

  std::vector<sp::Ref<sp::GameObject>> dishSelecting;
  std::vector<const sp::Sprite*> burgerSprites, pizzaSprites, donutSprites;
  std::vector<sp::Ref<sp::GameObject>> tray;
  std::vector<std::string> textToShow;
  sp::Ref<sp::GameObject> plate;

  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void OnTouchBegin();
  void InitialzeDish();
  void ExitTray();
  void GoBackToPreviousScene();

  // The name an ingredient takes from its picture: "dish/pizza_sauce" gives "pizza_sauce".
  static std::string IngredientName(const sp::Sprite* s);
  // The dish's own rules, reached through their instances; null outside 0-2.
  static DishRecipe* DishController(int dish);

  int index() const { return index_; }
  bool choosing() const { return !stop_ && !started_; }

 protected:
  std::string OwnScene() const override { return kScene; }
  void InstructionsDone() override;
  void StopPlay() override;

 private:
  void StartDish(int n);
  void SetIngredients();
  void BringTray();
  void ShowChoiceHints(bool on);
  const std::vector<const sp::Sprite*>& SpritesOf(int dish) const;
  static const char* SpritesField(int dish);

  sp::Vec3 location_;
  bool stop_ = true;
  bool started_ = false;
  int index_ = 0;
};
