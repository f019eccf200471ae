#pragma once
// What the three dishes share: the recipe is tapped together one layer at a time, and a finished
// dish hands back to the hub.
//
// `structure` is the recipe, the dish's layers in the order they go on, hidden at first; each
// layer carries the object name of the ingredient that adds it. `ingredients` are the tray items;
// every ingredient's parent has the hint that marks it as the next one as its second child. A tap
// on any other ingredient than the next one is ignored without a sound, so a small child who taps
// about is never scolded, only shown again where to tap.
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/particles.h"

class DishRecipe : public sp::Component {
 public:
  std::vector<sp::Ref<sp::GameObject>> ingredients;
  std::vector<sp::Ref<sp::GameObject>> structure;
  const sp::AudioClip* endSound = nullptr;
  const sp::AudioClip* completeSound = nullptr;
  sp::Ref<sp::ParticleSystem> completePS;
  sp::Ref<sp::ParticleSystem> endPS;

  // Called by the hub once the trays are in and the instruction has gone, after enabling this.
  virtual void InitializeGame() = 0;
  // Plays the dish-finished sound and burst, then hands over to the hub.
  void TaskComplete();
  // Raises the completion flags and lets the hub cheer (or leave, had nothing been won).
  void OnGameComplete();

  // The ingredient hint shown now; none between layers and once the recipe is done.
  sp::GameObject* indicator() const { return indicator_.get(); }
  bool blocked() const { return stop; }

 protected:
  // Layers left plus the hint of the first ingredient named like the next layer.
  void ShowNextHint();
  // One tap of the recipe at `location`: true when it added the next layer.
  bool TapRecipe();
  void DescribeRecipe(sp::Fields& f);
  void CheckRecipe(std::vector<SceneProblem>& problems) const;
  // The hint of an ingredient: the second child of its parent.
  static sp::GameObject* HintOf(const sp::GameObject* ingredient);
  static void Show(const sp::Ref<sp::GameObject>& o, bool on) {
    if (o) o->SetActive(on);
  }

  sp::Ref<sp::GameObject> indicator_;
  // Taps wait for InitializeGame: the hub decides when a dish begins.
  bool stop = true;
  sp::Vec3 location;
};
