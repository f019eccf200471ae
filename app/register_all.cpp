/*
 * Registers the components of the platform, play and adverts, then those of each optional module
 * whose SP_HAS_ switch is on.
 */
#include "app/register_all.h"

#include "platform/engine.h"
#include "ads_analytics/register.h"
#include "play/register.h"
#if SP_HAS_ECONOMY
#include "economy/register.h"
#include "economy/register_unlocks.h"
#endif
#if SP_HAS_SHELL
#include "shell/register.h"
#include "shell/register_navigation.h"
#include "shell/register_menus.h"
#include "shell/register_loading.h"
#endif
#if SP_HAS_CHARACTERS
#include "characters/register.h"
#endif
#if SP_HAS_MINIGAMES
#include "minigames/register.h"
#endif
#if SP_HAS_PROPS
#include "props/lockers.h"
#include "props/register.h"
#if SP_HAS_SHELL
#include "shell/enable_disable_items.h"
#endif
#endif

// Call it before the first scene is loaded, as main does. An optional module needs its include and
// its call under the same switch; a switch left undefined counts as 0 and drops the module without
// an error.
void RegisterGameComponents() {
  sp::RegisterPlatformComponents();
  RegisterPlayComponents();
  RegisterAdsComponents();
#if SP_HAS_ECONOMY
  RegisterEconomyComponents();
  RegisterUnlockComponents();
#endif
#if SP_HAS_SHELL
  RegisterShellComponents();  // also connects the wallet to the interaction lock
  RegisterNavigationComponents();
  RegisterMenuComponents();
  RegisterLoadingComponents();
#endif
#if SP_HAS_CHARACTERS
  RegisterCharacterComponents();
#endif
#if SP_HAS_MINIGAMES
  RegisterMinigameComponents();
#endif
#if SP_HAS_PROPS
  // The locker hook that follows joins types from props and shell, so it sits inside both
  // switches.
  RegisterPropsComponents();
#if SP_HAS_SHELL
  // A pop-up's interaction lock switches the lockers off with the rest of the room.
  EnableDisableItems::AddLockerKind<LockerObject>();
#endif
#endif
}
