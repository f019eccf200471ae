#pragma once
// Outline splitting, kept apart from the physics world because it is plain geometry: a hand-drawn
// outline (concave, any winding, with doubled or straight-through corners) becomes convex pieces
// small enough for one engine polygon each. Ear clipping, then Hertel-Mehlhorn merging of the
// triangles while a merged piece stays convex and within the corner limit.
#include <cstddef>
#include <string>
#include <vector>

#include "platform/math.h"

namespace sp::polygon {

using Piece = std::vector<Vec2>;

// Ear clipping is quadratic; outlines drawn by hand are far below this.
constexpr size_t kMaxOutlinePoints = 1000;

// Positive for a counter-clockwise outline.
float SignedArea(const std::vector<Vec2>& p);

// Convex pieces of at most maxCorners corners (counter-clockwise, in the outline's own
// coordinates) that together cover the outline. `problem` is "" for a clean answer; otherwise it
// says why the answer is empty (too few points, no area, a point that is not a number, too many
// points) or rough (an outline that crosses itself, filled approximately).
std::vector<Piece> Decompose(std::vector<Vec2> outline, size_t maxCorners, std::string& problem);

}  // namespace sp::polygon
