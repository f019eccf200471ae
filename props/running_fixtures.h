#pragma once
// Fixtures that keep running once switched on: the air conditioner blows, the exhaust fan spins,
// the shower and the sink tap pour. A tap switches each on or off; each keeps its state under its
// object's name (the air conditioners share one key, "isAcOn") and comes back as it was when the
// room is restored. Everything they play stops with them, and with the room when it is left.
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"
#include "play/prop_tap_gate.h"

class ACScript : public TappedProp {
 public:
  SP_COMPONENT(ACScript)
  sp::Ref<sp::GameObject> grill;
  sp::Ref<sp::GameObject> indicator;
  sp::Ref<sp::GameObject> indicatorLight;
  // Two pictures each: on, then off.
  std::vector<const sp::Sprite*> indicatorSprite;
  std::vector<const sp::Sprite*> indicatorLightSprite;
  const sp::AudioClip* switchSound = nullptr;
  sp::Ref<sp::ParticleSystem> acPS;
  int touchCount = 0;

  static constexpr const char* kOnKey = "isAcOn";

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void SwitchOn();
  void SwitchOff();
  void ShowIndicators(size_t which);
  sp::AudioSource* Blower();
};

class ExhaustScript : public TappedProp {
 public:
  SP_COMPONENT(ExhaustScript)
  sp::Ref<sp::GameObject> fan;
  float fanRotationSpeed = 360;
  const sp::AudioClip* tappingSound = nullptr;
  bool fanState = false;
  bool rotateFan = false;
  sp::Ref<sp::Rigidbody2D> rb;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void FixedUpdate() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Run(bool on);
};

// On the shower's handle, which turns a full round to switch the water on or off.
class ShowerScript : public TappedProp {
 public:
  SP_COMPONENT(ShowerScript)
  const sp::AudioClip* tapSound = nullptr;
  sp::Ref<sp::AudioSource> showerSound;
  sp::Ref<sp::ParticleSystem> showerPS;
  // A turn of the handle is in progress; taps wait for it.
  bool stop = false;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Pour(bool on);
};

// On the sink's tap: its picture turns to show the handle open while the water runs.
class SinkScript : public TappedProp {
 public:
  SP_COMPONENT(SinkScript)
  const sp::AudioClip* tapSound = nullptr;
  const sp::AudioClip* waterSound = nullptr;
  sp::Ref<sp::ParticleSystem> waterPS;

  void OnTap() override;
  void OnTapReleased() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void Pour(bool on);
};

void RegisterRunningFixtureComponents();
