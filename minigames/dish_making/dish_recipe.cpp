/*
 * Keeps the recipe's progress in the structure list itself: its front is the next layer, and an
 * empty list means the recipe is done. TapRecipe matches a tap with that front layer by object
 * name, shows the layer, removes it from the list and lets ShowNextHint mark the following
 * ingredient. The dish classes call these steps and finish with TaskComplete, which leads back to
 * the hub.
 */
#include "minigames/dish_making/dish_recipe.h"

#include "minigames/dish_making/dish_making_main_script.h"
#include "minigames/frame/minigame_frame.h"
#include "platform/fields.h"
#include "platform/physics.h"
#include "play/sound_manager.h"

using namespace sp;

void DishRecipe::DescribeRecipe(Fields& f) {
  f.Field("ingredients", ingredients);
  f.Field("structure", structure);
  f.Field("endSound", endSound);
  f.Field("completeSound", completeSound);
  f.Field("completePS", completePS);
  f.Field("endPS", endPS);
}

// Goes up to the parent and takes child 1, so an ingredient and its hint are siblings. Null when
// there is no parent or no second child.
GameObject* DishRecipe::HintOf(const GameObject* ingredient) {
  GameObject* holder = ingredient ? ingredient->parent() : nullptr;
  return holder && holder->childCount() > 1 ? holder->GetChild(1) : nullptr;
}

// Clears indicator_ first, so no old hint is remembered when the recipe is done or no ingredient
// matches. It does not hide the previous hint; TapRecipe does that beforehand. With duplicate
// names the first ingredient is marked.
void DishRecipe::ShowNextHint() {
  indicator_ = nullptr;
  if (structure.empty() || !structure.front()) return;
  const std::string& next = structure.front()->name;
  for (auto& ingredient : ingredients) {
    if (!ingredient || ingredient->name != next) continue;
    indicator_ = HintOf(ingredient.get());
    Show(indicator_, true);
    return;
  }
}

// With layers sauce, cheese, a tap on cheese returns false and changes nothing; a tap on sauce
// shows that layer, leaves only cheese in the list and moves the hint there. Callers test
// structure.empty() after a true result to see whether that was the last layer.
bool DishRecipe::TapRecipe() {
  if (structure.empty()) return false;
  GameObject* layer = structure.front().get();
  if (!layer) return false;
  for (auto& ingredient : ingredients) {
    if (!ingredient || ingredient->name != layer->name || !MinigameFrame::Hits(ingredient.get(), location)) continue;
    if (SoundManager::instance) SoundManager::Effect(SoundManager::instance->buttonClick);
    // Has to come before ShowNextHint, which overwrites indicator_.
    Show(indicator_, false);
    layer->SetActive(true);
    SoundManager::Effect(completeSound);
    if (completePS) {
      // The one burst is shared by all layers, so it is moved to the new layer before it plays.
      completePS->gameObject()->SetPosition(layer->position());
      completePS->Play();
    }
    structure.erase(structure.begin());
    ShowNextHint();
    return true;
  }
  return false;
}

void DishRecipe::TaskComplete() {
  SoundManager::Effect(endSound);
  if (endPS) endPS->Play();
  OnGameComplete();
}

void DishRecipe::OnGameComplete() {
  // The hub reads these flags to decide between cheering and just leaving, so they are raised
  // before it is called.
  MinigameFrame::RaiseCompletionFlags();
  if (DishMakingMainScript* hub = DishMakingMainScript::instance.get()) hub->GoBackToPreviousScene();
}

void DishRecipe::CheckRecipe(std::vector<SceneProblem>& problems) const {
  if (ingredients.empty()) problems.push_back({"ingredients", "no ingredient listed"});
  for (size_t i = 0; i < ingredients.size(); ++i) {
    const GameObject* o = ingredients[i].get();
    if (!o) problems.push_back({"ingredients", "ingredient " + std::to_string(i) + " is none"});
    else if (!o->GetComponent<Collider2D>())
      problems.push_back({"ingredients", "'" + o->Path() + "' has no 2D collider to be tapped"});
    else if (!HintOf(o))
      problems.push_back({"ingredients", "'" + o->Path() + "' has no hint (the second child of its parent)"});
  }
  if (structure.empty()) problems.push_back({"structure", "the recipe has no layer"});
  // TapRecipe returns false on an empty layer at the front, so the recipe could not get past it.
  for (size_t i = 0; i < structure.size(); ++i)
    if (!structure[i]) problems.push_back({"structure", "layer " + std::to_string(i) + " is none"});
}
