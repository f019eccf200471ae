#pragma once
// A pupil's mouth. Sits on the placement area at the mouth: food, a can or a filled glass put
// there shrinks away with a munch or a gulp, goes back where it came from (eaten food out of sight,
// a glass empty) and the pupil's mood rises.
//
// An empty glass is not drunk: it stays at the mouth until the child takes it away.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/tween.h"

class PlacingObjectData;

class EatingHandler : public sp::Component {
 public:
  SP_COMPONENT(EatingHandler)

  // Where eaten food that belongs to no fridge is put: out of view, left of every room.
  static constexpr sp::Vec3 kEatenFoodPlace{-20, 0, 0};

  sp::Ref<sp::GameObject> character;  // carries the CharacterManager that is fed
  const sp::AudioClip* eatingSound = nullptr;
  const sp::AudioClip* drinkingSound = nullptr;

  // `parentX` is the point that received the object; the object is its child 0.
  void OnObjectPlaced(sp::GameObject* parentX);
  bool isEating() const { return !meals_.empty(); }

  void OnEnable() override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void Drink(sp::GameObject* glass);
  void Eat(sp::GameObject* food);
  void Fed();
  bool Busy(const sp::GameObject* o) const;
  void Done(const sp::GameObject* o);

  // A room saved mid-bite keeps the meal as eaten, never a half-shrunk bite at the mouth.
  void FinishMeals();

  struct Meal {
    sp::Ref<sp::GameObject> food;
    sp::Tween shrink;
  };
  sp::Ref<PlacingObjectData> area_;
  std::vector<Meal> meals_;  // what is shrinking at this mouth right now
};
