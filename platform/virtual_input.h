#pragma once
// On-screen driving controls: virtual axes and virtual buttons that game code reads by name, fed by
// controls drawn on a canvas and by the arrow keys of a desktop window.
//
// A VirtualControl is held while any finger, or the held mouse, is over it and it is the frontmost
// control there (a pop-up over it takes the touch), or while its key is held. Several fingers work
// at once, one on each control; a finger that slides off a control lets it go and one that slides
// onto it holds it, so a pedal is never left pressed behind the child's back. A control whose
// object also carries a Button follows that button's interactable flag.
//
// Every frame, after input and before any component's update, the held controls are gathered by
// name: a virtual button is held while any of its controls is, and goes down and up on the frames
// where that changes; a virtual axis is the sum of the values of its held controls, clamped to
// [-1, 1]. Names nobody feeds read as 0 and not held.
#include <string>

#include "platform/event.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"

namespace sp {

class VirtualInput {
 public:
  static float GetAxis(const std::string& name);
  static bool GetButton(const std::string& name);
  static bool GetButtonDown(const std::string& name);  // only on the frame it became held
  static bool GetButtonUp(const std::string& name);    // only on the frame it was let go
  static void Process();  // the engine calls it once a frame
  static void Reset();
};

class VirtualControl : public Component {
 public:
  SP_COMPONENT(VirtualControl)
  // The virtual button this control feeds; empty for none.
  std::string buttonName;
  // The virtual axis this control pushes while held, and by how much.
  std::string axisName;
  float axisValue = 1;
  // The key that holds it too in a desktop window.
  Key key = Key::None;
  // Drawn this much smaller while held, so the child sees the press under a finger.
  float pressedScale = 0.9f;
  // Raised on the frame it becomes held, for a press sound or the like.
  Event<> onPressed;

  bool held() const { return held_; }
  // Whether it can be held now: active, enabled and, with a Button beside it, interactable.
  bool usable() const;

  void OnEnable() override;
  void OnDisable() override;
  void Describe(Fields& f) override;

 private:
  friend class VirtualInput;
  void SetHeld(bool on);
  bool held_ = false;
  Vec3 restScale_;
};

}  // namespace sp
