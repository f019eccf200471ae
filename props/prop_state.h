#pragma once
// What the room props remember between visits. A prop keeps its own state as an int under its
// object name (0 closed, 1 open; a calendar or board adds keys of its own after that name), so
// prop names must be unique across the game. Whether that stored state belongs to the room the
// child left is told by the room's restore flag, the int under the scene's name, which the room
// saver sets once it has written the room's file: until then every prop starts as the scene shows
// it, closed, and forgets what it stored on a visit that was never saved.
#include <string>

#include "platform/object.h"

namespace PropState {

inline constexpr int kClosed = 0;
inline constexpr int kOpen = 1;

// The int under the name of the scene the prop is in; 0 when the room was never saved.
int RoomRestoreFlag(const sp::Component* prop);
// The prop's own state key, under its object name.
int Stored(const sp::Component* prop, int fallback = kClosed);
void Store(const sp::Component* prop, int value);
// A further key of the prop: its object name followed by suffix (" currentDate").
std::string Key(const sp::Component* prop, const char* suffix);

}  // namespace PropState
