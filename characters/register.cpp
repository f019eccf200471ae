/*
 * Binds component names to their classes and points the two drag hooks at the character code.
 * RegisterCharacterComponents does both; InstallCharacterHooks can also be called alone, and a
 * repeat call just assigns the same handlers again.
 */
#include "characters/register.h"

#include "characters/character_bar_controller.h"
#include "characters/character_button_notification_script.h"
#include "characters/character_manager.h"
#include "characters/closet_door_script.h"
#include "characters/closet_lock_script.h"
#include "characters/closet_unlock_script.h"
#include "characters/cloth_attacher_objects.h"
#include "characters/clothes_changing_script.h"
#include "characters/eating_handler.h"
#include "characters/fill_glass_script.h"
#include "characters/fridge_handler.h"
#include "characters/fridge_item_data.h"
#include "characters/fridge_refill_script.h"
#include "platform/fields.h"
#include "play/hooks.h"

using namespace sp;

void InstallCharacterHooks() {
  // A null object or one without a CharacterManager is passed over, so the hook may fire for
  // anything picked up.
  PlayHooks::characterPickedUp = [](GameObject* o) {
    if (auto* c = o ? o->GetComponent<CharacterManager>() : nullptr) c->StartReducingHealth();
  };
  PlayHooks::characterDragged = [](GameObject*) {
    // The dragged object is not needed: the one character bar is told that a touch moved, and only
    // while it exists and is active.
    CharacterBarController* bar = CharacterBarController::instance.get();
    if (!bar || !bar->isActiveAndEnabled()) return;
    bar->onTouchMove = true;
    bar->OnTouchMoved();
  };
}

void RegisterCharacterComponents() {
  // The quoted string is the name scene files use, so renaming a class must leave it unchanged.
  RegisterComponent<CharacterManager>("CharacterManager");
  RegisterComponent<CharacterBarController>("CharacterBarController");
  RegisterComponent<CharacterButtonNotificationScript>("CharacterButtonNotificationScript");
  RegisterComponent<EatingHandler>("EatingHandler");
  RegisterComponent<FridgeItemData>("FridgeItemData");
  RegisterComponent<FridgeHandler>("FridgeHandler");
  RegisterComponent<FridgeRefillScript>("FridgeRefillScript");
  RegisterComponent<FillGlassScript>("FillGlassScript");
  RegisterComponent<ClothAttacherObjects>("ClothAttacherObjects");
  RegisterComponent<MaleClothesChangingScript>("MaleClothesChangingScript");
  RegisterComponent<FemaleClothesChangingScript>("FemaleClothesChangingScript");
  RegisterComponent<ClosetDoorScript>("ClosetDoorScript");
  RegisterComponent<ClosetLockScript>("ClosetLockScript");
  RegisterComponent<ClosetUnlockScript>("ClosetUnlockScript");
  InstallCharacterHooks();
}
