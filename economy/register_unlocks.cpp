/*
 * Registers the four lock and unlock components under fixed text names, which have to stay equal
 * to the names written in the scene files.
 */
#include "economy/register_unlocks.h"

#include "economy/dish_lock_script.h"
#include "economy/dish_unlocking_script.h"
#include "economy/item_unlock_script.h"
#include "economy/lock_script.h"
#include "platform/fields.h"

void RegisterUnlockComponents() {
  using sp::RegisterComponent;
  RegisterComponent<ItemUnlockScript>("ItemUnlockScript");
  RegisterComponent<LockScript>("LockScript");
  RegisterComponent<DishUnlockingScript>("DishUnlockingScript");
  RegisterComponent<DishLockScript>("DishLockScript");
}
