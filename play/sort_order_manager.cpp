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
  heights_.clear();
  for (auto* o : defaultLayerObjects) heights_.push_back({o->position().y, o});
  std::stable_sort(heights_.begin(), heights_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (size_t i = 0; i < heights_.size(); ++i) defaultLayerObjects[i] = heights_[i].second;
  if (!defaultLayerObjects.empty()) {
    highestSortOrder = defaultLayerObjects.front()->GetComponent<Interactable>()->GetHighestSortingOrder();
    for (size_t i = 1; i < defaultLayerObjects.size(); ++i) {
      GameObject* o = defaultLayerObjects[i];
      o->ForEachInChildren<SpriteRenderer>(true, [this](SpriteRenderer* sr) { sr->sortingOrder = ++highestSortOrder; });
      if (o->tag == "Character")
        o->ForEachInChildren<Canvas>(true, [this](Canvas* c) { c->sortingOrder = ++highestSortOrder; });
    }
  }
  defaultLayerObjects.clear();
}

void SortOrderManager::Describe(Fields& f) { f.Field("arrayOfAllObjects", arrayOfAllObjects); }
