/*
 * Ties each menu component class to the name it is registered under, in one function that keeps no
 * state.
 */
#include "shell/register_menus.h"

#include "platform/fields.h"
#include "shell/ads_script.h"
#include "shell/concent_and_policy.h"
#include "shell/exit_pop_up.h"
#include "shell/main_menu_script.h"
#include "shell/parent_gate.h"
#include "shell/selection_script.h"
#include "shell/setting_script.h"
#include "shell/splash_controller.h"

void RegisterMenuComponents() {
  using sp::RegisterComponent;
  // The name is a separate string, so renaming a class must leave it alone or scene files using it
  // stop matching.
  RegisterComponent<SplashController>("SplashController");
  RegisterComponent<MainMenuScript>("MainMenuScript");
  RegisterComponent<AdsScript>("AdsScript");
  RegisterComponent<ConcentAndPolicy>("ConcentAndPolicy");
  RegisterComponent<ExitPopUp>("ExitPopUp");
  RegisterComponent<ParentGate>("ParentGate");
  RegisterComponent<SelectionScript>("SelectionScript");
  RegisterComponent<SettingScript>("SettingScript");
}
