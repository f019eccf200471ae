/*
 * Applies the open or locked look to the whole list of guarded things, whichever lock the base
 * class names, and finds the script on the main camera's object.
 */
#include "characters/closet_unlock_script.h"

#include "platform/camera.h"
#include "platform/fields.h"

using namespace sp;

// Null when there is no main camera or its object lacks this component, so callers have to test
// the result.
ClosetUnlockScript* ClosetUnlockScript::OnMainCamera() {
  Camera* cam = Camera::main();
  return cam ? cam->gameObject()->GetComponent<ClosetUnlockScript>() : nullptr;
}

// The lock index is ignored: with one lock and eight dresses, index 0 opens all eight.
void ClosetUnlockScript::ShowOpen(int, bool raiseCanvas) {
  for (auto& t : toUnlockItem) ShowThingOpen(t.get(), raiseCanvas);
}

void ClosetUnlockScript::ShowLocked(int) {
  for (auto& t : toUnlockItem) ShowThingLocked(t.get());
}

void ClosetUnlockScript::Describe(Fields& f) {
  f.Field("lockButton", lockButton);
  f.Field("toUnlockItem", toUnlockItem);
  f.Field("amountRequiredToUnlock", amountRequiredToUnlock);
  f.Field("unlockingText", unlockingText);
  f.Field("notEnoughCoinText", notEnoughCoinText);
  f.Field("unlockSprite", unlockSprite);
  f.Field("unlockPopUp", unlockPopUp);
  f.Field("notEnoughCoinPopUp", notEnoughCoinPopUp);
  f.Field("unlockSound", unlockSound);
  f.Field("unlockPS", unlockPS);
  f.Field("buttonIndex", buttonIndex);
  f.Field("priceText", priceText);
  f.Field("notEnoughSound", notEnoughSound);
}
