/*
 * Turns a tap on a lock in the room into an offer, and keeps a linked button's looks in step with
 * the store. A press passes the tap gate, plays sound and animation and calls DisplayUnlockPopUp;
 * the release gives the gate back. Update reads the preference anew each frame, so a purchase need
 * not notify the lock.
 */
#include "economy/lock_script.h"
#include "play/names.h"

#include "economy/item_unlock_script.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/ui.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"

using namespace sp;

ItemUnlockScript* LockScript::Unlocks() {
  Camera* cam = Camera::main();
  if (!cam) return nullptr;
  // The closet's offer is a kind of ItemUnlockScript too, with locks numbered of its own.
  for (ItemUnlockScript* u : cam->gameObject()->GetComponents<ItemUnlockScript>())
    if (std::string(u->TypeName()) == ItemUnlockScript::StaticTypeName()) return u;
  return nullptr;
}

void LockScript::Awake() { RegisterOperation("AnimationEnd", [this] { AnimationEnd(); }); }

void LockScript::OnColliderPressed() {
  ItemUnlockScript* unlocks = Unlocks();
  // The pop-up's own buttons lie over the room; a press on them is not a tap on the lock.
  if (unlocks && unlocks->popUpOpen()) return;
  if (!PassPropTapGate()) return;
  // Remembers that this lock passed the gate, so that OnColliderReleased calls ReleasePropTap for
  // its own taps and not for presses turned away above.
  held_ = true;
  SoundManager::Effect(clickSound);
  if (auto* a = gameObject()->GetComponent<Animator>(); a && a->FindClip(kClickAnimation)) a->Play(kClickAnimation);
  if (!unlocks) {
    Warn(this, "the main camera has no ItemUnlockScript; the lock cannot open");
    return;
  }
  unlocks->DisplayUnlockPopUp(index);
}

void LockScript::OnColliderReleased() {
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

void LockScript::AnimationEnd() {
  if (auto* a = gameObject()->GetComponent<Animator>()) a->PlayFirstClip();
}

void LockScript::Update() {
  GameObject* next = nextButton.get();
  if (!next || !next->GetComponent<Button>()) return;
  // The key is this object's own name, so it has to be the same object that lockButton lists for
  // the purchase to show here.
  if (PlayerPrefs::GetInt(name(), 0) != 0) {
    if (next->parent())
      if (auto* c = next->parent()->GetComponentInParent<Canvas>()) c->sortingLayerName = GameLayers::kUi;
  } else if (auto* im = next->GetComponent<Image>()) {
    im->color = ItemUnlockScript::kLockedColor;
  }
}

void LockScript::Describe(Fields& f) {
  f.Field("nextButton", nextButton);
  f.Field("clickSound", clickSound);
  f.Field("index", index);
}
