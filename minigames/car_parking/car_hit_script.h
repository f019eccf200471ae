#pragma once
// On the car: tells the car park what the car touched. A knock on anything tagged "obstacle" costs
// a life, and a little burst of stars shows where the bump was; being on the free bay's trigger
// (entering, staying or leaving) has the bay's window checked against where the car is now.
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"

class CarHitScript : public sp::Component {
 public:
  SP_COMPONENT(CarHitScript)
  // Optional: played at the car on a knock that counts.
  sp::Ref<sp::ParticleSystem> knockPS;

  void OnCollisionEnter2D(sp::Collider2D* other) override;
  void OnTriggerEnter2D(sp::Collider2D* other) override { OnSpot(other); }
  void OnTriggerStay2D(sp::Collider2D* other) override { OnSpot(other); }
  void OnTriggerExit2D(sp::Collider2D* other) override { OnSpot(other); }
  void Describe(sp::Fields& f) override;

 private:
  void OnSpot(sp::Collider2D* other);
};
