#pragma once
// The padlock on the closet. A tap rattles it and opens the closet's offer (the
// ClosetUnlockScript on the main camera's object) for lock number `index`.
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"

class ClosetUnlockScript;

class ClosetLockScript : public sp::Component {
 public:
  SP_COMPONENT(ClosetLockScript)

  static constexpr const char* kClickAnimation = "clickAnimation";

  const sp::AudioClip* clickSound = nullptr;
  int index = 0;

  void OnColliderPressed() override;
  void OnColliderReleased() override;
  // The click animation's last event: back to the resting pose.
  void AnimationEnd();

  void Awake() override;
  void Describe(sp::Fields& f) override;

 private:
  bool held_ = false;
};
