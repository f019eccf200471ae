#pragma once
// A fridge and its stock. The stock objects stand on the fridge's shelves (the parent of each
// item's starting point carries the tag "fridgeObject"); each one a pupil eats is counted off, and
// when the last is gone the refill button shows. A paid refill puts the whole stock back.
//
// What has been eaten is remembered across visits: the int 1 under the item's name + "used", and
// under the fridge's name + "fridgeEmpty" once nothing is left. A refill clears both, so a
// refilled fridge is still full on the next visit.
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/object.h"

class FridgeHandler : public sp::Component {
 public:
  SP_COMPONENT(FridgeHandler)

  std::vector<sp::Ref<sp::GameObject>> fridgeItems;  // the stock still in the fridge
  sp::Ref<sp::GameObject> refillButton;               // shown while the fridge is empty
  std::vector<sp::Ref<sp::GameObject>> tempFridgeItems;  // the stock a refill brings back

  static std::string UsedKey(const std::string& itemName) { return itemName + "used"; }
  std::string EmptyKey() const { return name() + "fridgeEmpty"; }
  bool isEmpty() const { return fridgeItems.empty(); }

  // An item of this fridge has been eaten.
  void RemoveItems(sp::GameObject* tmp);
  // A paid refill: the whole stock is back on the shelves.
  void RefillItems();

  void Start() override;
  void Describe(sp::Fields& f) override;
  void DumpState(sp::Fields& f) override;

 private:
  void ShowRefillButton(bool on);
};
