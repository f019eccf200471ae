#pragma once
// The room's touch dispatcher: turns the primary finger (or the first mouse button) into began,
// moved and ended events, never starting on an on-screen control, and measures the background.
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

class MainScript : public sp::Component {
 public:
  SP_COMPONENT(MainScript)

  sp::Ref<sp::GameObject> bgTransform;
  bool isTouchEnabled = true;

  static inline sp::Ref<MainScript> instance;
  static inline sp::Event<sp::Vec3> OnMouseDown;  // screen position in pixels, z = 0
  static inline sp::Event<> OnMouseMoved;
  static inline sp::Event<> OnMouseEnded;
  static inline float maxHeightFromCenter = 0;
  static inline float maxWidthFromCenter = 0;
  static inline sp::Bounds bgBounds;

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void Update() override;
  void Describe(sp::Fields& f) override;

 private:
  void MeasureBackground();
};
