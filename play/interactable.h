#pragma once
// Every object the child can pick up and put down. Remembers where it started and how it is drawn,
// which areas accept it and which sounds it makes; InteractedWith decides where a released object
// ends up.
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/physics.h"

class PlacingObjectData;
namespace sp {
class SpriteRenderer;
class Canvas;
class ParticleSystem;
}  // namespace sp

class Interactable : public sp::Component {
 public:
  SP_COMPONENT(Interactable)

  std::vector<sp::Ref<sp::Collider2D>> arrayOfAreasToCollideWith;
  bool isAllowToDrag = true;
  bool isCheckDownwards = true;
  bool isAllowToChangeAnimation = true;
  std::string animationToTrigger;
  const sp::AudioClip* tappingSound = nullptr;
  std::vector<const sp::AudioClip*> arrayOfObjectPlacedSounds;
  bool isLoopType = false;
  float ClipVolume = 0.5f;
  sp::Ref<sp::AudioSource> myAudioSource;
  sp::Vec3 originalScale{1, 1, 1};
  sp::Vec3 originalPosition;
  float originalRotation = 0;
  sp::Ref<sp::GameObject> initParent;
  int initSortingOrder = 0;
  bool initAllowToDrag = true;
  bool initIsOnGround = false;
  bool DetectOnlyGroundWithinSomething = false;
  bool DetectOnlyGroundWithinNothing = false;
  bool isOnGround = false;
  sp::Ref<sp::GameObject> lastInteractedWithObject;
  float boundsArea = 0.25f;
  float screenHeightFromCenter = 540;
  sp::Event<> OnTouchDown;
  sp::Event<> OnTouchEnded;
  // Heard when a released object lands on the floor, and when it springs back to its start
  // because nothing took it (scene configuration; either may be left empty).
  const sp::AudioClip* landingSound = nullptr;
  const sp::AudioClip* springBackSound = nullptr;

  // Where a released object goes. Characters, clothes and attachers replace it.
  virtual void InteractedWith();
  // Characters answer true (they sort among each other on the floor).
  virtual bool isCharacter() const { return false; }
  // How far above a floor line the object's own point stays while it stands there (a pupil is
  // held by its hips), and the sorting it takes there; characters give their own.
  virtual float GroundLift() const { return 0; }
  virtual void SortOnGround() { ChangeMySortingOrderAccordingToWorld(); }

  void StartAction();
  void EndAction();
  int GetLowesetSortingOrder() const;
  int GetHighestSortingOrder() const;
  void ChangeMySortingOrderAccordingToPlace(int l, const std::string& sortingOrderLayer);
  void ChangeMySortingOrderAccordingToWorld();
  void PlayARandomPlaceOrItemSound(const std::vector<const sp::AudioClip*>& PODSounds, bool isLoop,
                                   sp::AudioSource* mySource);
  void PlayLoopSound();
  void StopLoopSound();
  void ResetMe();
  int FindNearestAvailableChildPointInArea(int Index);
  void DetectNearestGround(bool onGround);

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

  // The sprite renderers and canvases of the object and below it, inactive ones included, in the
  // order a depth-first walk finds them. Kept until the hierarchy below the object changes, so
  // that the room-wide pass does not walk every object's parts again.
  const std::vector<sp::SpriteRenderer*>& Sprites() const;
  const std::vector<sp::Canvas*>& Canvases() const;
  // The lowest and highest order of Sprites(), 0 without any; the same as the public pair, without
  // first settling a room-wide pass that is still due.
  int LowestOrder() const;
  int HighestOrder() const;

 protected:
  // The area behind arrayOfAreasToCollideWith[i], or null.
  PlacingObjectData* AreaAt(int i) const;

 private:
  enum class Reach { Around, Below };
  // Walks colliders as the drop resolution does; true when an area took the object.
  bool WalkColliders(const std::vector<sp::Collider2D*>& cols, Reach reach, bool* groundSeen);
  void PutOnPoint(PlacingObjectData* area, sp::GameObject* point, Reach reach);
  void PutIntoArea(PlacingObjectData* area, Reach reach);
  void SettleOnPoint(PlacingObjectData* area, sp::GameObject* point);
  void SettleInArea(PlacingObjectData* area);
  void PlayAnimation(sp::GameObject* on, const std::string& clip);
  void SpringBack();
  void ShiftOrders(int l, const std::string& layer);
  // The world rule without the room-wide pass that follows it.
  void SortByWorld();

  struct Parts {
    uint64_t version = 0;
    std::vector<sp::SpriteRenderer*> sprites;
    std::vector<sp::Canvas*> canvases;
    std::vector<sp::ParticleSystem*> particles;  // inactive ones too; the active are picked on use
  };
  const Parts& CurrentParts() const;
  mutable Parts parts_;
};

bool IsGround(const sp::Collider2D* c);
