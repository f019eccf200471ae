#pragma once
// One hole of the whack-a-mole field: what it can raise (its own children, each tagged "mole",
// "grenade", "bomb" or "mine") and the two faces of its mole, fresh and dazed. An item listed
// twice comes up twice as often, which is how a field is made friendlier or harder.
#include <vector>

#include "platform/assets.h"
#include "platform/handle.h"
#include "platform/object.h"

class HoleData : public sp::Component {
 public:
  SP_COMPONENT(HoleData)
  int id = 0;
  std::vector<sp::Ref<sp::GameObject>> itemsToShow;
  const sp::Sprite* damagedMole = nullptr;
  const sp::Sprite* originalMole = nullptr;
  // Filled from itemsToShow when the hole starts.
  std::vector<sp::Ref<sp::GameObject>> itemsToGenerate;

  void Start() override;
  void Describe(sp::Fields& f) override;
  void CheckLoaded(std::vector<SceneProblem>& problems) const override;
};
