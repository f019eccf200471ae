/*
 * Lets the player tap a picture to enter its room, or go back to the main menu. Start places the
 * camera and, on a first visit, runs a sweep before taps count. Update passes presses to
 * OnTouchBegin, which finds the picture and calls Refuse or Highlight, and the fades of Highlight
 * end in MinigamePressed. stop blocks taps on pictures, chosen_ marks a highlighted room and
 * leaving_ an exit under way; BackButtonPressed gives way to the last two.
 */
#include "shell/selection_script.h"

#include <algorithm>

#include "ads_analytics/analytics_reporter.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"
#include "shell/enable_disable_items.h"
#include "shell/go_to_next_scene.h"
#include "shell/loading_scene.h"

using namespace sp;

namespace {

// Whoever calls this has to call EnableInteractiveItems if the exit then fails, or the screen
// stays locked.
void LockScene() {
  if (EnableDisableItems::instance) EnableDisableItems::instance->DisableInteractiveItems();
}

SpriteRenderer* SpriteOf(GameObject* o) { return o ? o->GetComponent<SpriteRenderer>() : nullptr; }
// Only the child at index 0 is looked at, so the sprite to highlight has to stay first.
SpriteRenderer* ChildSpriteOf(GameObject* o) {
  return o && o->childCount() > 0 ? o->GetChild(0)->GetComponent<SpriteRenderer>() : nullptr;
}

}  // namespace

SelectionScript::SelectionScript() {
  RegisterOperation("BackButtonPressed", [this] { BackButtonPressed(); });
  RegisterOperation("ScrollCamera", [this] { ScrollCamera(); });
}

void SelectionScript::Describe(Fields& f) {
  // The two lists are paired by index: content[i] opens contentSceneName[i].
  f.Records("rooms", {{"picture", "content", content}, {"scene", "contentSceneName", contentSceneName}});
  f.Field("selectSound", selectSound);
  f.Field("selectPS", selectPS);
  f.Field("backButton", backButton);
  f.Field("notYetSound", notYetSound);
}

// gameSpeed is used as seconds here: a value of 1 gives a sweep of 3.5 s.
float SelectionScript::SweepSeconds() { return GameManager::gameSpeed + 2.5f; }

void SelectionScript::ReportVisit() {
  AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GameScene,
                                 LoadingScene::ActiveSceneName());
}

void SelectionScript::Awake() {
  // Reported once when the scene has loaded and once more when this starts.
  SceneManager::sceneLoaded().Add(this, [this](const std::string&) { ReportVisit(); });
}

// The handler captures this, so it must not outlive the object.
void SelectionScript::OnDestroy() { SceneManager::sceneLoaded().Remove(this); }

// Prefers the controller's camera and falls back on the main one. The result can be null, so
// callers test it.
GameObject* SelectionScript::CameraObject() const {
  if (CameraControllerIndependentScript::instance && CameraControllerIndependentScript::instance->myCamera)
    return CameraControllerIndependentScript::instance->myCamera->gameObject();
  Camera* cam = Camera::main();
  return cam ? cam->gameObject() : nullptr;
}

void SelectionScript::Start() {
  ReportVisit();
  Input::multiTouchEnabled = false;
  // Pictures take no taps until the sweep has ended or the visit proves not to be the first.
  stop = true;
  if (content.size() != contentSceneName.size())
    Warn(this, "content has " + std::to_string(content.size()) +
        " pictures but contentSceneName " + std::to_string(contentSceneName.size()) +
        " scene numbers; a picture without a number opens nothing");

  auto* controller = CameraControllerIndependentScript::instance.get();
  if (controller) {
    controller->SetCameraRelatedSettings();
    minCameraX = controller->minimum_CameraX;
    maxCameraX = controller->maximum_CameraX;
  } else {
    Warn(this, "no CameraControllerIndependentScript; the school cannot scroll");
  }
  CameraControllerIndependentScript::stop = true;
  GameObject* cam = CameraObject();
  if (cam) cam->SetPosition({minCameraX, cam->position().y, -10});

  int firstTime = PlayerPrefs::GetInt("FirstTime");
  if (firstTime == 0) {
    // Set before the sweep starts, not when it ends, so a first visit left halfway still counts.
    PlayerPrefs::SetInt("FirstTime", 1);
    ScrollCamera();
    return;
  }
  if (firstTime != 1)
    Log("SelectionScript: the stored \"FirstTime\" is " + std::to_string(firstTime) +
        ", which the game never writes; taken as an earlier visit");
  stop = false;
  CameraControllerIndependentScript::stop = false;
}

