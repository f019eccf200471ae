#pragma once
// A dispenser (a toy chest, a coffee machine): each tap hands out the next of a fixed set of
// prepared objects, which then behaves like any other draggable object. The room state saves how
// far it has got.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "play/prop_tap_gate.h"

class ObjectGenerator : public TappedProp {
 public:
  SP_COMPONENT(ObjectGenerator)

  // Handed out in this order; each carries an Interactable.
  std::vector<sp::Ref<sp::GameObject>> arrayOfObjectsHolding;
  bool isObjectToHideAutoAtStart = false;
  int currentIndexToActive = 0;
  sp::Ref<sp::GameObject> instantiationPoint;
  bool isGenerateInfinite = true;
  // The object comes out under the finger, already held.
  bool isObjectPickWhenClick = false;
  const sp::AudioClip* tappingSound = nullptr;

  // A tap on the generator, real or replayed; and the finger leaving it.
  void OnTap() override;
  void OnTapReleased() override;
  // Lets the generator be tapped again after its short pause.
  void ResetObject();

  void Awake() override;
  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void HandOutSpareChild();
  void PauseCollider();
};
