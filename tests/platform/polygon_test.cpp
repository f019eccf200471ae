// Outline splitting on its own: every answer must be convex pieces within the corner limit, wound
// counter-clockwise, covering exactly the outline's area; unusable outlines say why.
#include "platform/polygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using sp::Vec2;
using sp::polygon::Decompose;
using sp::polygon::Piece;
using sp::polygon::SignedArea;

// Corners start at angle 0 and turn counter-clockwise when y points up, the winding SignedArea
// reports as positive.
std::vector<Vec2> Regular(int corners, float radius) {
  std::vector<Vec2> p;
  for (int i = 0; i < corners; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(corners);
    p.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  return p;
}

std::vector<Vec2> Reversed(std::vector<Vec2> p) { return {p.rbegin(), p.rend()}; }

// Takes the cross product of each pair of neighbouring edges, wrapping past the last corner. A
// right turn is negative, so a clockwise piece fails too; the small tolerance lets
// straight-through corners and rounding noise pass.
bool Convex(const Piece& p) {
  for (size_t i = 0, n = p.size(); i < n; ++i) {
    const Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
    const float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
    if (cross < -1e-5f) return false;
  }
  return true;
}

struct Case {
  const char* name;
  std::vector<Vec2> outline;
  size_t maxCorners;
  // Exactly 0 marks an outline that must be refused, with no pieces and a reason given.
  float area;            // the area the pieces must cover; < 0: not checked (a rough fill)
  size_t maxPieces;      // an upper bound that catches a merge step that stopped merging
  const char* problem;   // "" for a clean answer, else a phrase the problem must contain
};

std::vector<Case> Cases() {
  const std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  const std::vector<Vec2> ell{{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<Vec2> crowd = Regular(1001, 5);
  // Twelve triangles of 0.5 * r * r * sin(30 degrees) around the centre: with r = 2 that is 12 *
  // 0.5 * 4 * 0.5 = 12.
  const float dodecagonArea = 0.5f * 12 * 4 * std::sin(6.2831853f / 12);
  // Triangles need n - 2 pieces, so twelve corners with three allowed give 10. With eight allowed,
  // one cut shares two corners, making 14 to divide, for example 8 + 6, so 2 pieces do. The equal
  // loops of the second bow tie cancel to a signed area of 0, while the unequal ones leave -6.
  return {
      {"square", square, 8, 4, 1, ""},
      {"clockwise square", Reversed(square), 8, 4, 1, ""},
      {"L-shape", ell, 8, 5, 2, ""},
      {"clockwise L-shape", Reversed(ell), 8, 5, 2, ""},
      {"twelve corners, eight allowed", Regular(12, 2), 8, dodecagonArea, 2, ""},
      {"twelve corners, three allowed", Regular(12, 2), 3, dodecagonArea, 10, ""},
      {"doubled and straight-through corners",
       {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}, {0, 1}}, 8, 4, 1, ""},
      {"bow tie of unequal loops", {{0, 0}, {4, 4}, {4, 0}, {0, 1}}, 8, -1, 4, "crosses itself"},
      {"bow tie of equal loops", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 8, 0, 0, ""},
      {"a point that is not a number", {{0, 0}, {1, nan}, {1, 1}}, 8, 0, 0, "not a finite number"},
      {"too many points", crowd, 8, 0, 0, "at most 1000"},
      {"two points", {{0, 0}, {1, 1}}, 8, 0, 0, ""},
      {"all on one line", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 8, 0, 0, ""},
  };
}

TEST(PolygonDecompose, EveryOutlineGivesConvexPiecesCoveringItOrSaysWhy) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Starts non-empty so that a clean answer passes only if Decompose clears the text itself.
    std::string problem = "stale";
    const std::vector<Piece> pieces = Decompose(c.outline, c.maxCorners, problem);
    if (c.area == 0) {
      EXPECT_TRUE(pieces.empty());
      EXPECT_FALSE(problem.empty()) << "an unusable outline must say why";
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
      continue;
    }
    ASSERT_FALSE(pieces.empty());
    EXPECT_LE(pieces.size(), c.maxPieces);
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "");
    } else {
      // Pieces and a problem can come together: the unequal bow tie is filled roughly and still
      // reported.
      EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    float covered = 0;
    for (const Piece& p : pieces) {
      EXPECT_GE(p.size(), 3u);
      EXPECT_LE(p.size(), c.maxCorners);
      EXPECT_TRUE(Convex(p));
      // A clockwise piece would also subtract from the sum below and could hide an overlap.
      EXPECT_GT(SignedArea(p), 0) << "pieces are wound counter-clockwise";
      covered += SignedArea(p);
    }
    if (c.area > 0) {
      EXPECT_NEAR(covered, c.area, 1e-3f * c.area);
    }
  }
}

TEST(PolygonDecompose, SignedAreaTellsTheWinding) {
  const std::vector<Vec2> square{{0, 0}, {2, 0}, {2, 2}, {0, 2}};
  EXPECT_FLOAT_EQ(SignedArea(square), 4);
  EXPECT_FLOAT_EQ(SignedArea(Reversed(square)), -4);
  EXPECT_FLOAT_EQ(SignedArea({}), 0);
}

}  // namespace