void SelectionScript::ScrollCamera() {
  GameObject* cam = CameraObject();
  Ref<SelectionScript> self(this);
  // Jumps back to minCameraX after the sweep and frees the scrolling. Back can be pressed during
  // the sweep, so stop is released only if no exit has begun.
  auto done = [self] {
    if (!self) return;
    if (GameObject* c = self->CameraObject()) c->SetPosition({self->minCameraX, c->position().y, -10});
    CameraControllerIndependentScript::stop = false;
    if (!self->leaving_) self->stop = false;
  };
  // With nothing to move, done has to run at once, or stop would stay true and no picture could be
  // tapped.
  if (!cam) {
    done();
    return;
  }
  Tweens::Move(cam, {maxCameraX, cam->position().y, -10}, SweepSeconds()).SetEase(Ease::InOutSine).OnComplete(done);
}

void SelectionScript::Update() {
  if (GameManager::gamePaused) return;
  if (Input::GetKeyDown(Key::Back) && BackCanBePressed()) BackButtonPressed();
  // The touch loop is skipped once the mouse reports a press, so a press reported both ways calls
  // OnTouchBegin once. Of the touches, only finger 0 counts, and only as it lands.
  bool down = Input::GetMouseButtonDown(0);
  for (int i = 0; !down && i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    down = t.fingerId == 0 && t.phase == TouchPhase::Began;
  }
  if (down) OnTouchBegin();
}

void SelectionScript::OnTouchBegin() {
  GameObject* cam = CameraObject();
  Camera* camera = cam ? cam->GetComponent<Camera>() : nullptr;
  if (camera) {
    Vec3 w = camera->ScreenToWorldPoint(Input::mousePosition());
    location = {w.x, w.y, 0};
  }
  if (stop || content.empty() || !camera) return;
  // A press on an on-screen control (Back, settings) belongs to that control, not to the room behind it.
  if (EventSystem::IsPointerOverGameObject(-1)) return;
  for (size_t i = 0; i < content.size(); ++i) {
    GameObject* picture = content[i].get();
    if (!picture || !picture->activeInHierarchy()) continue;
    auto* collider = picture->GetComponent<Collider2D>();
    // The test uses the collider's bounds, not its exact shape, and where pictures overlap the
    // first in the list wins.
    if (!collider || !collider->isActiveAndEnabled() || !collider->bounds().Contains(location.xy())) continue;
    // With five pictures and four scene numbers, the picture at index 4 ends up here.
    if (i >= contentSceneName.size()) {
      Log("SelectionScript: picture " + picture->Path() + " has no scene number; it opens nothing");
      return;
    }
    int number = contentSceneName[i];
    // Asked before Highlight, so a refused picture neither locks the scene nor sets stop.
    if (!LoadingScene::CanOpen(number, "SelectionScript")) {
      Refuse(picture);
      return;
    }
    Highlight(picture, number);
    return;
  }
}

// Highlight leaves the animators running and Back switches them off; the rotation goes to 0 in
// both cases.
void SelectionScript::ResetPictures(bool stopAnimators) {
  for (auto& p : content) {
    if (!p) continue;
    if (stopAnimators)
      if (auto* a = p->GetComponent<Animator>()) a->SetEnabled(false);
    p->SetLocalRotation(0);
  }
}

