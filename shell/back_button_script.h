#pragma once
// The device back key in a room: save the room, then open the scene it leads back to.
#include <string>

#include "platform/object.h"

class BackButtonScript : public sp::Component {
 public:
  SP_COMPONENT(BackButtonScript)
  std::string goToSceneName;
  bool stop = false;

  void Update() override;
  void Describe(sp::Fields& f) override;
};
