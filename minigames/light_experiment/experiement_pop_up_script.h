#pragma once
// The room object that opens the light experiment, and closes it again (the pop-up's close button
// calls the same operation). While the board is up the rest of the room is locked.
#include "platform/handle.h"
#include "platform/object.h"

class ExperiementPopUpScript : public sp::Component {
 public:
  SP_COMPONENT(ExperiementPopUpScript)
  sp::Ref<sp::GameObject> popup;
  bool isPressed = false;

  ExperiementPopUpScript();
  void OnButtonPressed();
  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;
};
