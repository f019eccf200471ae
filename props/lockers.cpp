#include "props/lockers.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/fields.h"
#include "platform/render.h"
#include "play/camera_controller.h"
#include "play/game_manager.h"
#include "play/hooks.h"
#include "play/interactable.h"
#include "play/item_mover.h"
#include "play/main_script.h"
#include "play/names.h"
#include "play/placing_object_data.h"
#include "play/sound_manager.h"
#include "props/prop_state.h"

using namespace sp;

namespace {

constexpr float kSwingSeconds = 1.0f;
constexpr float kPi = 3.14159265f;

// What an area holds: with points (its first children), the thing on each point; without, its
// own children.
std::vector<GameObject*> ContentsOf(const Collider2D* areaCollider) {
  std::vector<GameObject*> out;
  GameObject* area = areaCollider ? areaCollider->gameObject() : nullptr;
  if (!area) return out;
  auto* pod = area->GetComponent<PlacingObjectData>();
  const int points = pod ? static_cast<int>(pod->arrayOfPoints.size()) : 0;
  if (points == 0) return area->children();
  for (int i = 0; i < points && i < area->childCount(); ++i)
    if (GameObject* point = area->GetChild(i); point->childCount() > 0) out.push_back(point->GetChild(0));
  return out;
}

void SetColliders(GameObject* o, bool on) {
  if (!o) return;
  for (auto* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}

Bounds PictureBounds(const GameObject* picture, bool fromCollider) {
  if (!picture) return {};
  if (fromCollider) {
    if (auto* c = picture->GetComponent<Collider2D>()) return c->bounds();
    return {};
  }
  if (auto* r = picture->GetComponentInChildren<SpriteRenderer>(true)) return r->bounds();
  return {};
}

}  // namespace

// --- lockers -----------------------------------------------------------------------------------

void LockerObject::Awake() {
  RegisterOperation("ActivateButtons", [this] { ActivateButtons(); });
  baseScaleX_ = gameObject()->localScale().x;
}

void LockerObject::Start() {
  defaultRotationY = angleY_;
  LockObjects();
  currentState = lockerState::close;
  CloseTheLocker();
  // Whatever the child did with it, the room's file holds it shut.
  PlayHooks::roomSaving.Add(this, [this] { CloseForSaving(); });
}

void LockerObject::OnDestroy() { PlayHooks::roomSaving.Remove(this); }

void LockerObject::OnEnable() { Subscribe(isWorkingIndependently); }
void LockerObject::OnDisable() { Subscribe(false); }

void LockerObject::Subscribe(bool on) {
  if (on == subscribed_) return;
  subscribed_ = on;
  if (on) {
    MainScript::OnMouseDown.Add(this, [this](Vec3 p) { OnTouchBegin(p); });
    MainScript::OnMouseEnded.Add(this, [this] { OnTouchEnded(); });
  } else {
    MainScript::OnMouseDown.Remove(this);
    MainScript::OnMouseEnded.Remove(this);
  }
}

void LockerObject::SetWorkingIndependently(bool on) {
  isWorkingIndependently = on;
  if (isActiveAndEnabled()) Subscribe(on);
}

void LockerObject::LockObjects() {
  for (auto& r : arrayOfAreaUnderConsidration) {
    Collider2D* area = r.get();
    if (!area) continue;
    for (GameObject* o : ContentsOf(area))
      if (auto* it = o->GetComponent<Interactable>()) it->isAllowToDrag = false;
    area->SetEnabled(false);
    if (isToHideAlsoWhenClosed) area->gameObject()->SetActive(false);
  }
}

void LockerObject::UnlockObjects() {
  // The contents wait a moment, so the touch that opened the locker does not also pick one up.
  Invoke("ActivateButtons", 0.1f);
  for (auto& r : arrayOfAreaUnderConsidration) {
    Collider2D* area = r.get();
    if (!area) continue;
    area->SetEnabled(true);
    if (isToHideAlsoWhenClosed) area->gameObject()->SetActive(true);
  }
}

void LockerObject::ActivateButtons() {
  // Shut again within the moment: the contents stay locked.
  if (currentState != lockerState::open) return;
  for (auto& r : arrayOfAreaUnderConsidration)
    for (GameObject* o : ContentsOf(r.get()))
      if (auto* it = o->GetComponent<Interactable>()) it->isAllowToDrag = true;
}

void LockerObject::SetCurrentState(lockerState s) {
  currentState = s;
  if (s == lockerState::open) OpenTheLocker();
  else CloseTheLocker();
}

void LockerObject::OpenTheLocker() {
  currentState = lockerState::open;
  if (isAngleBased) {
    Swing(rotationAngleY, true);
    return;
  }
  if (coin) SetColliders(coin.get(), true);
  if (CloseStateImage) CloseStateImage->SetActive(false);
  if (OpenStateImage) OpenStateImage->SetActive(true);
  UnlockObjects();
}

void LockerObject::CloseTheLocker() {
  currentState = lockerState::close;
  LockObjects();
  if (isAngleBased) {
    Swing(defaultRotationY, false);
    return;
  }
  if (coin) SetColliders(coin.get(), false);
  if (OpenStateImage) OpenStateImage->SetActive(false);
  if (CloseStateImage) CloseStateImage->SetActive(true);
}

void LockerObject::CloseForSaving() {
  swing_.Kill();
  stop = false;
  CancelInvoke("ActivateButtons");
  currentState = lockerState::close;
  LockObjects();
  if (isAngleBased) {
    SetAngle(defaultRotationY);
  } else {
    if (coin) SetColliders(coin.get(), false);
    if (OpenStateImage) OpenStateImage->SetActive(false);
    if (CloseStateImage) CloseStateImage->SetActive(true);
  }
  if (backDoor) SetColliders(backDoor.get(), true);
}

void LockerObject::SetAngle(float degrees) {
  angleY_ = degrees;
  // Seen from the front, a door turned about its upright hinge narrows to the hinge and, past a
  // quarter turn, opens out on the hinge's other side showing its back.
  Vec3 s = gameObject()->localScale();
  s.x = baseScaleX_ * std::cos(degrees * kPi / 180.0f);
  // Edge-on it keeps a sliver: a zero width would take its lock's collider out of the world.
  if (std::fabs(s.x) < 0.15f * std::fabs(baseScaleX_)) s.x = (s.x < 0 ? -0.15f : 0.15f) * std::fabs(baseScaleX_);
  gameObject()->SetLocalScale(s);
}

void LockerObject::Swing(float to, bool unlockAtEnd) {
  swing_.Kill();
  if (!started() || std::fabs(to - angleY_) < 1e-3f) {
    // The start of the room, or already there: no swing to watch.
    SetAngle(to);
    if (unlockAtEnd) UnlockObjects();
    stop = false;
    return;
  }
  swing_ = Tweens::Float(this, lifeToken(), angleY_, to, kSwingSeconds, [this](float a) { SetAngle(a); })
               .SetEase(Ease::InOutSine)
               .OnComplete([this, unlockAtEnd] {
                 if (unlockAtEnd) UnlockObjects();
                 stop = false;
               });
}

void LockerObject::Update() {
  if (!isAngleBased) RefreshBounds();
}

void LockerObject::RefreshBounds() {
  openStateBound = PictureBounds(OpenStateImage.get(), isColliderBased);
  closeStateBound = PictureBounds(CloseStateImage.get(), isColliderBased);
}

bool LockerObject::TouchesOwnPicture(Vec2 p) const {
  if (auto* c = gameObject()->GetComponent<Collider2D>(); c && c->isActiveAndEnabled()) return c->OverlapPoint(p);
  for (auto* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(false))
    if (r->bounds().Contains(p)) return true;
  return false;
}

bool LockerObject::UnderCharacterOrDraggable(Vec2 p) const {
  // A pupil standing in front of the locker owns the touch.
  for (const RaycastHit2D& hit : Physics2D::RaycastAll(p, {0, 1})) {
    auto* it = hit.collider->gameObject()->GetComponentInParent<Interactable>();
    if (it && (it->isCharacter() || it->gameObject()->tag == Tags::kCharacter)) return true;
  }
  // So does anything the finger is about to pick up: a toy lying in front of a shut locker, or
  // one inside an open one, is taken rather than the locker slammed.
  const int mask = ItemMover::instance ? ItemMover::instance->interactableLayer : kAllLayers;
  for (Collider2D* c : Physics2D::OverlapCircleAll(p, 0.1f, mask)) {
    auto* it = c->gameObject()->GetComponent<Interactable>();
    if (it && it->isAllowToDrag && it->isActiveAndEnabled()) return true;
  }
  return false;
}

void LockerObject::OnTouchBegin(Vec3 mousePosition) {
  if (ItemMover::selectedItem) return;
  Camera* cam = Camera::main();
  if (!cam) return;
  Vec3 w = cam->ScreenToWorldPoint(mousePosition);
  const Vec2 p{w.x, w.y};
  // Every locker of the room hears every touch: the cheap test of its own picture comes first, so
  // that only the one touched looks under the finger.
  if (isAngleBased) {
    // Only a touch on the locker itself swings it: a touch anywhere else in the room is the
    // child's for panning or picking something up.
    if (stop || !TouchesOwnPicture(p) || UnderCharacterOrDraggable(p)) return;
    CameraController::stop = true;
    stop = true;
    if (currentState == lockerState::close) {
      SoundManager::Effect(openingSound);
      SetCurrentState(lockerState::open);
    } else {
      SoundManager::Effect(closingSound);
      SetCurrentState(lockerState::close);
    }
    return;
  }
  RefreshBounds();
  const bool opening = currentState == lockerState::close;
  if (!(opening ? closeStateBound : openStateBound).Contains(p) || UnderCharacterOrDraggable(p)) return;
  CameraController::stop = true;
  SoundManager::Effect(opening ? openingSound : closingSound);
  SetCurrentState(opening ? lockerState::open : lockerState::close);
  if (backDoor) SetColliders(backDoor.get(), !opening);
}

void LockerObject::OnTouchEnded() {
  if (!ItemMover::selectedItem) CameraController::stop = false;
}

void LockerObject::Describe(Fields& f) {
  f.Field("arrayOfAreaUnderConsidration", arrayOfAreaUnderConsidration);
  f.Field("isToHideAlsoWhenClosed", isToHideAlsoWhenClosed);
  f.Field("isWorkingIndependently", isWorkingIndependently);
  f.Field("isAngleBased", isAngleBased);
  f.Field("rotationAngleY", rotationAngleY);
  f.Field("OpenStateImage", OpenStateImage);
  f.Field("CloseStateImage", CloseStateImage);
  f.Field("backDoor", backDoor);
  f.Field("coin", coin);
  f.Field("isColliderBased", isColliderBased);
  f.Field("openingSound", openingSound);
  f.Field("closingSound", closingSound);
}

void LockerObject::DumpState(Fields& f) {
  f.Enum("currentState", currentState, {"open", "close"});
  f.Field("isWorkingIndependently", isWorkingIndependently);
}

void LockerObject::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!isAngleBased && (!OpenStateImage || !CloseStateImage))
    problems.push_back({OpenStateImage ? "CloseStateImage" : "OpenStateImage",
                        "a locker that swaps pictures needs both its open and its closed picture"});
  for (size_t i = 0; i < arrayOfAreaUnderConsidration.size(); ++i) {
    const Collider2D* c = arrayOfAreaUnderConsidration[i].get();
    if (c && !c->gameObject()->GetComponent<PlacingObjectData>())
      problems.push_back({"arrayOfAreaUnderConsidration",
                          "entry " + std::to_string(i) + " (" + c->gameObject()->Path() + ") is no placement area"});
  }
}

