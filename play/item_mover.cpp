/*
 * Carries one object at a time from finger down to drop, driven by MainScript's events.
 * OnTouchBegin picks the object and detaches it from its parent and its last area, OnTouchMoved
 * places and scales it, and OnTouchEnded schedules Drop, which passes it on to
 * Interactable::InteractedWith. The static selectedItem says what is held. Its companion flags,
 * stop and CameraController::stop, are raised at pick-up and cleared in Drop; while stop is set,
 * no new object is picked.
 */
#include "play/item_mover.h"
#include "play/names.h"

#include <algorithm>
#include <utility>

#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "play/camera_controller.h"
#include "play/hooks.h"
#include "play/interactable.h"
#include "play/main_script.h"
#include "play/placing_object_data.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// Areas inside the held object, inactive ones included, are off from pick-up until InteractedWith
// has returned, so the drop search is not offered the object's own areas.
void SetAreaColliders(GameObject* o, bool on) {
  for (auto* area : o->GetComponentsInChildren<PlacingObjectData>(true))
    for (auto* c : area->gameObject()->GetComponents<Collider2D>()) c->SetEnabled(on);
}

// What is drawn in front is what the finger takes: the sorting layer first, then the order within
// it, so that a pupil standing in the open bar is picked before a toy on the floor behind the bar.
std::pair<int, int> DrawnTop(const Interactable* it) {
  // Pairs compare layer first: {2, -5} beats {1, 90}. The flag lets the first renderer replace
  // this seed even when it ranks lower; without any renderer the seed itself is returned.
  std::pair<int, int> top{-1, 0};
  bool any = false;
  it->gameObject()->ForEachInChildren<SpriteRenderer>(true, [&](SpriteRenderer* r) {
    std::pair<int, int> here{SortingLayers::Index(r->sortingLayerName), r->sortingOrder};
    if (!any || here > top) top = here;
    any = true;
  });
  return top;
}

void HideCleaningIndicator(GameObject* o) {
  if (o && (o->tag == Tags::kViper || o->tag == Tags::kMop) && PlayHooks::cleaningIndicator) PlayHooks::cleaningIndicator(o, false);
}
}  // namespace

void ItemMover::OnEnable() {
  MainScript::OnMouseDown.Add(this, [this](Vec3 p) { OnTouchBegin(p); });
  MainScript::OnMouseMoved.Add(this, [this] { OnTouchMoved(); });
  MainScript::OnMouseEnded.Add(this, [this] { OnTouchEnded(); });
}

void ItemMover::OnDisable() {
  MainScript::OnMouseDown.Remove(this);
  MainScript::OnMouseMoved.Remove(this);
  MainScript::OnMouseEnded.Remove(this);
}

void ItemMover::Start() {
  myCamera = Camera::main();
  // Copied once, so MainScript must have measured the background by now; with 0 the clamp in
  // OnTouchMoved would pin a held object to the camera's height.
  screenMaxHeight = MainScript::maxHeightFromCenter;
}

Vec3 ItemMover::PointerWorld() const {
  if (!myCamera) return {};
  Vec3 screen = Input::touchCount() > 0 ? Vec3{Input::GetTouch(0).position} : Input::mousePosition();
  Vec3 w = myCamera->ScreenToWorldPoint(screen);
  w.z = 0;
  return w;
}

// Maps height to size between y = 0 and BottomYLimit. With the defaults -2, 0.4 and 1.0, y = -1
// gives t = 0.5 and scale 0.7; anything above 0 stays at 0.4 and anything below -2 at 1.0. A limit
// of 0 would divide by zero, so it yields maxScaling.
float ItemMover::DepthScale(float y) const {
  float t = BottomYLimit != 0 ? std::clamp(y / BottomYLimit, 0.0f, 1.0f) : 1.0f;
  return minScaling + (maxScaling - minScaling) * t;
}

