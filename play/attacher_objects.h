#pragma once
// A draggable object tied by a string to a fixed anchor on the wall (a balloon, a kite). The string
// runs from the anchor to the object and stretches while the child drags it. Let go, it lands on an
// area that accepts it or springs back to where it started; it never falls to the floor.
//
// The string is made from a template of the scene file named by ThreadPrefab, a tree holding a
// ThreadRenderer, a LineRenderer and the string's points, tagged "Thread". A template rather than a
// hidden copy in the room keeps the room's own objects to what the child sees.
#include <string>

#include "platform/handle.h"
#include "platform/math.h"
#include "play/interactable.h"
#include "play/thread_renderer.h"

class AttacherObjects : public Interactable {
 public:
  SP_COMPONENT(AttacherObjects)

  sp::Ref<sp::GameObject> startingStaticPoint;
  sp::Ref<sp::GameObject> endingMovingPoint;
  // The name of the string's template.
  std::string ThreadPrefab;
  sp::Color threadColor = sp::Color::Bytes(58, 42, 26);
  float threadWidth = 0.05f;
  sp::Ref<ThreadRenderer> threadUsing;
  sp::Ref<sp::GameObject> endPoint;
  sp::Vec3 initialPosition;

  void InteractedWith() override;
  // Back to where it started; characters call this when they give back what they carry.
  void ResetAttacherObject();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Start() override;
  void LateUpdate() override;
  void Describe(sp::Fields& f) override;

 private:
  void MakeThread();
  void FollowEnd();
  sp::Ref<sp::GameObject> threadObject_;
};
