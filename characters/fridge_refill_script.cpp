/*
 * Sells a fridge refill through a small state machine: Idle, Asking while the question is open,
 * NotEnough while the shortage notice is. Each press handler first checks the state it belongs to,
 * so a repeated or stray press does nothing. Opening the question locks the room's interactive
 * items, and each way out has to release them: directly on a no, a failure or OK, and through the
 * wallet's closing fade after a purchase.
 */
#include "characters/fridge_refill_script.h"

#include <string>

#include "characters/fridge_handler.h"
#include "economy/coin_collection_system.h"
#include "economy/economy_hooks.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "play/sound_manager.h"

using namespace sp;

void FridgeRefillScript::Awake() {
  // Enough names for every fridge a room may hold; a button beyond the list is refused with a line.
  for (int i = 0; i < 8; ++i)
    RegisterOperation("RefillButtonPressed(" + std::to_string(i) + ")", [this, i] { RefillButtonPressed(i); });
  RegisterOperation("RefillPopupPressed(true)", [this] { RefillPopupPressed(true); });
  RegisterOperation("RefillPopupPressed(false)", [this] { RefillPopupPressed(false); });
  RegisterOperation("OkButtonPressed", [this] { OkButtonPressed(); });
}

// Null covers an index out of range, an empty entry and an object without a FridgeHandler, so
// callers need one test.
FridgeHandler* FridgeRefillScript::Fridge(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= fridgeToRefill.size()) return nullptr;
  GameObject* o = fridgeToRefill[static_cast<size_t>(index)].get();
  return o ? o->GetComponent<FridgeHandler>() : nullptr;
}

void FridgeRefillScript::SetButtons(GameObject* popUp, bool on) {
  if (!popUp) return;
  for (Button* b : popUp->GetComponentsInChildren<Button>(true)) b->interactable = on;
}

void FridgeRefillScript::RefillButtonPressed(int index) {
  if (state_ != State::Idle || EconomyHooks::InteractionLocked()) return;
  if (!Fridge(index)) {
    Warn(this, "RefillButtonPressed(" + std::to_string(index) + "): fridgeToRefill has no fridge (an object with a "
         "FridgeHandler) at that index; it holds " + std::to_string(fridgeToRefill.size()));
    return;
  }
  if (!refillPopUp) {
    Warn(this, "refillPopUp is not set; the fridge cannot be refilled");
    return;
  }
  // The room is locked only after the checks above have passed, so their early returns have
  // nothing to unlock.
  EconomyHooks::DisableInteractiveItems();
  buttonIndex = index;
  state_ = State::Asking;
  if (priceText) priceText->text = std::to_string(refillAmount);
  refillPopUp->SetActive(true);
  SetButtons(refillPopUp.get(), true);
}

void FridgeRefillScript::RefillPopupPressed(bool isPressed) {
  if (state_ != State::Asking) return;
  // The question is closed and the state back at Idle before the answer is acted on; only the
  // shortage branch moves on to NotEnough.
  SetButtons(refillPopUp.get(), false);
  refillPopUp->SetActive(false);
  state_ = State::Idle;
  if (!isPressed) {
    EconomyHooks::EnableInteractiveItems();
    return;
  }
  CoinCollectionSystem* wallet = CoinCollectionSystem::instance.get();
  // Looked up again, since the fridge may have gone while the question was open.
  FridgeHandler* fridge = Fridge(buttonIndex);
  if (!wallet || !fridge) {
    Warn(this, wallet ? "the fridge to refill is gone; nothing is bought"
                      : "no CoinCollectionSystem in this scene to pay with; the fridge stays empty");
    EconomyHooks::EnableInteractiveItems();
    return;
  }
  if (!wallet->CheckAmount(refillAmount)) {
    SoundManager::Effect(notEnoughSound);
    // Without this pop-up there is no OK button to release the room, so it is released here.
    if (!notEnoughCoinPopUp) {
      EconomyHooks::EnableInteractiveItems();
      return;
    }
    state_ = State::NotEnough;
    notEnoughCoinPopUp->SetActive(true);
    SetButtons(notEnoughCoinPopUp.get(), true);
    return;
  }
  // Stocked before the coins leave: a kill between the two may give a free refill, never take
  // coins for an empty fridge.
  fridge->RefillItems();
  wallet->ShowOnDisplay(refillAmount, false);  // its end switches the room back on
  SoundManager::Effect(refillSound);
  if (refillPS) {
    GameObject* ps = refillPS->gameObject();
    const Vec3 at = fridge->gameObject()->position();
    // Moves the effect over the fridge in x and y but keeps its own z, so its depth stays as the
    // scene set it.
    ps->SetPosition({at.x, at.y, ps->position().z});
    refillPS->Play();
  }
}

void FridgeRefillScript::OkButtonPressed() {
  if (state_ != State::NotEnough) return;
  state_ = State::Idle;
  SetButtons(notEnoughCoinPopUp.get(), false);
  notEnoughCoinPopUp->SetActive(false);
  EconomyHooks::EnableInteractiveItems();
}

void FridgeRefillScript::Describe(Fields& f) {
  f.Field("refillPopUp", refillPopUp);
  f.Field("notEnoughCoinPopUp", notEnoughCoinPopUp);
  f.Field("fridgeToRefill", fridgeToRefill);
  f.Field("refillAmount", refillAmount);
  f.Field("refillSound", refillSound);
  f.Field("refillPS", refillPS);
  f.Field("priceText", priceText);
  f.Field("notEnoughSound", notEnoughSound);
}