// --- keys --------------------------------------------------------------------------------------

LockerObject* KeyScript::Locker() const {
  return lockerObject ? lockerObject->GetComponentInChildren<LockerObject>(true) : nullptr;
}

void KeyScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    isKeyUsed = false;
    PropState::Store(this, 0);
  } else if (flag == 1 && PropState::Stored(this, 0) == 1) {
    isKeyUsed = true;
    if (lockerObject)
      for (GameObject* child : lockerObject->children()) SetColliders(child, true);
    // The locker was unlocked on an earlier visit; it stays unlocked.
    if (LockerObject* locker = Locker()) locker->SetWorkingIndependently(true);
  }
  // A save during the key's turn in the lock keeps the key as a toy and the locker unlocked.
  PlayHooks::roomSaving.Add(this, [this] {
    if (unlocking_ && Scheduler::IsRunning(unlocking_)) Finish(false);
  });
}

void KeyScript::OnDestroy() { PlayHooks::roomSaving.Remove(this); }

void KeyScript::OnTriggerEnter2D(Collider2D* other) {
  if (isKeyUsed || !other || !lockerToOpenObject) return;
  if (other->gameObject()->name != lockerToOpenObject->name) return;
  GameObject* key = gameObject();
  auto* it = key->GetComponent<Interactable>();
  // The key is the lock's now, not the finger's: its drop never comes.
  if (ItemMover::selectedItem == key) ItemMover::selectedItem = nullptr;
  if (it) it->isAllowToDrag = false;
  isKeyUsed = true;
  PropState::Store(this, 1);
  // Off the drag layer, just in front of the lock it goes into.
  int lockTop = 0;
  for (auto* r : lockerToOpenObject->GetComponentsInChildren<SpriteRenderer>(false)) lockTop = std::max(lockTop, r->sortingOrder);
  if (it) it->ChangeMySortingOrderAccordingToPlace(lockTop + 1, GameLayers::kDefault);
  Tweens::Kill(key);
  unlocking_ = Scheduler::StartRoutine(this, Unlock(lockerToOpenObject->position()));
}

