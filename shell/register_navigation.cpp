/*
 * Registers the back button, the drop-down menu and both minigame entry components, each under a
 * string equal to its class name.
 */
#include "shell/register_navigation.h"

#include "platform/fields.h"
#include "shell/back_button_script.h"
#include "shell/drop_down_menu_script.h"
#include "shell/minigame_entry.h"

void RegisterNavigationComponents() {
  using sp::RegisterComponent;
  RegisterComponent<BackButtonScript>("BackButtonScript");
  RegisterComponent<DropDownMenuScript>("DropDownMenuScript");
  RegisterComponent<OpenMinigameScript>("OpenMinigameScript");
  RegisterComponent<MinigameObjectScript>("MinigameObjectScript");
}
