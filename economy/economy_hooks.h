#pragma once
// Calls from the economy into the app shell above it. Payouts and purchases switch the room's
// interaction off and on; the switch itself (EnableDisableItems) lives in the shell, which fills
// these when it registers its components. An empty hook does nothing.
#include <functional>
#include <string>

struct EconomyHooks {
  static inline std::function<void()> disableInteractiveItems;
  static inline std::function<void()> enableInteractiveItems;
  // Whether the room's interaction is switched off right now (another pop-up, a payout, a scene
  // exit): no offer opens over it.
  static inline std::function<bool()> interactionLocked;
  // Whether the catalogue scene can be opened now, and the standard way out of the room to it
  // (advert decision, wait, fade, loading screen); both log a line naming `who` when refused.
  static inline std::function<bool(int sceneNumber, const std::string& who)> canOpenScene;
  static inline std::function<bool(int sceneNumber, const std::string& who)> leaveForScene;

  static void DisableInteractiveItems() {
    if (disableInteractiveItems) disableInteractiveItems();
  }
  static void EnableInteractiveItems() {
    if (enableInteractiveItems) enableInteractiveItems();
  }
  static bool InteractionLocked() { return interactionLocked && interactionLocked(); }
  static bool CanOpenScene(int n, const std::string& who) { return canOpenScene && canOpenScene(n, who); }
  static bool LeaveForScene(int n, const std::string& who) { return leaveForScene && leaveForScene(n, who); }
  static void Reset() {
    disableInteractiveItems = nullptr;
    enableInteractiveItems = nullptr;
    interactionLocked = nullptr;
    canOpenScene = nullptr;
    leaveForScene = nullptr;
  }
};
