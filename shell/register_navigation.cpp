#include "shell/register_navigation.h"

#include "platform/fields.h"
#include "shell/back_button_script.h"

void RegisterNavigationComponents() { sp::RegisterComponent<BackButtonScript>("BackButtonScript"); }
