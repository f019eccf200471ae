#include "shell/go_to_next_scene.h"

#include <memory>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/time.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "play/state_saver_and_loader.h"
#include "shell/enable_disable_items.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"
#include "shell/splash_controller.h"

using namespace sp;

namespace {
// The target of the exit under way. Held by that exit's pending steps only, so the exit counts as
// under way exactly as long as one of them is still to run: a scene change (which drops them) or
// a target that could not open ends it without anyone having to remember to.
std::weak_ptr<const std::string> exitUnderWay;

std::shared_ptr<const std::string> ClaimSceneExit(std::string target) {
  auto claim = std::make_shared<const std::string>(std::move(target));
  exitUnderWay = claim;
  return claim;
}
}  // namespace

bool SceneAlreadyLeaving(const std::string& who) {
  auto running = exitUnderWay.lock();
  if (!running) return false;
  Log(who + ": the scene is already leaving for '" + *running + "'; this way out is not taken");
  return true;
}

bool StartStandardSceneExit(int sceneNumber, const std::string& who, SceneExitOptions options) {
  if (SceneAlreadyLeaving(who)) return false;
  if (!LoadingScene::CanOpen(sceneNumber, who)) return false;
  auto underWay = ClaimSceneExit(std::string(LoadingScene::SceneName(sceneNumber)));
  // Every way out of a room keeps the room: the next-room button, Home and a minigame entry leave
  // the child's arrangement just as the back key does.
  if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get()) saver->SaveTheState();
  Scheduler::After(options.gameSecondsBefore, [sceneNumber, options, underWay] {
    ScreenFader* fader = ScreenFader::instance.get();
    if (fader) fader->FadingDirection = 1;
    auto open = [sceneNumber, underWay] {
      if (LoadingScene::LoadScene(sceneNumber)) return;
      if (ScreenFader* f = ScreenFader::instance.get()) f->FadingDirection = -1;
    };
    if (!options.waitForFade) {
      open();
      return;
    }
    const float fadeWait = fader ? fader->FadingSpeed : ScreenFader::kDefaultFadingSpeed;
    // Real time: a scene left from a paused state must still get to the loading screen.
    Scheduler::After(fadeWait, open, /*realTime=*/true);
  });
  return true;
}

void ShowAdsOnSceneChange() {
  if (GameManager* gm = GameManager::instance.get()) {
    gm->ShowAdsOnScene();
    return;
  }
  GameManager().ShowAdsOnScene();
}

namespace {

// Binds a button on the component's own object to `press`; logs when there is none to press.
Ref<Button> BindButton(Component* owner, std::function<void()> press) {
  Button* b = owner->gameObject()->GetComponent<Button>();
  if (!b) {
    Log(std::string(owner->TypeName()) + " on '" + owner->gameObject()->Path() +
        "': no Button on the object, so nothing can press it");
    return nullptr;
  }
  b->onClick.Add(owner, std::move(press));
  return b;
}

}  // namespace

// ---- GoToNextSceneScript

void GoToNextSceneScript::Start() {
  button_ = BindButton(this, [this] { GoToNextScene(); });
}

void GoToNextSceneScript::OnDestroy() {
  if (button_) button_->onClick.Remove(this);
}

void GoToNextSceneScript::GoToNextScene() {
  if (leaving_) return;
  const std::string who = Where();
  // Refused before anything is locked or faded, so the child keeps playing where they are; and
  // while the scene is already on its way out this press changes nothing, not even the advert.
  if (SceneAlreadyLeaving(who) || !LoadingScene::CanOpen(sceneNumber, who)) return;
  leaving_ = true;
  const std::string scene = LoadingScene::ActiveSceneName();
  if (scene != "1. Main Menu Scene" && scene != "9. DartGame") {
    Time::SetTimeScale(1);
    if (button_) button_->interactable = false;
    if (NavigationHooks::closeCharacterBar) NavigationHooks::closeCharacterBar();
    if (EnableDisableItems* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
    // The lock clears button faces; the dart board is the picture the child just tapped.
    if (name() == "dartBoard")
      if (auto* im = gameObject()->GetComponent<Image>()) im->color = Color{1, 1, 1, 1};
    ShowAdsOnSceneChange();
  }
  StartStandardSceneExit(sceneNumber, who);
}

void GoToNextSceneScript::Describe(Fields& f) { f.Field("sceneNumber", sceneNumber); }

// ---- GoToNextSceneDirect

void GoToNextSceneDirect::Start() {
  button_ = BindButton(this, [this] { GoToNextScene(); });
}

void GoToNextSceneDirect::OnDestroy() {
  if (button_) button_->onClick.Remove(this);
}

void GoToNextSceneDirect::GoToNextScene() {
  if (stop) return;
  const std::string who = Where();
  if (SceneAlreadyLeaving(who)) return;
  if (nextSceneName.empty() || !SceneManager::CanLoad(nextSceneName)) {
    Log(who + ": no scene named '" + nextSceneName +
        "'; staying in '" + LoadingScene::ActiveSceneName() + "'");
    return;
  }
  stop = true;
  if (SoundManager* sound = SoundManager::instance.get()) sound->PlayEffect(sound->buttonClick);
  if (isUseSaving)
    if (StateSaverAndLoader* saver = StateSaverAndLoader::instance.get()) saver->SaveTheState();
  for (auto& o : arrayOfButtonsToHide)
    if (o) o->SetActive(false);
  if (SplashController* splash = SplashController::instance.get()) splash->CloseSplash();
  // Not a routine of this component: the button may be among the objects just hidden.
  Ref<GoToNextSceneDirect> self(this);
  Scheduler::After(kWaitSeconds, [self, name = nextSceneName, underWay = ClaimSceneExit(nextSceneName)] {
    if (SceneManager::LoadScene(name)) return;
    if (self) self->Restore();
  });
}

void GoToNextSceneDirect::Restore() {
  for (auto& o : arrayOfButtonsToHide)
    if (o) o->SetActive(true);
  stop = false;
}

void GoToNextSceneDirect::Describe(Fields& f) {
  f.Field("arrayOfButtonsToHide", arrayOfButtonsToHide);
  f.Field("nextSceneName", nextSceneName);
  f.Field("isUseSaving", isUseSaving);
}
