#pragma once
// A placement area: a table top, a shelf, a hand, a basket, a bin. Its points each hold one object;
// an area without points simply becomes the parent of what is dropped in.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/render.h"

class PlacingObjectData : public sp::Component {
 public:
  SP_COMPONENT(PlacingObjectData)

  bool isTouchedObjectReset = false;
  bool sortObjectAccordingToPlace = false;
  bool isToUseWorldSpace = false;
  bool isManualMode = false;
  sp::Ref<sp::SpriteRenderer> objectForReference_SP;
  int sortingOrderOfPlacingObject = 0;
  bool isAutoGet = false;
  std::vector<sp::Ref<sp::GameObject>> arrayOfPoints;
  std::string clipToPlay;
  std::vector<const sp::AudioClip*> arrayOfObjectPlacedSounds;
  bool isLoopType = false;
  float ClipVolume = 0.5f;
  sp::Event<sp::GameObject*> OnObjectPlaced;  // the point that received an object
  sp::Ref<sp::AudioSource> myAudioSource;
  sp::Ref<sp::Collider2D> myCollider2D;

  // The order given to objects put here; follows the reference sprite unless in manual mode.
  int getSortingOrderToPlace();
  void SortItemsAccordingToPlacingObject();
  void PlayObjectPlacedEvent(sp::GameObject* pointObject);
  void StopLoopSound();

  void OnEnable() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
};
