/*
 * Turns a press on a lock into the offer for its dish: the press must pass the tap gate, then
 * plays its sound and rattle and hands its index to the DishUnlockingScript on the main camera's
 * object.
 */
#include "economy/dish_lock_script.h"

#include "economy/dish_unlocking_script.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "play/camera_controller.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

DishUnlockingScript* DishLockScript::Dishes() {
  Camera* cam = Camera::main();
  return cam ? cam->gameObject()->GetComponent<DishUnlockingScript>() : nullptr;
}

void DishLockScript::Awake() { RegisterOperation("AnimationEnd", [this] { AnimationEnd(); }); }

void DishLockScript::OnColliderPressed() {
  DishUnlockingScript* dishes = Dishes();
  if (dishes && dishes->popUpOpen()) return;  // the offer's own buttons lie over the room
  if (!PassPropTapGate()) return;
  // Set only once the gate has let the press through, so the release gives back just what this
  // press took. A press turned away above leaves it false, and its release does nothing.
  held_ = true;
  SoundManager::Effect(clickSound);
  if (auto* a = gameObject()->GetComponent<Animator>(); a && a->FindClip(kClickAnimation)) a->Play(kClickAnimation);
  if (!dishes) {
    Warn(this, "the main camera has no DishUnlockingScript; the dish cannot be offered");
    return;
  }
  dishes->DisplayUnlockPopUp(index);
}

void DishLockScript::OnColliderReleased() {
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

void DishLockScript::AnimationEnd() {
  if (auto* a = gameObject()->GetComponent<Animator>()) a->PlayFirstClip();
}

void DishLockScript::Describe(Fields& f) {
  f.Field("clickSound", clickSound);
  f.Field("index", index);
}
