#pragma once
// Calls from the economy into the app shell above it. Payouts and purchases switch the room's
// interaction off and on; the switch itself (EnableDisableItems) lives in the shell, which fills
// these when it registers its components. An empty hook does nothing.
#include <functional>

struct EconomyHooks {
  static inline std::function<void()> disableInteractiveItems;
  static inline std::function<void()> enableInteractiveItems;
  // Whether the room's interaction is switched off right now (another pop-up, a payout, a scene
  // exit): no offer opens over it.
  static inline std::function<bool()> interactionLocked;

  static void DisableInteractiveItems() {
    if (disableInteractiveItems) disableInteractiveItems();
  }
  static void EnableInteractiveItems() {
    if (enableInteractiveItems) enableInteractiveItems();
  }
  static bool InteractionLocked() { return interactionLocked && interactionLocked(); }
  static void Reset() {
    disableInteractiveItems = nullptr;
    enableInteractiveItems = nullptr;
    interactionLocked = nullptr;
  }
};
