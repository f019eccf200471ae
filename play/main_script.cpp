/*
 * Turns raw input into at most one static event per Update, from the first touch or the left mouse
 * button but not both. ItemMover and other listeners subscribe to these events, and read the
 * background extents that OnEnable stores in statics.
 */
#include "play/main_script.h"

#include "ads_analytics/analytics_reporter.h"
#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"

using namespace sp;

namespace {
bool ControlUnder(int fingerId) {
  return EventSystem::IsPointerOverGameObject(fingerId) || EventSystem::currentSelectedGameObject() != nullptr;
}
}  // namespace

void MainScript::Awake() {
  instance = this;
  isTouchEnabled = true;
  // The event outlives this component, so OnDestroy removes the listener under the same key.
  SceneManager::sceneLoaded().Add(this, [](const std::string& scene) {
    AnalyticsReporter::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GameScene, scene);
  });
}

void MainScript::OnDestroy() { SceneManager::sceneLoaded().Remove(this); }

void MainScript::OnEnable() { MeasureBackground(); }

// Without a background object or sprite the earlier static values stay in place.
void MainScript::MeasureBackground() {
  if (!bgTransform) return;
  auto* sr = bgTransform->GetComponent<SpriteRenderer>();
  if (!sr) return;
  bgBounds = sr->bounds();
  maxHeightFromCenter = bgBounds.extents.y;
  maxWidthFromCenter = bgBounds.extents.x;
}

void MainScript::Update() {
  if (isTouchEnabled) {
    if (Input::touchCount() == 0) return;
    Touch t = Input::GetTouch(0);
    // Only Began checks for controls, so a drag begun in the room still gets its moves and its end
    // while over a button.
    switch (t.phase) {
      case TouchPhase::Moved: OnMouseMoved.Invoke(); break;
      case TouchPhase::Ended: OnMouseEnded.Invoke(); break;
      case TouchPhase::Began:
        if (ControlUnder(t.fingerId)) return;
        OnMouseDown.Invoke(Vec3{t.position.x, t.position.y, 0});
        break;
      default: break;
    }
    // While touch is enabled the mouse branch is not reached, even with no finger down.
    return;
  }
  if (Input::GetMouseButtonDown(0)) {
    if (ControlUnder(-1)) return;
    Vec3 m = Input::mousePosition();
    OnMouseDown.Invoke(Vec3{m.x, m.y, 0});
  } else if (Input::GetMouseButtonUp(0)) {
    OnMouseEnded.Invoke();
  } else if (Input::GetMouseButton(0)) {
    OnMouseMoved.Invoke();
  }
}

void MainScript::Describe(Fields& f) {
  f.Field("bgTransform", bgTransform);
  f.Field("isTouchEnabled", isTouchEnabled);
}
