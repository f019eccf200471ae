/*
 * Advances a prop through its sprites or animation clips, one entry per step. A tap must pass the
 * gate before it reaches Step, which uses touchCount as the index to show and then increments it;
 * Restore replays Step without the gate. The count therefore runs one ahead of the entry on show.
 */
#include "play/state_changer_object.h"

#include "platform/fields.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

void StateChangerObject::Start() { TakeRenderers(); }

void StateChangerObject::TakeRenderers() {
  mySpriteRenderer = gameObject()->GetComponent<SpriteRenderer>();
  myAnimator = gameObject()->GetComponent<Animator>();
}

void StateChangerObject::OnTap() {
  if (!isActiveAndEnabled()) return;
  if (!PassPropTapGate()) return;
  Step();
}

int StateChangerObject::EntryCount() const {
  return static_cast<int>(isSpriteBased ? arrayOfSpritesToChangeWith.size() : arrayOfAnimatioinClips.size());
}

void StateChangerObject::Restore(int savedTouchCount) {
  const int count = EntryCount();
  if (savedTouchCount <= 0 || count == 0) return;
  // The prop shows entry (taps - 1) mod count; more steps than entries would only go round again.
  const int steps = savedTouchCount <= count ? savedTouchCount : (savedTouchCount - 1) % count + 1;
  // Step indexes from touchCount, so the replay has to begin at 0. With 3 entries and a saved 7,
  // steps is (7 - 1) % 3 + 1 = 1, which shows entry 0.
  touchCount = 0;
  for (int k = 0; k < steps; ++k) Step();
}

void StateChangerObject::Step() {
  SoundManager::Effect(tappingSound);
  if (!mySpriteRenderer && !myAnimator) TakeRenderers();  // restored before the first frame

  const int count = EntryCount();
  if (count == 0) return;
  int i = touchCount;
  // After the last of 3 entries touchCount rests at 3; the wrap to 0 waits for the following step.
  if (i >= count || i < 0) {
    i = 0;
    touchCount = 0;
  }
  if (isSpriteBased) {
    if (mySpriteRenderer) mySpriteRenderer->sprite = arrayOfSpritesToChangeWith[static_cast<size_t>(i)];
  } else if (myAnimator) {
    myAnimator->Play(arrayOfAnimatioinClips[static_cast<size_t>(i)]);
  }
  ++touchCount;
}

void StateChangerObject::OnTapReleased() { ReleasePropTap(); }

void StateChangerObject::Describe(Fields& f) {
  f.Field("isSpriteBased", isSpriteBased);
  f.Field("arrayOfSpritesToChangeWith", arrayOfSpritesToChangeWith);
  f.Field("arrayOfAnimatioinClips", arrayOfAnimatioinClips);
  f.Field("tappingSound", tappingSound);
  f.Field("touchCount", touchCount);
}

void StateChangerObject::DumpState(Fields& f) { f.Field("touchCount", touchCount); }
