/*
 * Registers the loading, fading and next-scene components and, in builds with characters, fills
 * two navigation hooks that act on the character bar.
 */
#include "shell/register_loading.h"

#include "platform/fields.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"
#if SP_HAS_CHARACTERS
#include "characters/character_bar_controller.h"
#endif

void RegisterLoadingComponents() {
  using sp::RegisterComponent;
  RegisterComponent<LoadingScene>("LoadingScene");
  RegisterComponent<ScreenFader>("ScreenFader");
  RegisterComponent<GoToNextSceneScript>("GoToNextSceneScript");
  RegisterComponent<GoToNextSceneDirect>("GoToNextSceneDirect");
#if SP_HAS_CHARACTERS
  // The instance is looked up at each call, not captured, so the hook does nothing in a scene
  // without a bar.
  NavigationHooks::closeCharacterBar = [] {
    if (CharacterBarController* bar = CharacterBarController::instance.get()) bar->ClosePanel();
  };
  // A missing bar, button or image ends the chain as null, and nothing is changed.
  NavigationHooks::characterBarIgnoresTouches = [] {
    CharacterBarController* bar = CharacterBarController::instance.get();
    sp::Button* panel = bar ? bar->characterPanelButton.get() : nullptr;
    if (auto* im = panel ? panel->gameObject()->GetComponent<sp::Image>() : nullptr) im->raycastTarget = false;
  };
#endif
}
