#pragma once
// The donut: first the child picks a cream (as often as it likes) and confirms it with the select
// button; then the toppings go on in recipe order.
#include <vector>

#include "minigames/dish_making/dish_recipe.h"

class DonutMakingScript : public DishRecipe {
 public:
  SP_COMPONENT(DonutMakingScript)
  static inline sp::Ref<DonutMakingScript> instance;
  static constexpr const char* kChooseCreamText = "Choose any cream you want for the donut.";
  static constexpr float kInstructionHold = 3;

  std::vector<sp::Ref<sp::GameObject>> creams;
  sp::Ref<sp::GameObject> creamOnDonut;
  std::vector<const sp::Sprite*> creamSprite;
  sp::Ref<sp::GameObject> text;
  sp::Ref<sp::GameObject> selectButton;

  DonutMakingScript();
  void Awake() override { instance = this; }
  void Update() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void InitializeGame() override;
  void OnTouchBegin();
  void SelectButtonPressed();

  bool choosingCream() const { return selectCream; }
  bool addingToppings() const { return addToppings; }
  int chosenCream() const { return firstTime ? previousIndex : -1; }

 private:
  void ShowCreamHints(bool on);

  bool firstTime = false;
  bool selectCream = false;
  bool addToppings = false;
  int previousIndex = 0;
};
