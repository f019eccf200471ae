#pragma once
// What the room props keep in the preference store. Each prop keeps its on/off or open/closed state
// as an int under its own object name. The int under the scene's name says whether a room comes
// back as the child left it (1, written by the room saver) or starts afresh (0, a first visit).
#include <string>

#include "platform/assets.h"
#include "platform/object.h"

// The room restore flag of the scene the prop is in.
int RoomRestoreFlag(const sp::Component* prop);
// The prop's state key: the int under the name of the prop's object.
int PropState(const sp::Component* prop);
void SetPropState(const sp::Component* prop, int value);
// The picture a prop's part shows: its own sprite renderer's, when it has one.
class PropSprites {
 public:
  // The picture of o's own sprite, or null.
  static const sp::Sprite* Of(const sp::GameObject* o);
  static void Set(sp::GameObject* o, const sp::Sprite* s);
};
