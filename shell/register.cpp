#include "shell/register.h"

#include "economy/economy_hooks.h"
#include "platform/fields.h"
#include "shell/enable_disable_items.h"

void RegisterShellComponents() {
  using sp::RegisterComponent;
  RegisterComponent<EnableDisableItems>("EnableDisableItems");
  // A scene without a lock (a minigame showing the wallet) simply has nothing to switch.
  EconomyHooks::disableInteractiveItems = [] {
    if (EnableDisableItems::instance) EnableDisableItems::instance->DisableInteractiveItems();
  };
  EconomyHooks::enableInteractiveItems = [] {
    if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
  };
}
