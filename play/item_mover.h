#pragma once
// The room's drag mover: picks the topmost draggable object under the finger, carries it with depth
// scaling and hands it to the drop resolution 0.05 s after the finger lifts.
#include "platform/camera.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scheduler.h"

class ItemMover : public sp::Component {
 public:
  SP_COMPONENT(ItemMover)
  static inline sp::Ref<ItemMover> instance;
  static inline sp::Ref<sp::GameObject> selectedItem;
  static inline sp::Vec3 previousPosition;
  // The rooms' backgrounds are drawn at this order; the finger picks nothing drawn at or behind it.
  static constexpr int kBackgroundSortingOrder = -100;

  int interactableLayer = 1 << 8;
  float BottomYLimit = -2;
  float minScaling = 0.4f;
  float maxScaling = 1.0f;
  sp::Ref<sp::Camera> myCamera;
  sp::Vec3 location;
  bool stop = false;
  sp::Vec3 offset;
  sp::Vec3 curPosition;
  float screenMaxHeight = 0;

  void OnTouchBegin(sp::Vec3 mosPos);
  void OnTouchMoved();
  void OnTouchEnded();
  void ChangeMyScaleAccordingToWorld(sp::GameObject* objectToScale);
  // Lets go of what the finger holds at once, as if it had lifted and the drop delay were over:
  // the room is about to be saved or restored and must not keep a thing hanging from a finger.
  void ReleaseNow();

  void Awake() override { instance = this; }
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Describe(sp::Fields& f) override;

 private:
  sp::Routine DropAfterDelay(sp::Ref<sp::GameObject> held);
  void Drop();
  sp::Vec3 PointerWorld() const;
  float DepthScale(float y) const;
};
