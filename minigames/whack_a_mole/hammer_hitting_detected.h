#pragma once
// An item that rises out of a hole: a tap on it sends the hammer to strike it. Its sinking is a
// routine of the whack-a-mole controller, so it goes on even while the item itself is hidden.
#include <string>

#include "platform/handle.h"
#include "platform/object.h"
#include "platform/scheduler.h"

namespace WhackTags {
inline constexpr const char* kMole = "mole";
inline constexpr const char* kGrenade = "grenade";
inline constexpr const char* kBomb = "bomb";
inline constexpr const char* kMine = "mine";
}  // namespace WhackTags

bool IsWhackItemTag(const std::string& tag);

class HoleData;

class HammerHittingDetected : public sp::Component {
 public:
  SP_COMPONENT(HammerHittingDetected)
  // The controller's hammer, taken when the item is created.
  sp::Ref<sp::GameObject> hammer;

  void Awake() override;
  // Up for a second, then the collider goes and the item sinks; its hole is free again after.
  sp::Routine GoDown(HoleData* hole);
  // The child tapped the item's collider.
  void OnTapped();
};
