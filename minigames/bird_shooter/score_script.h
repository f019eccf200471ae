#pragma once
// A cannonball of the bird shooter, and the catcher at the far side of its sky. A ball that
// touches a bird scores it and both go; a bird that reaches the catcher got away, at no cost.
#include "platform/assets.h"
#include "platform/object.h"

class ScoreScript : public sp::Component {
 public:
  SP_COMPONENT(ScoreScript)
  const sp::AudioClip* hitSound = nullptr;

  void OnCollisionEnter2D(sp::Collider2D* other) override;
  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void Describe(sp::Fields& f) override;

 private:
  void Hit(sp::Collider2D* other);
  bool spent_ = false;  // one ball scores one bird, even when it touches two in a step
};

class DestroyCloudsScript : public sp::Component {
 public:
  SP_COMPONENT(DestroyCloudsScript)
  void OnCollisionEnter2D(sp::Collider2D* other) override;
  void OnTriggerEnter2D(sp::Collider2D* other) override;
};
