#pragma once
// One lock drawn as a sprite in the room, over the thing it guards. A tap rattles it and opens the
// room's offer (the ItemUnlockScript on the main camera's object) for lock number `index`.
//
// A lock may also stand for an on-screen button elsewhere (`nextButton`, e.g. the way on to the
// next room): every frame that button is greyed while the lock is not bought.
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"

class ItemUnlockScript;

class LockScript : public sp::Component {
 public:
  SP_COMPONENT(LockScript)

  static constexpr const char* kClickAnimation = "clickAnimation";

  sp::Ref<sp::GameObject> nextButton;
  const sp::AudioClip* clickSound = nullptr;
  int index = 0;

  void OnColliderPressed() override;
  void OnColliderReleased() override;
  // The click animation's last event: back to the resting pose.
  void AnimationEnd();

  void Awake() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

 private:
  static ItemUnlockScript* Unlocks();
  bool held_ = false;
};
