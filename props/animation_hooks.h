#pragma once
// Timed side effects of animations: the scene's clips call these at the frames they choose, so a
// collider is touchable only during part of a motion, a pair of arms turns with a pose, and a
// hammer says when its swing is over. No state, no fields: everything is found through the
// object's own children or its parent, as each hook names.
#include "platform/object.h"

class AnimationScript : public sp::Component {
 public:
  SP_COMPONENT(AnimationScript)
  AnimationScript();

  // The collider of the object's first child.
  void ColliderOn();
  void ColliderOff();
  // The object's own collider.
  void GlassColliderOn();
  void GlassColliderOff();
  // The collider of the first child of the object's parent.
  void BellTappable();
  void BellNotTappable();
  // Mirrors the second and third children; undoing it always gives (1, 1, 1), whatever they had.
  void FlipArms();
  void DonotFlipArms();
  // Tells the component on the first child that answers "AfterHit" (the whack-a-mole hammer's
  // striking part) that the swing is over. By name, so a prop never depends on a minigame.
  void HitComplete();
};

void RegisterAnimationHookComponents();
