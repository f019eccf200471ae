#pragma once
// The pictures a prop's parts show. What props keep in the preference store (their state under
// their object name, the room restore flag) is in props/prop_state.h.
#include <string>

#include "platform/assets.h"
#include "platform/object.h"
#include "props/prop_state.h"

// The picture a prop's part shows: its own sprite renderer's, when it has one.
class PropSprites {
 public:
  // The picture of o's own sprite, or null.
  static const sp::Sprite* Of(const sp::GameObject* o);
  static void Set(sp::GameObject* o, const sp::Sprite* s);
};
