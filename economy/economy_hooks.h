#pragma once
// Calls from the economy into the app shell above it. Payouts and purchases switch the room's
// interaction off and on; the switch itself (EnableDisableItems) lives in the shell, which fills
// these when it registers its components. An empty hook does nothing.
#include <functional>

struct EconomyHooks {
  static inline std::function<void()> disableInteractiveItems;
  static inline std::function<void()> enableInteractiveItems;

  static void DisableInteractiveItems() {
    if (disableInteractiveItems) disableInteractiveItems();
  }
  static void EnableInteractiveItems() {
    if (enableInteractiveItems) enableInteractiveItems();
  }
  static void Reset() {
    disableInteractiveItems = nullptr;
    enableInteractiveItems = nullptr;
  }
};
