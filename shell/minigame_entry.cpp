/*
 * Takes a child from a room into a minigame in one of two ways: by leaving for another catalogue
 * scene, or by covering the room with a copy of a pop-up. Both refuse a press while the room is
 * locked or the scene is already leaving, and both lock the room before their delayed steps begin.
 * A press that passes the tap gate is remembered until its release, which gives the gate back. The
 * pop-up side also pays out the reward when a game is won.
 */
#include "shell/minigame_entry.h"

#include <string>

#include "economy/minigame_reward.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/scheduler.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"
#include "shell/screen_fader.h"

using namespace sp;

namespace {
void PlayTapEffect(ParticleSystem* ps, Vec3 at) {
  if (!ps) return;
  ps->gameObject()->SetPosition({at.x, at.y, 0});
  ps->Play();
}

// The room's lock does not list these objects; a pop-up or payout over the room still holds them.
bool RoomLocked() {
  // A scene without a lock object counts as unlocked.
  EnableDisableItems* lock = EnableDisableItems::instance.get();
  return lock && lock->locked();
}

void LockRoom() {
  if (EnableDisableItems* lock = EnableDisableItems::instance.get()) lock->DisableInteractiveItems();
}
}  // namespace

// ---- OpenMinigameScript

void OpenMinigameScript::Start() { initialScale = gameObject()->localScale(); }

void OpenMinigameScript::OnColliderPressed() {
  if (leaving_) return;
  const std::string who = Where();
  // The gate is asked last, so a press refused here has taken nothing that a release would need to
  // return.
  if (RoomLocked() || SceneAlreadyLeaving(who)) return;
  if (!PassPropTapGate()) return;
  // Set before the target is checked, so a press that ends in notYetSound still gives the gate
  // back on release.
  held_ = true;
  // The exit would refuse a bad target too, but only after the room was locked and the advert
  // decided. Here the object stays usable and can be pressed again.
  if (!LoadingScene::CanOpen(sceneNumber, who)) {
    SoundManager::Effect(notYetSound);
    return;
  }
  leaving_ = true;
  CameraController::stop = true;
  if (auto* a = gameObject()->GetComponent<Animator>()) {
    // Disabled first, as a running animator could overwrite the restored scale.
    a->SetEnabled(false);
    gameObject()->SetLocalScale(initialScale);
  }
  SoundManager::Effect(tappingSound);
  const Vec3 p = gameObject()->position();
  // For an object at y 1.0 with an addOffset of 0.5 the effect plays at y 1.5; when isObject is
  // false the offset is ignored.
  PlayTapEffect(tapPS.get(), isObject ? Vec3{p.x, p.y + addOffset, 0} : p);
  // The way back is stored as a name and as a catalogue index, in statics that outlive this scene.
  // The index comes from the component's own field and is not checked against the name.
  GameManager::currentSceneToReturnTo = LoadingScene::ActiveSceneName();
  GameManager::sceneToReturnTo = currentSceneNumber;
  LockRoom();
  // Decided before the exit, because the loading screen reads showAds as it starts to choose its
  // caption.
  ShowAdsOnSceneChange();
  StartStandardSceneExit(sceneNumber, who);
}

