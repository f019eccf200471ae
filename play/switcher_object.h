#pragma once
// An on/off switch (a lamp, a fan, a tap): switching on shows objects or plays particle effects and
// loops a sound; switching off undoes it. The room state saves which way the next tap goes and
// puts the switch back that way when the room is entered again.
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/scheduler.h"
#include "play/prop_tap_gate.h"

class SwitcherObject : public TappedProp {
 public:
  SP_COMPONENT(SwitcherObject)

  bool isParticleSystemBased = false;
  std::vector<sp::Ref<sp::GameObject>> arrayOfToTurnOn;
  std::vector<sp::Ref<sp::ParticleSystem>> arrayOfParticleSystems;
  // False: one run of the effects; the sound stops by itself and the switch stays ready to go on.
  bool isParticleLoopBased = true;
  const sp::AudioClip* tappingSound = nullptr;
  const sp::AudioClip* loopingSound = nullptr;
  sp::Ref<sp::AudioSource> audioSourceObject;
  bool turnOffBGMusic = false;
  float tmp = 0;
  // True: the next tap switches on.
  bool touchCount = true;

  // A tap on the switch; and the finger leaving it.
  void OnTap() override;
  void OnTapReleased() override;
  // The way the room file says the next tap goes. A switch that was on is switched on as a tap
  // would (its sound is heard), but whatever the finger is doing: a restore is no tap of the child.
  void Restore(bool savedTouchCount);

  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Toggle();
  void SwitchOn();
  void SwitchOff();
  void StopSound();
  void TakeSource();
  sp::AudioSource* Source();
  sp::Routine StopSoundAfter(float seconds);
  sp::RoutineId pendingStop_ = 0;
};