void KeyScript::SetMask(bool insideLock) {
  for (auto* r : gameObject()->GetComponentsInChildren<SpriteRenderer>(true))
    r->maskInteraction = insideLock ? MaskInteraction::VisibleOutsideMask : MaskInteraction::None;
}

Routine KeyScript::Unlock(Vec3 lockAt) {
  GameObject* key = gameObject();
  const float t = GameManager::gameSpeed;
  lockAt.z = 0;
  Tweens::Move(key, lockAt - Vec3{0.6f, 0, 0}, t);
  co_await WaitForSeconds{t};
  SetMask(true);
  Tweens::Move(key, lockAt - Vec3{0.25f, 0, 0}, t);
  co_await WaitForSeconds{t};
  SoundManager::Effect(unlockSound);
  co_await WaitForSeconds{0.5f};
  Tweens::Move(key, lockAt - Vec3{0.6f, 0, 0}, t);
  co_await WaitForSeconds{t};
  unlocking_ = 0;
  Finish(true);
}

void KeyScript::Finish(bool openLocker) {
  if (unlocking_) Scheduler::StopRoutine(unlocking_);
  unlocking_ = 0;
  Tweens::Kill(gameObject());
  SetMask(false);
  if (auto* it = gameObject()->GetComponent<Interactable>()) {
    it->ResetMe();
    it->isAllowToDrag = true;
  }
  if (lockerObject)
    for (GameObject* child : lockerObject->children()) SetColliders(child, true);
  LockerObject* locker = Locker();
  if (locker) locker->SetWorkingIndependently(true);
  if (!openLocker) return;
  SoundManager::Effect(lockerOpenSound);
  if (locker) locker->SetCurrentState(lockerState::open);
}

void KeyScript::Describe(Fields& f) {
  f.Field("lockerToOpenObject", lockerToOpenObject);
  f.Field("lockerObject", lockerObject);
  f.Field("unlockSound", unlockSound);
  f.Field("lockerOpenSound", lockerOpenSound);
}

void KeyScript::DumpState(Fields& f) { f.Field("isKeyUsed", isKeyUsed); }

void KeyScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (!lockerToOpenObject) problems.push_back({"lockerToOpenObject", "names no lock for the key to open"});
  if (!Locker()) problems.push_back({"lockerObject", "names no object with a LockerObject for the key to open"});
  if (!gameObject()->GetComponent<Interactable>())
    problems.push_back({"lockerObject", "a key needs an Interactable on its object to be dragged to its lock"});
}

void RegisterLockerComponents() {
  RegisterComponent<LockerObject>("LockerObject");
  RegisterComponent<KeyScript>("KeyScript");
}
