#pragma once
// The striking part of the whack-a-mole hammer: its trigger is switched on by the strike's
// animation only while the head comes down, and it counts the one item the hammer was sent to.
#include "platform/handle.h"
#include "platform/object.h"

class HammerHit : public sp::Component {
 public:
  SP_COMPONENT(HammerHit)
  HammerHit();
  // Where the hammer waits between strikes.
  sp::Ref<sp::GameObject> restPosition;

  void OnTriggerEnter2D(sp::Collider2D* other) override;
  // Called by the strike animation's last event: the hammer goes back to rest.
  void AfterHit();
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

  static constexpr const char* kStrikingPartName = "hammerCollider";
};
