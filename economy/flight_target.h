#pragma once
// Where a flying coin has to go. The coin counter is an on-screen control, and world positions of
// controls mean nothing, so "fly to the counter" is worked out in canvas units for a reward coin
// on the same canvas and through the camera for a coin lying in the room.
#include "platform/math.h"
#include "platform/object.h"

namespace flight {

// The local position at which mover's pivot sits on target's pivot, for mover's current parent
// and scale. Falls back to mover's own local position when there is no way to get there (a
// parent scaled to nothing, no camera for a point that needs one).
sp::Vec3 LocalPositionOver(const sp::GameObject& mover, const sp::GameObject& target);

// The world point under target's pivot, at depth z: a control seen through the main camera (or
// placed by its world canvas), any other object at its own position.
sp::Vec3 WorldPointOf(const sp::GameObject& target, float z);

}  // namespace flight
