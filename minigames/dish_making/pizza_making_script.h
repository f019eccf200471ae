#pragma once
// The pizza: its layers are tapped on in recipe order (dough, sauce, cheese, toppings), then the
// trays slide away and the oven rolls in. The child opens the door, drags the plate in, shuts the
// door and presses the switch; the oven bakes through its countdown while the raw pizza turns
// into the baked one, dings and steams, and opening the door once more finishes the dish.
#include <string>
#include <vector>

#include "minigames/dish_making/dish_recipe.h"
#include "platform/scheduler.h"

class PizzaMakingScript : public DishRecipe {
 public:
  SP_COMPONENT(PizzaMakingScript)
  static inline sp::Ref<PizzaMakingScript> instance;
  static constexpr const char* kPlateName = "plate";
  // Where the plate and the oven stand while the pizza goes in.
  static constexpr float kPlateX = -6.85f, kOvenX = 4.5f;
  // Seconds the raw pizza takes to turn into the baked one.
  static constexpr float kBakeLook = 5;
  static constexpr int kBakeSeconds = 15;

  sp::Ref<sp::GameObject> plate;
  sp::Ref<sp::GameObject> cookedPizzaPlate;
  sp::Ref<sp::GameObject> oven;          // its fourth child is the drop hint
  sp::Ref<sp::GameObject> ovenCollider;  // its first child is the raw pizza in the oven
  sp::Ref<sp::GameObject> doorOpen;
  sp::Ref<sp::GameObject> doorClose;
  sp::Ref<sp::GameObject> switchObject;
  std::vector<const sp::Sprite*> lights;  // [0] baking, [1] done
  sp::Ref<sp::GameObject> timer;
  int maxMinute = 0;
  float timerSpeed = 1;
  const sp::AudioClip* doorOpenSound = nullptr;
  const sp::AudioClip* doorCloseSound = nullptr;
  const sp::AudioClip* ovenSound = nullptr;
  const sp::AudioClip* timerDing = nullptr;
  sp::Ref<sp::ParticleSystem> steamPS;

  void Awake() override { instance = this; }
  void Update() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  void InitializeGame() override;
  void OnTouchBegin();
  void OnTouchMoved();
  void OnTouchEnded();
  void CallTimer();

  // Where the pizza is, for tests and the scene's screenshots.
  enum class Step {
    Layering,
    OvenArriving,
    OpenDoor,
    DragPlate,
    Dragging,
    CloseDoor,
    PressSwitch,
    Baking,
    Baked,
    Done
  };
  Step step() const;
  std::string TimerText() const;

 private:
  void LayersDone();
  void TakeIntoOven();
  void BakeEnded();
  sp::Routine Countdown();
  sp::GameObject* DropHint() const;
  static void FadeSprites(sp::GameObject* o, float alpha);

  sp::Ref<sp::GameObject> selectedItem;
  sp::Vec3 previousPosition;
  sp::Vec3 lastPosition;
  bool openDoor = false;
  bool closeDoor = false;
  bool dragPlate = false;
  bool tapSwitch = false;
  bool finished = false;
  bool baking_ = false;
  bool done_ = false;
  int timeCount = 0;
  int minute = 0;
};
