#pragma once
// Animates an object while it is held: a tilt, an optional particle trail and a looping sound.
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"

class InteractableEventHandler : public sp::Component {
 public:
  SP_COMPONENT(InteractableEventHandler)
  float rotationAngle = 0;
  float initialAngle = 0;
  sp::Ref<sp::ParticleSystem> grainPS;
  const sp::AudioClip* soundToPlay = nullptr;

  void StartEffect();
  void EndEffect();
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
};
