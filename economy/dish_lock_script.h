#pragma once
// The lock over one canteen dish. A tap rattles it and opens the dish offer of the
// DishUnlockingScript on the main camera's object for dish `index`.
#include "platform/assets.h"
#include "platform/object.h"

class DishUnlockingScript;

class DishLockScript : public sp::Component {
 public:
  SP_COMPONENT(DishLockScript)

  static constexpr const char* kClickAnimation = "clickAnimation";

  const sp::AudioClip* clickSound = nullptr;
  int index = 0;

  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void AnimationEnd();

  void Awake() override;
  void Describe(sp::Fields& f) override;

 private:
  static DishUnlockingScript* Dishes();
  bool held_ = false;
};
