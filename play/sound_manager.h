#pragma once
// The scene's one door for short effects and the single effect loop.
#include "platform/audio.h"
#include "platform/handle.h"

class SoundManager : public sp::Component {
 public:
  SP_COMPONENT(SoundManager)
  static inline sp::Ref<SoundManager> instance;

  sp::Ref<sp::AudioSource> effectSource;
  sp::Ref<sp::AudioSource> loopSource;
  const sp::AudioClip* buttonClick = nullptr;

  void Awake() override { instance = this; }
  void PlayEffect(const sp::AudioClip* x);
  void PlayLoop(const sp::AudioClip* x);
  void StopLoop();
  void ChangeVolume(float value);
  void Describe(sp::Fields& f) override;

  // Plays through the scene's sound manager when there is one; scenes without one stay silent.
  static void Effect(const sp::AudioClip* x) {
    if (instance) instance->PlayEffect(x);
  }
};
