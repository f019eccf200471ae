#pragma once
// Re-stacks every grounded object of the room in one pass, back to front, so that neighbours whose
// parts interleave still overlap correctly.
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

class SortOrderManager : public sp::Component {
 public:
  SP_COMPONENT(SortOrderManager)
  static inline sp::Ref<SortOrderManager> instance;

  std::vector<sp::Ref<sp::GameObject>> arrayOfAllObjects;
  std::vector<sp::GameObject*> defaultLayerObjects;
  sp::GameObject* temp = nullptr;
  int highestSortOrder = 0;

  void Awake() override { instance = this; }
  void SortItems();
  void Describe(sp::Fields& f) override;

 private:
  std::vector<std::pair<float, sp::GameObject*>> heights_;  // kept between passes to spare allocations
};
