#pragma once
// One collectible coin lying in a room: a tap sends it into the coin counter and adds its worth.
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"

class CoinGetScript : public sp::Component {
 public:
  SP_COMPONENT(CoinGetScript)

  sp::Ref<sp::GameObject> coinObject;
  int coinAmount = 0;

  void OnColliderPressed() override;
  void OnColliderReleased() override;
  void Describe(sp::Fields& f) override;

 private:
  void Arrived();
  bool flying_ = false;
  sp::Vec3 startPosition_;
  sp::Vec3 startScale_{1, 1, 1};
};
