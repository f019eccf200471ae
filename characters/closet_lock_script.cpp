/*
 * Turns a press on the padlock into a request for the offer of lock number index, made to the
 * ClosetUnlockScript on the main camera's object. A press is dropped while that pop-up is open or
 * when the tap gate refuses it. An accepted press sets held_, which the release uses to free the
 * gate exactly once.
 */
#include "characters/closet_lock_script.h"

#include "characters/closet_unlock_script.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

void ClosetLockScript::Awake() { RegisterOperation("AnimationEnd", [this] { AnimationEnd(); }); }

void ClosetLockScript::OnColliderPressed() {
  ClosetUnlockScript* unlocks = ClosetUnlockScript::OnMainCamera();
  // The pop-up's own buttons lie over the room; a press on them is not a tap on the lock.
  if (unlocks && unlocks->popUpOpen()) return;
  if (!PassPropTapGate()) return;
  held_ = true;
  SoundManager::Effect(clickSound);
  if (auto* a = gameObject()->GetComponent<Animator>(); a && a->FindClip(kClickAnimation)) a->Play(kClickAnimation);
  // By now held_ is set, so even this early return leaves the release able to free the gate.
  if (!unlocks) {
    Warn(this, "the main camera has no ClosetUnlockScript; the closet cannot open");
    return;
  }
  unlocks->DisplayUnlockPopUp(index);
}

void ClosetLockScript::OnColliderReleased() {
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

void ClosetLockScript::AnimationEnd() {
  if (auto* a = gameObject()->GetComponent<Animator>()) a->PlayFirstClip();
}

void ClosetLockScript::Describe(Fields& f) {
  f.Field("clickSound", clickSound);
  f.Field("index", index);
}
