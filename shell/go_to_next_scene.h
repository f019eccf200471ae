#pragma once
// Leaving a scene: the standard exit every menu, room and minigame uses before the loading
// screen, the next-scene button that goes through the catalogue, and the one that opens a scene
// by name directly.
#include <functional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

// Pieces the shell calls without linking them; whoever registers them fills these. An empty hook
// does nothing.
struct NavigationHooks {
  static inline std::function<void()> closeCharacterBar;  // the character bar's ClosePanel
  // The bar's panel stops taking touches while a minigame pop-up covers the room.
  static inline std::function<void()> characterBarIgnoresTouches;
};

struct SceneExitOptions {
  // Game seconds before the fade-out starts (a minigame's way back waits 0.8 s twice: 1.6).
  float gameSecondsBefore = 0.8f;
  // Wait the fader's FadingSpeed in real seconds before the loading screen (room selection skips it).
  bool waitForFade = true;
};

// Waits, fades out, waits for the fade and opens sceneNumber through the loading screen. A target
// that cannot open is refused at once with a log line naming `who`, and nothing fades. The exit is
// tied to the scene, not to a component: hiding or destroying the caller does not stop it, and a
// scene change drops it. Should the target vanish during the wait, the scene fades back in.
//
// A scene is left one way only. While an exit is under way a second request is refused (false,
// with a log line naming `who`): the screen is already fading toward the first target, the room is
// locked and the advert decided, and a child who saw it go should arrive where it was going rather
// than be turned round by a later press.
bool StartStandardSceneExit(int sceneNumber, const std::string& who, SceneExitOptions options = {});

// True while a standard exit has started and not yet handed over to the loading screen (or given
// up); then it also logs that the way out `who` asked for is not taken. Callers that lock, count an
// advert or change anything before their exit ask this first.
bool SceneAlreadyLeaving(const std::string& who);

// Decides whether the next loading screen shows an interstitial, also in a scene that carries no
// GameManager (the decision lives in GameManager's statics).
void ShowAdsOnSceneChange();

// A button that leaves through the loading screen to a catalogue index.
class GoToNextSceneScript : public sp::Component {
 public:
  SP_COMPONENT(GoToNextSceneScript)
  int sceneNumber = 0;

  void GoToNextScene();

  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::Ref<sp::Button> button_;
  bool leaving_ = false;
};

// A button that opens a scene by name without the loading screen, after the splash closes.
class GoToNextSceneDirect : public sp::Component {
 public:
  SP_COMPONENT(GoToNextSceneDirect)
  static constexpr float kWaitSeconds = 2.0f;

  std::vector<sp::Ref<sp::GameObject>> arrayOfButtonsToHide;
  std::string nextSceneName;
  bool isUseSaving = true;
  bool stop = false;

  void GoToNextScene();

  void Start() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  void Restore();
  sp::Ref<sp::Button> button_;
};
