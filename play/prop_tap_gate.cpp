/*
 * Filters taps by the shared drag selection and the pointer's place, and sets the camera's stop
 * flag until the release clears it.
 */
#include "play/prop_tap_gate.h"

#include "platform/input.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/item_mover.h"

using namespace sp;

namespace {
bool PointerOnControl() {
  // A control that stays selected refuses prop taps even when the pointer is elsewhere.
  const bool selected = EventSystem::currentSelectedGameObject() != nullptr;
  if (GameManager::enableTouchCondition) {
    if (Input::touchCount() > 0 && EventSystem::IsPointerOverGameObject(Input::GetTouch(0).fingerId)) return true;
    return selected;
  }
  return EventSystem::IsPointerOverGameObject(-1) || selected;
}
}  // namespace

bool PassPropTapGate() {
  if (ItemMover::selectedItem) return false;
  if (PointerOnControl()) return false;
  CameraController::stop = true;
  return true;
}

void ReleasePropTap() {
  if (ItemMover::selectedItem) return;
  CameraController::stop = false;
}
