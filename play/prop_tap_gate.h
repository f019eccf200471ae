#pragma once
// The test every tap-driven room prop puts a tap through before it reacts. A tap is refused while
// the child drags something (the finger belongs to the drag) and while the pointer is on an
// on-screen control (the tap belongs to the control). An accepted tap holds the room camera still,
// so that tapping a prop never slides the room; the release gives the camera back.
//
// A room being restored does not pass through here: what a child did on an earlier visit must not
// depend on where the finger happens to be when the room comes back.
#include "platform/object.h"

// True when the tap should be acted on; the camera stops panning until ReleasePropTap().
bool PassPropTapGate();

// The finger left the prop. While something is being dragged the drag mover owns the camera's stop
// flag and clears it itself when the drop runs, so it is left alone then.
void ReleasePropTap();

// A prop the child taps: a press on its collider is the tap, the press ending is the tap's end.
class TappedProp : public sp::Component {
 public:
  virtual void OnTap() = 0;
  virtual void OnTapReleased() = 0;
  void OnColliderPressed() override { OnTap(); }
  void OnColliderReleased() override { OnTapReleased(); }
};
