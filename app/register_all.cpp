#include "app/register_all.h"

#include "platform/engine.h"
#include "play/register.h"
#if SP_HAS_SHELL
#include "shell/register_navigation.h"
#endif

void RegisterGameComponents() {
  sp::RegisterPlatformComponents();
  RegisterPlayComponents();
#if SP_HAS_SHELL
  RegisterNavigationComponents();
#endif
}
