#include "app/register_all.h"

#include "platform/engine.h"
#include "ads_analytics/register.h"
#include "play/register.h"
#if SP_HAS_ECONOMY
#include "economy/register.h"
#endif
#if SP_HAS_SHELL
#include "shell/register.h"
#include "shell/register_navigation.h"
#endif
#if SP_HAS_CHARACTERS
#include "characters/register.h"
#endif

void RegisterGameComponents() {
  sp::RegisterPlatformComponents();
  RegisterPlayComponents();
  RegisterAdsComponents();
#if SP_HAS_ECONOMY
  RegisterEconomyComponents();
#endif
#if SP_HAS_SHELL
  RegisterShellComponents();  // also connects the wallet to the interaction lock
  RegisterNavigationComponents();
#endif
#if SP_HAS_CHARACTERS
  RegisterCharacterComponents();
#endif
}
