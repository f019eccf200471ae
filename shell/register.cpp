#include "shell/register.h"

#include "economy/economy_hooks.h"
#include "platform/fields.h"
#include "play/hooks.h"
#include "play/state_saver_and_loader.h"
#include "shell/enable_disable_items.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"
#include "shell/save_on_leaving.h"
#include "shell/screen_recorder.h"
#if SP_HAS_CHARACTERS
#include "characters/character_bar_controller.h"
#endif

void RegisterShellComponents() {
  using sp::RegisterComponent;
  RegisterComponent<EnableDisableItems>("EnableDisableItems");
  RegisterComponent<ScreenRecorder>("ScreenRecorder");
#if SP_HAS_CHARACTERS
  // A room lists its pupils bar among its lockers: switched off, it neither scrolls nor takes a
  // pupil while a pop-up is up.
  EnableDisableItems::AddLockerKind<CharacterBarController>();
#endif
  // A scene without a lock (a minigame showing the wallet) simply has nothing to switch.
  EconomyHooks::disableInteractiveItems = [] {
    if (EnableDisableItems::instance) EnableDisableItems::instance->DisableInteractiveItems();
  };
  EconomyHooks::enableInteractiveItems = [] {
    if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
  };
  EconomyHooks::canOpenScene = [](int n, const std::string& who) { return LoadingScene::CanOpen(n, who); };
  EconomyHooks::leaveForScene = [](int n, const std::string& who) {
    if (SceneAlreadyLeaving(who) || !LoadingScene::CanOpen(n, who)) return false;
    // Going to cook keeps the room as the child left it, as the back key does.
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get()) saver->SaveTheState();
    ShowAdsOnSceneChange();
    return StartStandardSceneExit(n, who);
  };
  EconomyHooks::interactionLocked = [] { return EnableDisableItems::instance && EnableDisableItems::instance->locked(); };
  PlayHooks::dragFlagBeforeLock = [](const Interactable* x) -> std::optional<bool> {
    if (!EnableDisableItems::instance) return std::nullopt;
    return EnableDisableItems::instance->DragFlagBeforeLock(x);
  };
  SaveTheVisitWhenTheAppLeaves();
}
