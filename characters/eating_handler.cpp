/*
 * Turns an object placed at this mouth into a meal: it is locked against dragging, shrunk to
 * nothing by a tween and then reset, and the pupil's mood is raised. OnEnable listens for
 * placements and for the room being saved; OnObjectPlaced sends liquids to Drink and everything
 * else to Eat. The list meals_ has an entry for each running shrink, which stops one object from
 * being eaten twice and lets FinishMeals complete them all before a save. Fed comes last on both
 * paths and hands over to CharacterManager::ReplenishHealth.
 */
#include "characters/eating_handler.h"

#include <algorithm>

#include "characters/character_manager.h"
#include "characters/fill_glass_script.h"
#include "characters/fridge_handler.h"
#include "characters/fridge_item_data.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "play/game_manager.h"
#include "play/hooks.h"
#include "play/interactable.h"
#include "play/names.h"
#include "play/placing_object_data.h"
#include "play/sound_manager.h"

using namespace sp;

namespace {
// A shrinking bite is neither picked up nor a shape the physics has to keep.
void SetColliders(GameObject* o, bool on) {
  for (Collider2D* c : o->GetComponents<Collider2D>()) c->SetEnabled(on);
}
}  // namespace

void EatingHandler::OnEnable() {
  area_ = gameObject()->GetComponent<PlacingObjectData>();
  if (!area_) {
    Warn(this, "no PlacingObjectData on the same object; nothing put to this mouth is eaten");
    return;
  }
  area_->OnObjectPlaced.Add(this, [this](GameObject* point) { OnObjectPlaced(point); });
  PlayHooks::roomSaving.Add(this, [this] { FinishMeals(); });
}

void EatingHandler::OnDisable() {
  // Both listeners capture this and are registered under it, so they are taken off here; otherwise
  // a disabled mouth would go on answering placements and saves.
  PlayHooks::roomSaving.Remove(this);
  if (area_) area_->OnObjectPlaced.Remove(this);
}

void EatingHandler::FinishMeals() {
  // Completing a shrink ends its meal, which takes it off the list; work on a copy.
  std::vector<Meal> now = meals_;
  // Killing with true runs the completion at once, so the save meets finished meals and not
  // half-shrunk objects with their colliders off.
  for (Meal& m : now) m.shrink.Kill(true);
}

bool EatingHandler::Busy(const GameObject* o) const {
  return std::any_of(meals_.begin(), meals_.end(), [o](const Meal& m) { return m.food.get() == o; });
}

void EatingHandler::Done(const GameObject* o) {
  // Entries whose object no longer exists go too, because their completion returns before it
  // reaches Done.
  std::erase_if(meals_, [o](const Meal& m) { return !m.food || m.food.get() == o; });
}

void EatingHandler::OnObjectPlaced(GameObject* parentX) {
  if (!parentX || parentX->childCount() == 0) return;
  GameObject* o = parentX->GetChild(0);
  // The same bite announced twice (a restore putting it back, a second drop event) is one meal.
  if (Busy(o)) return;
  if (o->tag == Tags::kLiquid) Drink(o);
  else Eat(o);
}

void EatingHandler::Drink(GameObject* glass) {
  FillGlassScript* g = glass->GetComponent<FillGlassScript>();
  // An empty glass is no meal: it stays where it was put, at full size and still draggable.
  if (!g || !g->hasLiquid) return;
  // Cleared at the start of the gulp, not at its end, so the same filling cannot be drunk twice.
  g->hasLiquid = false;
  g->isGlassFull = false;
  if (auto* it = glass->GetComponent<Interactable>()) it->isAllowToDrag = false;  // no snatching mid-gulp
  SetColliders(glass, false);
  SoundManager::Effect(drinkingSound);
  Ref<EatingHandler> self(this);
  Ref<GameObject> cup(glass);
  meals_.push_back({cup, {}});
  // The shrink lasts gameSpeed, so a larger value makes a slower gulp. The completion tests both
  // handles because the mouth or the glass may be gone by then.
  meals_.back().shrink = Tweens::Scale(glass, 0.0f, GameManager::gameSpeed).OnComplete([self, cup] {
    if (!self || !cup) return;
    self->Done(cup.get());
    SetColliders(cup.get(), true);
    if (auto* it = cup->GetComponent<Interactable>()) it->ResetMe();
    if (auto* g = cup->GetComponent<FillGlassScript>()) g->Emptied();
    // Only a glass that carries FridgeItemData and names a fridge object with a FridgeHandler is
    // reported to a fridge; any other skips this step.
    if (auto* item = cup->GetComponent<FridgeItemData>())
      if (auto* fridge = item->fridgeObject ? item->fridgeObject->GetComponent<FridgeHandler>() : nullptr)
        fridge->RemoveItems(cup.get());
    self->Fed();
  });
}

void EatingHandler::Eat(GameObject* food) {
  const bool can = food->tag == Tags::kCan;
  if (auto* it = food->GetComponent<Interactable>()) it->isAllowToDrag = false;
  SetColliders(food, false);
  SoundManager::Effect(can ? drinkingSound : eatingSound);
  Ref<EatingHandler> self(this);
  Ref<GameObject> bite(food);
  meals_.push_back({bite, {}});
  // The can flag is copied into the completion, so the choice made at the first bite still holds
  // when the shrink ends.
  meals_.back().shrink = Tweens::Scale(food, 0.0f, GameManager::gameSpeed).OnComplete([self, bite, can] {
    if (!self || !bite) return;
    self->Done(bite.get());
    GameObject* o = bite.get();
    SetColliders(o, true);
    if (auto* it = o->GetComponent<Interactable>()) it->ResetMe();
    if (auto* item = o->GetComponent<FridgeItemData>())
      if (auto* fridge = item->fridgeObject ? item->fridgeObject->GetComponent<FridgeHandler>() : nullptr)
        fridge->RemoveItems(o);
    // Unlike a glass, which stays active to be filled again, eaten food is hidden once it has been
    // reset.
    o->SetActive(false);
    // Fridge stock waits on its shelf, hidden, for a refill; anything else leaves the room.
    if (!can) {
      // Looked up after the reset, two levels above the food. Food with no grandparent, or with
      // one not tagged as a fridge object, is detached and moved to kEatenFoodPlace; a can skips
      // this and keeps its parent.
      const GameObject* grand = o->parent() ? o->parent()->parent() : nullptr;
      if (!grand || grand->tag != Tags::kFridgeObject) {
        o->SetParent(nullptr);
        o->SetPosition(kEatenFoodPlace);
      }
    }
    self->Fed();
  });
}


void EatingHandler::Fed() {
  // The food has been dealt with before this runs, so a missing pupil costs only the rise in mood.
  CharacterManager* cm = character ? character->GetComponent<CharacterManager>() : nullptr;
  if (!cm) {
    Warn(this, "character is not set to a pupil (an object with a CharacterManager); the meal raises no mood");
    return;
  }
  cm->ReplenishHealth();
}

void EatingHandler::CheckLoaded(std::vector<SceneProblem>& problems) const {
  // The same lack that OnEnable warns about, reported here as a problem of the loaded scene.
  if (!gameObject()->GetComponent<PlacingObjectData>())
    problems.push_back({"", "a mouth needs a PlacingObjectData on the same object to receive food"});
}

void EatingHandler::Describe(Fields& f) {
  f.Field("character", character);
  f.Field("eatingSound", eatingSound);
  f.Field("drinkingSound", drinkingSound);
}