void OpenMinigameScript::OnColliderReleased() {
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

void OpenMinigameScript::Describe(Fields& f) {
  f.Field("sceneNumber", sceneNumber);
  f.Field("currentSceneNumber", currentSceneNumber);
  f.Field("isObject", isObject);
  f.Field("addOffset", addOffset);
  f.Field("tappingSound", tappingSound);
  f.Field("notYetSound", notYetSound);
  f.Field("tapPS", tapPS);
}

// ---- MinigameObjectScript

MinigameObjectScript::MinigameObjectScript() {
  RegisterOperation("OpenGame", [this] { OpenGame(); });
  RegisterOperation("GameComplete", [this] { GameComplete(); });
}

void MinigameObjectScript::Awake() { instance = this; }

void MinigameObjectScript::OnDestroy() {
  // A newer object may have taken the place in its Awake; destroying the older one must not clear
  // it.
  if (instance.get() == this) instance = nullptr;
}

void MinigameObjectScript::OnColliderPressed() {
  if (RoomLocked() || SceneAlreadyLeaving(Where()) || !PassPropTapGate()) return;
  held_ = true;
  if (objectPopUp) GameManager::minigameName = objectPopUp->name;
  SoundManager::Effect(tappingSound);
  PlayTapEffect(tapPS.get(), gameObject()->position());
  LockRoom();
  if (coinObject) coinObject->SetActive(false);
  if (settingButton) settingButton->SetActive(false);
  if (NavigationHooks::closeCharacterBar) NavigationHooks::closeCharacterBar();
  if (NavigationHooks::characterBarIgnoresTouches) NavigationHooks::characterBarIgnoresTouches();
  // Only x is remembered: a camera at (3.2, 1, -10) is stored as (3.2, 0, -10). This has to happen
  // before OpenGame moves the camera.
  if (Camera* cam = Camera::main()) GameManager::cameraPreviousPosition = {cam->gameObject()->position().x, 0, -10};
  OpenGame();
}

void MinigameObjectScript::OnColliderReleased() {
  if (!held_) return;
  held_ = false;
  ReleasePropTap();
}

void MinigameObjectScript::OpenGame() {
  if (!objectPopUp) {
    Warn(this, "no objectPopUp to open; the room is given back");
    // Undoes the lock taken by the press, which would otherwise hold the room with no pop-up to
    // close.
    if (EnableDisableItems* lock = EnableDisableItems::instance.get()) lock->EnableInteractiveItems();
    return;
  }
  Ref<MinigameObjectScript> self(this);
  // Three waits follow one another: 0.8 game seconds, the fade in real seconds, then 0.8 game
  // seconds. With a fade of 1 s and game time at normal speed, the pop-up appears after about 2.6
  // s. The component and pop-up are tested again along the way, since either may be gone.
  Scheduler::After(0.8f, [self] {
    if (!self) return;
    ScreenFader* fader = ScreenFader::instance.get();
    if (fader) fader->FadingDirection = 1;
    // Without a fader the default wait still applies, so the later steps keep their timing.
    const float fadeWait = fader ? fader->FadingSpeed : ScreenFader::kDefaultFadingSpeed;
    Scheduler::After(fadeWait, [self] {
      if (!self || !self->objectPopUp) return;
      GameObject* popUp = self->objectPopUp.get();
      Camera* cam = Camera::main();
      // Moved only after the fade wait, so the jump from room to pop-up is hidden by the dark
      // screen.
      if (cam) cam->gameObject()->SetPosition({popUp->position().x, popUp->position().y, -10});
      // The pop-up brings its own sounds; the room's fall silent behind it.
      for (AudioSource* s : self->gameObject()->scene()->FindAll<AudioSource>(true))
        if (s->name() != "BGMusic" && s->name() != "SoundManager") s->volume = 0;
      Scheduler::After(0.8f, [self] {
        if (!self || !self->objectPopUp) return;
        if (ScreenFader* f = ScreenFader::instance.get()) f->FadingDirection = -1;
        GameObject* original = self->objectPopUp.get();
        // The original stays untouched as a template, so a later opening starts from a fresh copy.
        GameObject* copy = Instantiate(original, original->parent());
        copy->SetPosition(original->position());
        copy->SetActive(true);
        // Keeps the copy's name equal to GameManager::minigameName, which the press took from the
        // original.
        copy->name = original->name;
        if (Camera* c = Camera::main()) {
          // Read before the aspect is forced, so the camera's own value is the one remembered.
          GameManager::defaultCameraAspect = c->aspect();
          c->forceAspect = true;
          c->forcedAspect = GameManager::cameraAspect;
        }
      });
    }, /*realTime=*/true);
  });
}

void MinigameObjectScript::GameComplete() {
  const int reward = MinigameReward::Claim(this, GameManager::miniGameComplete, coinsToAward);
  // A negative result means there is nothing to show; a reward of 0 still goes on to Show.
  if (reward < 0) return;
  // Each win carries its own amount: a second call, paid or not, never changes one on its way.
  Ref<MinigameObjectScript> self(this);
  Scheduler::After(MinigameReward::kDelay, [self, reward] {
    if (self) MinigameReward::Show(reward);
  });
}

void MinigameObjectScript::Describe(Fields& f) {
  f.Field("objectPopUp", objectPopUp);
  f.Field("coinObject", coinObject);
  f.Field("settingButton", settingButton);
  f.Field("coinsToAward", coinsToAward);
  f.Field("tappingSound", tappingSound);
  f.Field("tapPS", tapPS);
}
