/*
 * Ties component names to their C++ types through one entry point, which registers the room props
 * first and then the managers, items and camera components.
 */
#include "play/register.h"

#include "platform/fields.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/interactable.h"
#include "play/interactable_event_handler.h"
#include "play/item_mover.h"
#include "play/main_script.h"
#include "play/placing_object_data.h"
#include "play/sort_order_manager.h"
#include "play/sound_manager.h"
#include "play/state_saver_and_loader.h"

// Defined in register_props.cpp; name and parameters must match there, or the link fails.
void RegisterPropComponents();

void RegisterPlayComponents() {
  using sp::RegisterComponent;
  RegisterPropComponents();
  // The string, not the class name, is what gets registered, so renaming a class can leave its
  // string alone.
  RegisterComponent<GameManager>("GameManager");
  RegisterComponent<SoundManager>("SoundManager");
  RegisterComponent<MainScript>("MainScript");
  RegisterComponent<Interactable>("Interactable");
  RegisterComponent<InteractableEventHandler>("InteractableEventHandler");
  RegisterComponent<PlacingObjectData>("PlacingObjectData");
  RegisterComponent<SortOrderManager>("SortOrderManager");
  RegisterComponent<ItemMover>("ItemMover");
  RegisterComponent<CameraController>("CameraController");
  RegisterComponent<CameraControllerIndependentScript>("CameraControllerIndependentScript");
  RegisterComponent<StateSaverAndLoader>("StateSaverAndLoader");
}
