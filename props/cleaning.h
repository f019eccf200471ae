#pragma once
// Cleaning the rooms: dirt, dust and water spots fade while the right tool is rubbed over them;
// while a tool is held, small markers show where dirt is left. Spots that are not cleaned only
// sound when rubbed. A bin keeps what is thrown into it, and tissues are pulled one by one from
// their box.
//
// The rubbing sound loops through the sound manager's one loop, and GameManager::doOnce latches
// it: all tools and spots share the latch, so two tools rubbing at once make one sound.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"
#include "platform/physics.h"

// On a tool ("mop" or "viper" tag, so the drag mover tells it when it is picked up and put down).
class CleaningIndicatorScript : public sp::Component {
 public:
  SP_COMPONENT(CleaningIndicatorScript)
  // The dirt this tool cleans; each spot's first child is its marker.
  std::vector<sp::Ref<sp::GameObject>> objectsToClean;
  bool toolSelected = false;

  void ShowIndicator();
  void DonotShowIndicator();
  // Forgets a spot that is clean.
  void Cleaned(sp::GameObject* dirt);
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
};

// On a trigger child of a tool: the part that rubs.
class CleaningCollision : public sp::Component {
 public:
  SP_COMPONENT(CleaningCollision)
  std::string objectTag;
  const sp::AudioClip* cleaningSound = nullptr;
  const sp::AudioClip* completeSound = nullptr;
  sp::Ref<sp::ParticleSystem> completePS;
  sp::Vec3 myPosition;

  // How much of a spot's opacity one physics step of rubbing takes away.
  static constexpr float kRubPerStep = 0.01f;

  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void OnTriggerStay2D(sp::Collider2D* other) override;
  void OnTriggerExit2D(sp::Collider2D* other) override;
  // A room left mid-rub must not leave the shared latch set for the next room's rubbing.
  void OnDisable() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  bool inContact_ = false;
  CleaningIndicatorScript* Tool() const;
  bool Rubbing() const;
  void Finish(sp::GameObject* dirt);
};

// On a spot that only sounds when something is rubbed over it.
class playSound : public sp::Component {
 public:
  SP_COMPONENT(playSound)
  const sp::AudioClip* mopping = nullptr;
  const sp::AudioClip* brushing = nullptr;
  const sp::AudioClip* sponging = nullptr;
  const sp::AudioClip* chalkSound = nullptr;
  sp::Ref<sp::ParticleSystem> foamPS;

  void OnTriggerEnter2D(sp::Collider2D* other) override;
  void OnTriggerExit2D(sp::Collider2D* other) override;
  void OnDisable() override;
  void Describe(sp::Fields& f) override;

 private:
  bool inContact_ = false;
};

// On a bin whose children are its points: what lands in it stays there.
class GarbageScript : public sp::Component {
 public:
  SP_COMPONENT(GarbageScript)
  void Update() override;
};

class tissueHandler : public sp::Component {
 public:
  SP_COMPONENT(tissueHandler)
  std::vector<sp::Ref<sp::Collider2D>> areasToCollideWith;
  int maximumTissuesToInstantiate = 5;
  // The scene template every tissue is built from: a tissue with an Interactable.
  std::string tissuePrefab;
  sp::Ref<sp::GameObject> parentObject;
  const sp::AudioClip* tapSound = nullptr;
  const sp::AudioClip* tissueOutSound = nullptr;
  bool hasAnimation = false;
  sp::Ref<sp::GameObject> tmpTissue;
  sp::Ref<sp::GameObject> tmp;
  int counter = 1;
  bool stop = false;
  sp::Vec3 location;

  void Start() override;
  void Update() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;

 private:
  void MakeWaitingTissue(bool sortAboveBox);
  void PointerDown(sp::Vec3 world);
  void PointerUp();
  sp::Vec3 PointerWorld() const;
};

// Registers the family and tells the drag mover how to reach a tool's markers.
void RegisterCleaningComponents();
