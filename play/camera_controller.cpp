#include "play/camera_controller.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/game_manager.h"
#include "play/main_script.h"

using namespace sp;

void CameraPanner::SetCameraRelatedSettings() {
  if (!myCamera || !bgTransform) return;
  auto* sr = bgTransform->GetComponent<SpriteRenderer>();
  if (!sr) return;
  float h = myCamera->orthographicSize;
  float halfView = h * myCamera->aspect();  // h * w / H on an unboxed screen
  float c = bgTransform->position().x;
  float W = sr->bounds().size().x;
  minimum_CameraX = halfView + (c - W / 2);
  maximum_CameraX = c + W / 2 - halfView;
  // A background narrower than the view leaves no room to pan: hold the camera at its centre.
  if (minimum_CameraX > maximum_CameraX) minimum_CameraX = maximum_CameraX = c;
}

void CameraPanner::OnTouchBegin(Vec3 mousePosition) {
  if (EventSystem::IsPointerOverGameObject(-1) || EventSystem::currentSelectedGameObject() || StopFlag()) return;
  TouchStartingPosition = mousePosition;
  CameraStartingPostion = myCamera ? myCamera->gameObject()->position() : gameObject()->position();
  onTouchMove = true;
}

void CameraPanner::OnTouchMoved() {
  if (StopFlag() || !myCamera) return;
  // Both points go through the camera as it stands now, so d is the finger's travel in world
  // units and the room follows the finger one to one.
  Vec3 now = myCamera->ScreenToWorldPoint(Input::mousePosition());
  Vec3 then = myCamera->ScreenToWorldPoint(TouchStartingPosition);
  Vec3 camNow = myCamera->gameObject()->position();
  float d = now.x - then.x;
  float x = std::clamp(CameraStartingPostion.x - d, minimum_CameraX, maximum_CameraX);
  myCamera->gameObject()->SetPosition(Vec3{x, camNow.y, -10});
}

void CameraPanner::Update() {
  if (Paused()) return;
  if (Input::GetMouseButtonDown(0)) OnTouchBegin(Input::mousePosition());
  else if (Input::GetMouseButtonUp(0)) onTouchMove = false;
  else if (onTouchMove) OnTouchMoved();
}

void CameraController::Start() {
  myCamera = Camera::main();
  if (MainScript::instance) bgTransform = MainScript::instance->bgTransform;
  SetCameraRelatedSettings();
}

bool CameraControllerIndependentScript::Paused() const { return GameManager::gamePaused; }

void CameraControllerIndependentScript::Describe(Fields& f) {
  f.Field("myCamera", myCamera);
  f.Field("bgTransform", bgTransform);
}
