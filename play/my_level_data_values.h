#pragma once
// The values of a room file, bounded by what the room allows. The reader checks a record's shape;
// this keeps a well-formed file with absurd numbers (an object a quadrillion units away, a picture
// frame tapped two billion times, a toy chest at item -1) from breaking the room it restores.
#include <cstdint>
#include <string>
#include <vector>

#include "play/item_mover.h"
#include "play/my_level_data.h"

// A saved object drawn at the background's order or behind it would be hidden and out of the
// finger's reach. At the top, the game's own sorting stays far below the largest order drawing
// orders have on the phones the game runs on, which also leaves room to add to an order.
inline constexpr int32_t kMinSavedSortingOrder = ItemMover::kBackgroundSortingOrder + 1;
inline constexpr int32_t kMaxSavedSortingOrder = 32767;
// At a hundredth of its size an object is gone from sight; at a hundred times it covers the room.
inline constexpr float kMinSavedScale = 0.01f;
inline constexpr float kMaxSavedScale = 100.0f;

// Rewrites what the room can take in an equivalent form (a multi-state count past the prop's last
// state becomes the count that shows the same state) and describes each rewrite in *repairs.
// Returns the first value that cannot be repaired, or "" when there is none.
std::string BoundMyLevelDataValues(MyLevelData& d, const MyLevelDataSizes& room, std::vector<std::string>* repairs);

// How far saved things may stand in a room of this size (see MyLevelDataSizes::reach): twice its
// width plus its height, so that no place of the room is out of reach from any other.
float RoomReach(float width, float height);