void SelectionScript::Highlight(GameObject* picture, int sceneNumber) {
  stop = true;
  chosen_ = true;
  SoundManager::Effect(selectSound);
  if (selectPS) {
    Vec3 p = picture->position();
    // Only x and y follow the picture; the particles keep their own z, and with it their depth.
    selectPS->gameObject()->SetPosition({p.x, p.y, selectPS->gameObject()->position().z});
    selectPS->Play();
  }
  ResetPictures(false);
  LockScene();

  // Length of each half of the highlight, down to half alpha and back. A gameSpeed of 1 gives 0.75
  // s each way, so 1.5 s before the exit; the max keeps values under 0.25 from giving a negative
  // time.
  const float half = std::max(0.0f, GameManager::gameSpeed - 0.25f);
  SpriteRenderer* own = SpriteOf(picture);
  SpriteRenderer* child = ChildSpriteOf(picture);
  Ref<SelectionScript> self(this);
  auto open = [self, sceneNumber] {
    if (self) self->MinigamePressed(sceneNumber);
  };
  // The picture's own sprite then carries the highlight, and with no sprite at all the room opens
  // at once. Some path must reach open, because stop and the lock are already set.
  if (!child) {
    Log("SelectionScript: picture " + picture->Path() + " has no first child with a sprite to highlight");
    if (own) Tweens::Fade(own, 0.5f, half).OnComplete([own, half, open] { Tweens::Fade(own, 1, half).OnComplete(open); });
    else open();
    return;
  }
  if (own) Tweens::Fade(own, 0.5f, half);
  Ref<SpriteRenderer> ownRef(own);
  // Only the child's second fade calls open; the picture's own fade runs beside it, so the exit is
  // asked for once.
  Tweens::Fade(child, 0.5f, half).OnComplete([ownRef, child, half, open] {
    if (ownRef) Tweens::Fade(ownRef.get(), 1, half);
    Tweens::Fade(child, 1, half).OnComplete(open);
  });
}

void SelectionScript::Refuse(GameObject* picture) {
  SoundManager::Effect(notYetSound);
  // A little squeeze says "not yet" without words; the picture comes back to its size.
  Tweens::Kill(picture, true);
  Vec3 size = picture->localScale();
  // Two loops of 0.1 s, then the callback sets the exact size read before the squeeze.
  Tweens::Scale(picture, size * 0.9f, 0.1f).SetLoops(2, true).OnComplete([p = Ref<GameObject>(picture), size] {
    if (p) p->SetLocalScale(size);
  });
}

void SelectionScript::MinigamePressed(int sceneNumber) {
  if (leaving_) return;
  // Asked again although OnTouchBegin has done so, because the highlight's fades ran in between.
  if (!LoadingScene::CanOpen(sceneNumber, "SelectionScript")) {
    // Give the screen back, as the tap that got here had locked it.
    if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
    stop = false;
    chosen_ = false;
    return;
  }
  // From here on a further call of MinigamePressed or BackButtonPressed returns at its first test.
  leaving_ = true;
  if (backButton) backButton->interactable = false;
  sceneName = sceneNumber;
  ShowAdsOnSceneChange();
  // The loading screen opens as soon as the fade-out starts, without waiting for it.
  StartStandardSceneExit(sceneName, "SelectionScript", {.gameSecondsBefore = 0.8f, .waitForFade = false});
}

// The device back key does what the on-screen Back does, and only when Back itself could be
// pressed: not under the settings pop-up, not once a room is chosen.
bool SelectionScript::BackCanBePressed() const {
  // Without a backButton the key is let through here, and BackButtonPressed still tests leaving_
  // and chosen_.
  return !backButton || (backButton->interactable && backButton->gameObject()->activeInHierarchy());
}

void SelectionScript::BackButtonPressed() {
  // One way out per visit: a room chosen first keeps its highlight and goes.
  if (leaving_ || chosen_) return;
  leaving_ = true;
  // Keeps pictures from being tapped while the exit runs; it is released below if the exit is
  // refused.
  stop = true;
  LockScene();
  ResetPictures(true);
  if (backButton) backButton->interactable = false;
  ShowAdsOnSceneChange();
  if (!StartStandardSceneExit(LoadingScene::kMainMenu, "SelectionScript")) {
    // No way home after all: the screen stays usable.
    leaving_ = false;
    stop = false;
    // Undoes the LockScene call made before the exit was tried.
    if (EnableDisableItems::instance) EnableDisableItems::instance->EnableInteractiveItems();
    if (backButton) backButton->interactable = true;
  }
}
