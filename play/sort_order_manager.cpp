#include "play/sort_order_manager.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "play/interactable.h"

using namespace sp;

void SortOrderManager::SortItems() {
  for (auto& r : arrayOfAllObjects) {
    GameObject* o = r.get();
    if (!o || o->layer != 8) continue;
    auto* it = o->GetComponent<Interactable>();
    if (it && it->isOnGround) defaultLayerObjects.push_back(o);
  }
  // Highest first. Stable by list order, which a pairwise swap pass would not guarantee among
  // equal heights; equal heights keep their list order here.
  std::stable_sort(defaultLayerObjects.begin(), defaultLayerObjects.end(),
                   [](GameObject* a, GameObject* b) { return a->position().y > b->position().y; });
  if (!defaultLayerObjects.empty()) {
    highestSortOrder = defaultLayerObjects.front()->GetComponent<Interactable>()->GetHighestSortingOrder();
    for (size_t i = 1; i < defaultLayerObjects.size(); ++i) {
      GameObject* o = defaultLayerObjects[i];
      for (auto* sr : o->GetComponentsInChildren<SpriteRenderer>(true)) sr->sortingOrder = ++highestSortOrder;
      if (o->tag == "Character")
        for (auto* c : o->GetComponentsInChildren<Canvas>(true)) c->sortingOrder = ++highestSortOrder;
    }
  }
  defaultLayerObjects.clear();
}

void SortOrderManager::Describe(Fields& f) { f.Field("arrayOfAllObjects", arrayOfAllObjects); }
