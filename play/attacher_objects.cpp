/*
 * Keeps a string drawn between a fixed anchor and a draggable object, and decides where the object
 * goes when released. Each enabling builds a new string from the template, and each LateUpdate
 * moves its last point to the object before redrawing. On release InteractedWith looks for a
 * listed area close by; failing that, ResetAttacherObject tweens the object back to the position
 * noted in Start.
 */
#include "play/attacher_objects.h"
#include "play/names.h"

#include "platform/fields.h"
#include "platform/instantiate.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/placing_object_data.h"
#include "play/sound_manager.h"
#include "play/thread_handler.h"

using namespace sp;

void AttacherObjects::OnEnable() { MakeThread(); }

void AttacherObjects::OnDisable() {
  // A string left drawn while its object is away would hang from the anchor to nowhere.
  if (threadObject_) threadObject_->SetActive(false);
}

void AttacherObjects::OnDestroy() {
  if (threadObject_) Destroy(threadObject_.get());
}

void AttacherObjects::MakeThread() {
  // A fresh string each time the object comes back, measured from where things stand now.
  if (threadObject_) Destroy(threadObject_.get());
  // Cleared ahead of the early returns, so after a failed build FollowEnd and LateUpdate find
  // nothing to work on.
  threadObject_ = nullptr;
  threadUsing = nullptr;
  endPoint = nullptr;
  GameObject* me = gameObject();
  if (ThreadPrefab.empty()) {
    Warn(this, "no ThreadPrefab is set; it has no string");
    return;
  }
  GameObject* t = InstantiateTemplate(*me->scene(), ThreadPrefab, nullptr);
  if (!t) {
    Warn(this, "the string template '" + ThreadPrefab + "' did not build");
    return;
  }
  t->name = me->name + " Thread";
  t->SetActive(true);
  // Kept before the points are checked, so a tree without usable points is still hidden and
  // destroyed along with this object.
  threadObject_ = t;
  ThreadRenderer* thread = t->GetComponentInChildren<ThreadRenderer>(true);
  if (!thread || thread->arrayOfThreadPoints.empty() || !thread->arrayOfThreadPoints.front() ||
      !thread->arrayOfThreadPoints.back()) {
    Warn(this, "the template '" + ThreadPrefab +
        "' has no ThreadRenderer with points; it has no string");
    return;
  }
  threadUsing = thread;
  if (auto* line = thread->gameObject()->GetComponent<LineRenderer>()) {
    // Alpha is fixed at 1; the alpha of threadColor has no effect.
    Color c{threadColor.r, threadColor.g, threadColor.b, 1};
    line->startColor = line->endColor = c;
    line->startWidth = line->endWidth = threadWidth;
  }
  // The anchored end is placed once per string; only the free end is followed afterwards.
  if (startingStaticPoint) thread->arrayOfThreadPoints.front()->SetPosition(startingStaticPoint->position());
  endPoint = thread->arrayOfThreadPoints.back();
  // The free end starts on the object too, so that the string is measured and first drawn whole.
  FollowEnd();
}

void AttacherObjects::Start() {
  Interactable::Start();
  // Relative to the starting parent, so ResetAttacherObject goes back under initParent before it
  // uses this.
  initialPosition = gameObject()->localPosition();
}

void AttacherObjects::FollowEnd() {
  if (endingMovingPoint && endPoint) endPoint->SetPosition(endingMovingPoint->position());
}

void AttacherObjects::LateUpdate() {
  // After the frame's drags and tweens, so that the string never trails its object by a frame.
  FollowEnd();
  // A string made this frame may not have started yet; drawing waits until it has.
  if (threadUsing && threadUsing->started()) threadUsing->UpdateLine();
}

void AttacherObjects::InteractedWith() {
  GameObject* o = gameObject();
  auto* own = o->GetComponent<SpriteRenderer>();
  // A quarter of the sprite's width: a sprite 2 units wide searches within 0.5. Without a sprite
  // of its own the radius is 0.
  float r = own ? own->bounds().size().x * 0.25f : 0;
  for (Collider2D* c : Physics2D::OverlapCircleAll(o->position().xy(), r)) {
    if (!c || !c->alive()) continue;
    auto* area = c->gameObject()->GetComponent<PlacingObjectData>();
    if (!area) continue;
    for (size_t i = 0; i < arrayOfAreasToCollideWith.size(); ++i) {
      if (arrayOfAreasToCollideWith[i].get() != c) continue;
      if (!area->arrayOfPoints.empty()) {
        int k = FindNearestAvailableChildPointInArea(static_cast<int>(i));
        // A full area does not end the search; the colliders after it still get their turn.
        if (k == -1) continue;
        GameObject* point = area->arrayOfPoints[static_cast<size_t>(k)].get();
        PlayARandomPlaceOrItemSound(area->arrayOfObjectPlacedSounds, area->isLoopType, area->myAudioSource.get());
        o->SetParent(point);
        o->SetLocalScale(originalScale);
        ChangeMySortingOrderAccordingToPlace(area->getSortingOrderToPlace(), GameLayers::kDefault);
        Tweens::Move(o, point->position(), 0.25f);
        return;
      }
      // An area without points takes the object where it was let go, with no tween.
      o->SetParent(area->gameObject());
      o->SetLocalScale(originalScale);
      PlayARandomPlaceOrItemSound(area->arrayOfObjectPlacedSounds, area->isLoopType, area->myAudioSource.get());
      ChangeMySortingOrderAccordingToPlace(area->getSortingOrderToPlace(), GameLayers::kDefault);
      return;
    }
  }
  if (springBackSound) SoundManager::Effect(springBackSound);
  ResetAttacherObject();
}

void AttacherObjects::ResetAttacherObject() {
  GameObject* o = gameObject();
  ChangeMySortingOrderAccordingToPlace(initSortingOrder, GameLayers::kDefault);
  o->SetParent(initParent.get());
  o->SetLocalScale(originalScale);
  o->SetLocalRotation(originalRotation);
  // Whatever move was under way (a placement) gives way to the way home.
  Tweens::Kill(o);
  // The object may be destroyed during the move, so the callback holds a Ref and checks it.
  Ref<GameObject> self(o);
  Tweens::LocalMove(o, initialPosition, 0.25f).OnComplete([self] {
    if (self) PutThreadsOnLayer(self->scene(), GameLayers::kDefault);
  });
}

void AttacherObjects::Describe(Fields& f) {
  Interactable::Describe(f);
  f.Field("startingStaticPoint", startingStaticPoint);
  f.Field("endingMovingPoint", endingMovingPoint);
  f.Field("ThreadPrefab", ThreadPrefab);
  f.Field("threadColor", threadColor);
  f.Field("threadWidth", threadWidth);
}
