#pragma once
// The red dot on the bar's button: it lights up while any pupil of the room is at half mood or
// less, so the child knows someone wants a snack. The dot is child 0 of the button.
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

class CharacterButtonNotificationScript : public sp::Component {
 public:
  SP_COMPONENT(CharacterButtonNotificationScript)

  std::vector<sp::Ref<sp::GameObject>> fillBar;

  void Update() override;
  void Describe(sp::Fields& f) override;

 private:
  bool warned_ = false;
};
