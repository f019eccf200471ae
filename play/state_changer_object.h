#pragma once
// A prop that shows the next of its pictures (or plays the next of its animations) on every tap: a
// picture frame, a window blind. The room state saves the tap count and restores it by stepping
// that many times through the entries from the first (each step heard as a tap).
//
// The first tap shows entry 0, so a prop whose first tap should change what the child sees lists
// its pictures starting from the second one and shows the last one in the scene.
#include <string>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render.h"
#include "play/prop_tap_gate.h"

class StateChangerObject : public TappedProp {
 public:
  SP_COMPONENT(StateChangerObject)

  bool isSpriteBased = false;
  std::vector<const sp::Sprite*> arrayOfSpritesToChangeWith;
  sp::Ref<sp::SpriteRenderer> mySpriteRenderer;
  // Clip names of the object's Animator, in tap order.
  std::vector<std::string> arrayOfAnimatioinClips;
  sp::Ref<sp::Animator> myAnimator;
  const sp::AudioClip* tappingSound = nullptr;
  // Taps so far, wrapped: between 1 and the number of entries once tapped.
  int touchCount = 0;

  // How many pictures (or animations) the taps cycle through.
  int EntryCount() const;

  // A tap on the prop; and the finger leaving it.
  void OnTap() override;
  void OnTapReleased() override;
  // Shows what the prop showed after the saved number of taps, whatever the finger is doing now.
  void Restore(int savedTouchCount);

  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Step();
  void TakeRenderers();
};
