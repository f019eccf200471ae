#pragma once
// The closet's offer: the room's own kind of lock (ItemUnlockScript), except that one lock holds
// every dress of the closet. Buying it opens all of them at once (and a room entered with the
// lock bought shows them all open); declining leaves them all grey and untouchable. Tapping the
// closet's lock reports nothing to analytics; the purchase does, as every purchase.
//
// Its lists are written as plain lists, not records, because the guarded dresses outnumber the
// locks: `toUnlockItem` lists every dress, the others one entry per lock.
#include "economy/item_unlock_script.h"

class ClosetUnlockScript : public ItemUnlockScript {
 public:
  SP_COMPONENT(ClosetUnlockScript)

  static ClosetUnlockScript* OnMainCamera();

  void Describe(sp::Fields& f) override;

 protected:
  void ReportLockPressed(int) override {}
  void ShowOpen(int i, bool raiseCanvas) override;
  void ShowLocked(int i) override;
};
