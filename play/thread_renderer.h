#pragma once
// A drawn string through a list of points, from its anchor to its free end. The ends are moved by
// whoever holds the string (an attacher); the points in between hang between them like a soft
// string: sagging under their own weight while there is slack, pulled straight once the ends are
// further apart than the string is long (the string then stretches).
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/render.h"

class ThreadRenderer : public sp::Component {
 public:
  SP_COMPONENT(ThreadRenderer)

  // From the anchor to the free end.
  std::vector<sp::Ref<sp::GameObject>> arrayOfThreadPoints;
  sp::Ref<sp::LineRenderer> myThreadRenderer;
  int length = 0;
  // The points in between follow the ends (false: they stay where something else puts them).
  bool isSoft = true;
  // How much longer than the distance between its ends at start the string is.
  float slack = 0.12f;

  // Lays the middle points between the ends and copies every point into the line.
  void UpdateLine();
  // The string's own length, fixed at start.
  float restLength() const { return restLength_; }

  void Start() override;
  void LateUpdate() override { UpdateLine(); }
  void Describe(sp::Fields& f) override;

 private:
  void HangMiddlePoints();
  float restLength_ = 0;
};
