#pragma once
// Marks a room object as stock of a fridge: once a pupil has eaten it, that fridge counts it off.
#include "platform/handle.h"
#include "platform/object.h"

class FridgeItemData : public sp::Component {
 public:
  SP_COMPONENT(FridgeItemData)

  sp::Ref<sp::GameObject> fridgeObject;  // carries the FridgeHandler

  void Describe(sp::Fields& f) override;
};