void ItemMover::OnTouchBegin(Vec3 mosPos) {
  if (!myCamera) myCamera = Camera::main();
  if (!myCamera) return;
  location = myCamera->ScreenToWorldPoint(mosPos);
  location.z = 0;
  if (stop) return;

  Interactable* chosen = nullptr;
  std::pair<int, int> best{-1, kBackgroundSortingOrder};
  for (Collider2D* c : Physics2D::OverlapCircleAll(location.xy(), 0.1f, interactableLayer)) {
    auto* it = c->gameObject()->GetComponent<Interactable>();
    if (!it || !it->isAllowToDrag) continue;
    std::pair<int, int> h = DrawnTop(it);
    if (h.second <= kBackgroundSortingOrder) continue;
    // The comparison is strict, so of two equally ranked objects the one the overlap query listed
    // first wins.
    if (!chosen || h > best) {
      best = h;
      chosen = it;
    }
  }
  if (!chosen) return;
  GameObject* o = chosen->gameObject();

  if (chosen->tappingSound) SoundManager::Effect(chosen->tappingSound);
  CameraController::stop = true;
  stop = true;
  selectedItem = o;

  // Without a parent, the local rotation and scale set from here on are world values, which
  // DepthScale relies on.
  o->SetParent(nullptr);
  Tweens::Pause(o);
  o->SetLocalRotation(chosen->originalRotation);
  previousPosition = o->position();

  // Fired after the tweens are paused and the rotation is reset, so that a tilt started by a
  // listener such as InteractableEventHandler is neither paused nor overwritten.
  chosen->OnTouchDown.Invoke();

  SetSortingLayer(o, GameLayers::kDrag, false);
  for (auto* c : o->GetComponentsInChildren<Canvas>(false)) c->sortingLayerName = GameLayers::kDrag;
  for (auto* p : o->GetComponentsInChildren<ParticleSystem>(false)) p->sortingLayerName = GameLayers::kDrag;

  // Keeps the grip point: an object at (3, 1) taken at (2.5, 1.2) has offset (0.5, -0.2), so a
  // finger at (4, 2) puts it at (4.5, 1.8) and it does not jump to the fingertip.
  offset = o->position() - PointerWorld();
  offset.z = 0;
  SetAreaColliders(o, false);

  if (chosen->isAllowToChangeAnimation)
    if (auto* anim = o->GetComponent<Animator>(); anim && !anim->clips.empty()) anim->Play(anim->clips.front().name);

  chosen->StopLoopSound();

  // Undo what the last area did when the object arrived: its animation and its loop sound.
  if (GameObject* last = chosen->lastInteractedWithObject.get()) {
    if (auto* anim = last->GetComponent<Animator>(); anim && !anim->clips.empty()) anim->Play(anim->clips.front().name);
    if (auto* host = last->GetComponent<Interactable>()) host->isAllowToChangeAnimation = true;
    if (auto* area = last->GetComponent<PlacingObjectData>()) area->StopLoopSound();
  }
  chosen->lastInteractedWithObject = nullptr;

  if (o->tag == Tags::kMop || o->tag == Tags::kViper) {
    if (PlayHooks::cleaningIndicator) PlayHooks::cleaningIndicator(o, true);
  } else if (o->tag == Tags::kCharacter) {
    if (PlayHooks::characterPickedUp) PlayHooks::characterPickedUp(o);
  }
}

void ItemMover::OnTouchMoved() {
  GameObject* o = selectedItem.get();
  if (!o || !myCamera) return;
  Vec3 p = PointerWorld() + offset;
  p.z = 0;
  float camY = myCamera->gameObject()->position().y;
  // Clamped before scaling, so that the size matches the height the object really has.
  p.y = std::clamp(p.y, camY - screenMaxHeight, camY + screenMaxHeight);
  curPosition = p;
  o->SetPosition(p);
  float s = DepthScale(p.y);
  o->SetLocalScale(Vec3{s, s, s});
  if (o->tag == Tags::kCharacter && PlayHooks::characterDragged) PlayHooks::characterDragged(o);
}

void ItemMover::ChangeMyScaleAccordingToWorld(GameObject* objectToScale) {
  if (!objectToScale) return;
  float s = DepthScale(objectToScale->position().y);
  objectToScale->SetLocalScale(Vec3{s, s, s});
}

void ItemMover::OnTouchEnded() {
  HideCleaningIndicator(selectedItem.get());
  // The handle is passed by value so that the routine can tell this hold from a later one. It also
  // runs when nothing is held; Drop then only clears the flags.
  Scheduler::StartRoutine(this, DropAfterDelay(selectedItem));
}

Routine ItemMover::DropAfterDelay(Ref<GameObject> held) {
  co_await WaitForSeconds{0.05f};
  // A finger that lifted over nothing may be followed within the delay by one that picks
  // something up; that new hold is not this release's to drop, nor are its stop flags.
  if (selectedItem && selectedItem != held) co_return;
  Drop();
}

void ItemMover::ReleaseNow() {
  // With nothing held the stop flags may belong to a finger on a prop; they are not ours to clear.
  if (!selectedItem) return;
  HideCleaningIndicator(selectedItem.get());
  Drop();
}

void ItemMover::Drop() {
  if (GameObject* o = selectedItem.get()) {
    Interactable* it = o->GetComponent<Interactable>();
    // Cleared before the callbacks, so code they run sees nothing held and a nested ReleaseNow
    // returns at once.
    selectedItem = nullptr;
    if (it) {
      // InteractedWith may destroy the object; the raw pointer is used afterwards only if this
      // handle still resolves.
      Ref<GameObject> keep(o);
      it->EndAction();
      it->InteractedWith();
      if (keep) SetAreaColliders(o, true);
    }
  }
  CameraController::stop = false;
  stop = false;
}

void ItemMover::Describe(Fields& f) {
  f.Field("interactableLayer", interactableLayer);
  f.Field("BottomYLimit", BottomYLimit);
  f.Field("minScaling", minScaling);
  f.Field("maxScaling", maxScaling);
}
