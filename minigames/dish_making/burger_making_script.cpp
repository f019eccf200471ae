/*
 * Finishes the burger in two stages, both driven by pointer-down in Update. While recipe layers
 * remain, a tap goes to the inherited TapRecipe; once that list is empty, a tap on the top bun
 * swaps it for the one on the plate and ends the dish through TaskComplete. InitializeGame has to
 * run first, because taps are dropped while stop is true.
 */
#include "minigames/dish_making/burger_making_script.h"

#include "minigames/frame/minigame_frame.h"
#include "platform/animator.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "play/sound_manager.h"

using namespace sp;

void BurgerMakingScript::Describe(Fields& f) {
  DescribeRecipe(f);
  f.Field("topBun", topBun);
  f.Field("topBunOnPlate", topBunOnPlate);
}

void BurgerMakingScript::InitializeGame() {
  stop = false;
  ShowNextHint();
}

void BurgerMakingScript::Update() {
  if (MinigameFrame::ReadPointer(&location) == MinigameFrame::Pointer::Down) OnTouchBegin();
}

void BurgerMakingScript::OnTouchBegin() {
  if (stop) return;
  if (!structure.empty()) {
    if (TapRecipe() && structure.empty()) {
      if (auto* wiggle = topBun ? topBun->GetComponent<Animator>() : nullptr) wiggle->SetEnabled(true);
      stop = false;
    }
    // Returns even after the last layer, so the tap that placed it cannot also close the burger.
    return;
  }
  if (!MinigameFrame::Hits(topBun.get(), location)) return;
  // Set before TaskComplete so that a further tap cannot finish the dish twice.
  stop = true;
  if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
  Show(topBun, false);
  Show(topBunOnPlate, true);
  SoundManager::Effect(completeSound);
  if (completePS && topBunOnPlate) {
    completePS->gameObject()->SetPosition(topBunOnPlate->position());
    completePS->Play();
  }
  TaskComplete();
}

void BurgerMakingScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  CheckRecipe(problems);
  if (!topBun || !topBun->GetComponent<Collider2D>())
    problems.push_back({"topBun", "missing or without a 2D collider to be tapped"});
  if (!topBunOnPlate) problems.push_back({"topBunOnPlate", "missing; the burger could not be closed"});
}
