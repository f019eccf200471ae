#pragma once
// A trigger of the basket, whose object name gives its role: "Collider" (the rim), "netCollider"
// (inside the net: a basket) and "End Collider" (below the net: the ball is done).
#include "platform/assets.h"
#include "platform/object.h"

class BasketCollider : public sp::Component {
 public:
  SP_COMPONENT(BasketCollider)
  // Heard when the ball enters this trigger: the clang of the rim, the swish of the net.
  const sp::AudioClip* netSound = nullptr;

  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;
};
