/*
 * Runs a placement area: gathers its points, supplies the sorting order for what is put down and
 * restacks the contents by height. The order is derived again from the reference sprite on
 * enabling and on every request, so it follows that sprite when it changes. Start creates an audio
 * source only for a looping area; StopLoopSound does nothing without one.
 */
#include "play/placing_object_data.h"

#include <algorithm>

#include "platform/fields.h"
#include "play/interactable.h"

using namespace sp;

int PlacingObjectData::getSortingOrderToPlace() {
  // A reference at order 7 gives 8. In manual mode, or with no reference, the stored value is
  // returned as it stands.
  if (!isManualMode && objectForReference_SP) sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
  return sortingOrderOfPlacingObject;
}

void PlacingObjectData::OnEnable() {
  if (isAutoGet) {
    // Without the clear, enabling the area again would list its children twice.
    arrayOfPoints.clear();
    for (auto* c : gameObject()->children()) arrayOfPoints.emplace_back(c);
  }
  if (!isManualMode && objectForReference_SP) sortingOrderOfPlacingObject = objectForReference_SP->sortingOrder + 1;
}

void PlacingObjectData::Start() {
  myCollider2D = gameObject()->GetComponent<Collider2D>();
  if (myCollider2D) myCollider2D->isTrigger = true;
  if (isLoopType) {
    auto* src = gameObject()->AddComponent<AudioSource>();
    src->loop = true;
    src->volume = ClipVolume;
    myAudioSource = src;
  }
}

void PlacingObjectData::SortItemsAccordingToPlacingObject() {
  std::vector<Interactable*> items = gameObject()->GetComponentsInChildren<Interactable>(false);
  std::erase_if(items, [](Interactable* i) { return !i->isActiveAndEnabled(); });
  // Highest first; equal heights keep their hierarchy order.
  std::stable_sort(items.begin(), items.end(), [](Interactable* a, Interactable* b) {
    return a->gameObject()->position().y > b->gameObject()->position().y;
  });
  int order = getSortingOrderToPlace();
  // The highest item keeps the orders it has; lower ones are numbered on from the base. With base
  // 8, a second item of two sprites gets 9 and 10, and the third starts at 11.
  for (size_t i = 1; i < items.size(); ++i)
    for (auto* r : items[i]->gameObject()->GetComponentsInChildren<SpriteRenderer>(false)) r->sortingOrder = ++order;
}

void PlacingObjectData::PlayObjectPlacedEvent(GameObject* pointObject) {
  if (OnObjectPlaced.HasSubscribers()) OnObjectPlaced.Invoke(pointObject);
}

void PlacingObjectData::StopLoopSound() {
  if (!myAudioSource) return;
  myAudioSource->Stop();
  myAudioSource->clip = nullptr;
}

void PlacingObjectData::Describe(Fields& f) {
  f.Field("isTouchedObjectReset", isTouchedObjectReset);
  f.Field("sortObjectAccordingToPlace", sortObjectAccordingToPlace);
  f.Field("isToUseWorldSpace", isToUseWorldSpace);
  f.Field("isManualMode", isManualMode);
  f.Field("objectForReference_SP", objectForReference_SP);
  f.Field("sortingOrderOfPlacingObject", sortingOrderOfPlacingObject);
  f.Field("isAutoGet", isAutoGet);
  f.Field("arrayOfPoints", arrayOfPoints);
  f.Field("clipToPlay", clipToPlay);
  f.Field("arrayOfObjectPlacedSounds", arrayOfObjectPlacedSounds);
  f.Field("isLoopType", isLoopType);
  f.Field("ClipVolume", ClipVolume);
}
