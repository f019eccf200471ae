#pragma once
// The burger: layers tapped on in recipe order over the bottom bun, then the top bun, which starts
// to wiggle once the last layer is on, closes the burger.
#include "minigames/dish_making/dish_recipe.h"

class BurgerMakingScript : public DishRecipe {
 public:
  SP_COMPONENT(BurgerMakingScript)
  static inline sp::Ref<BurgerMakingScript> instance;

  sp::Ref<sp::GameObject> topBun;
  sp::Ref<sp::GameObject> topBunOnPlate;

  void Awake() override { instance = this; }
  void Update() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void InitializeGame() override;
  void OnTouchBegin();
};
