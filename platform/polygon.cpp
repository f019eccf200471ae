/*
 * Turns one outline into convex rings of point indexes and copies those out as pieces at the end.
 * Decompose cleans the points first, because the later steps rely on counter-clockwise order and
 * on corners that really turn. An outline that is already convex and small enough is passed on
 * whole; otherwise Triangulate cuts it into triangles and MergePieces joins them again across
 * shared edges. Between these steps only indexes travel, so two pieces share an edge exactly when
 * they name the same two indexes in opposite order.
 */
#include "platform/polygon.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <unordered_map>

namespace sp::polygon {

namespace {

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

// Sums the cross product of each point with the next, wrapping at the end, and halves it. The unit
// square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2, so 1; walked the other way it gives
// -1. An empty outline gives 0.
float SignedArea(const std::vector<Vec2>& p) {
  float a = 0;
  for (size_t i = 0, n = p.size(); i < n; ++i) a += Cross(p[i], p[(i + 1) % n]);
  return a * 0.5f;
}

namespace {


// A turn counts as convex unless it bends inwards by more than rounding can explain.
bool ConvexTurn(Vec2 a, Vec2 b, Vec2 c) {
  const Vec2 e1 = b - a, e2 = c - b;
  // Scaling by both lengths makes this a limit on the sine of the turn, so the size of the outline
  // does not matter.
  return Cross(e1, e2) >= -1.0e-6f * e1.Length() * e2.Length();
}

bool IsConvex(const std::vector<Vec2>& pts, const std::vector<int>& ring) {
  const size_t n = ring.size();
  for (size_t i = 0; i < n; ++i)
    if (!ConvexTurn(pts[static_cast<size_t>(ring[i])], pts[static_cast<size_t>(ring[(i + 1) % n])],
                    pts[static_cast<size_t>(ring[(i + 2) % n])]))
      return false;
  return true;
}

// Expects a, b, c counter-clockwise. A point on an edge counts as inside, so a corner that merely
// touches a candidate ear blocks it.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Cleans the outline (duplicates, straight corners, winding) in place; "" when it is usable.
std::string CleanOutline(std::vector<Vec2>& p) {
  // Comes before the measurements below, whose comparisons mean nothing once a NaN is among them.
  for (const Vec2& v : p)
    if (!Finite(v)) return "has an outline point that is not a finite number";
  if (p.size() > kMaxOutlinePoints) return "has " + std::to_string(p.size()) + " outline points (at most " +
                                           std::to_string(kMaxOutlinePoints) + " are supported)";
  float extent = 0;
  for (const Vec2& v : p) extent = std::max({extent, std::fabs(v.x), std::fabs(v.y)});
  // The tolerance grows with the largest coordinate, as float rounding does: an extent of 200
  // gives 0.0002, and anything up to 1 gives 0.000001.
  const float tiny = 1.0e-6f * std::max(extent, 1.0f);
  bool changed = true;
  // Removing a corner gives its neighbours new edges, which may now be straight or too short, so
  // passes repeat until one removes nothing.
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const size_t n = p.size();
      const Vec2 a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
      const bool duplicate = (b - a).Length() <= tiny;
      // The dot product keeps spikes: (0,0), (1,0), (2,0) loses its middle point, while in (0,0),
      // (2,0), (1,0) the path turns back and the corner stays.
      const bool straight = std::fabs(Cross(b - a, c - b)) <= tiny * ((b - a).Length() + (c - b).Length()) &&
                            Dot(b - a, c - b) >= 0;
      if (duplicate || straight) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // The next point has moved into slot i and must be looked at too. At i = 0 this wraps
        // around, and the loop's ++i brings it back to 0.
        --i;
      }
    }
  }
  if (p.size() < 3) return "has an outline with fewer than three distinct corners";
  const float area = SignedArea(p);
  if (std::fabs(area) <= tiny * tiny) return "has an outline that encloses no area";
  // Ear clipping takes only left turns as ears, so a clockwise outline is turned round here.
  if (area < 0) std::reverse(p.begin(), p.end());
  return "";
}

// Ear clipping. `rough` is set when the outline crosses itself and no clean ear was left.
std::vector<std::vector<int>> Triangulate(const std::vector<Vec2>& pts, bool& rough) {
  std::vector<int> ring(pts.size());
  std::iota(ring.begin(), ring.end(), 0);
  std::vector<std::vector<int>> tris;
  // Kept from one ear to the next, so the search goes on where the last ear was cut instead of
  // starting again at the first corner.
  size_t i = 0;
  while (ring.size() > 3) {
    const size_t n = ring.size();
    bool clipped = false;
    for (size_t tries = 0; tries < n; ++tries, i = (i + 1) % n) {
      const int a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
      const Vec2 pa = pts[static_cast<size_t>(a)], pb = pts[static_cast<size_t>(b)], pc = pts[static_cast<size_t>(c)];
      // A corner that bends inwards or runs straight cannot be an ear.
      if (Cross(pb - pa, pc - pb) <= 0) continue;
      bool empty = true;
      for (int k : ring) {
        if (k == a || k == b || k == c) continue;
        if (InTriangle(pts[static_cast<size_t>(k)], pa, pb, pc)) { empty = false; break; }
      }
      if (!empty) continue;
      tris.push_back({a, b, c});
      ring.erase(ring.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    if (clipped) {
      // After the erase, i already names the following corner; only when the last entry was cut
      // does it need to wrap to 0.
      i %= ring.size();
      continue;
    }
    // No clean ear: the outline crosses itself. Clip the sharpest convex corner so that most of
    // the shape is still covered.
    rough = true;
    size_t best = n;
    float bestTurn = 0;
    for (size_t j = 0; j < n; ++j) {
      const Vec2 pa = pts[static_cast<size_t>(ring[(j + n - 1) % n])], pb = pts[static_cast<size_t>(ring[j])],
                 pc = pts[static_cast<size_t>(ring[(j + 1) % n])];
      const float turn = Cross(pb - pa, pc - pb);
      if (turn > bestTurn) { bestTurn = turn; best = j; }
    }
    // No corner turns left any more, so the triangles cut so far are the answer and the rest of
    // the ring is dropped.
    if (best == n) return tris;
    tris.push_back({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
    ring.erase(ring.begin() + static_cast<long>(best));
    i = 0;
  }
  if (ring.size() == 3) {
    // Ears are always counter-clockwise, so a clockwise remainder is the second loop of an outline
    // that crosses itself; it is still filled, but wound like the other pieces.
    const Vec2 pa = pts[static_cast<size_t>(ring[0])], pb = pts[static_cast<size_t>(ring[1])],
               pc = pts[static_cast<size_t>(ring[2])];
    if (Cross(pb - pa, pc - pb) < 0) {
      rough = true;
      std::reverse(ring.begin(), ring.end());
    }
    tris.push_back(ring);
  }
  return tris;
}

// Hertel-Mehlhorn: drop diagonals while the joined piece stays convex and small enough.
std::vector<std::vector<int>> MergePieces(const std::vector<Vec2>& pts, std::vector<std::vector<int>> pieces,
                                          size_t maxCorners) {
  // Packs a directed edge into one number, start in the upper half and end in the lower.
  // Neighbours wound the same way run along their common edge in opposite directions, so the piece
  // across u to v is found under v to u.
  auto key = [](int u, int v) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(u)) << 32) | static_cast<uint32_t>(v);
  };
  std::unordered_map<uint64_t, size_t> owner;
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t e = 0; e < pieces[i].size(); ++e) owner[key(pieces[i][e], pieces[i][(e + 1) % pieces[i].size()])] = i;
  std::vector<bool> alive(pieces.size(), true);
  // A join refused in one pass may succeed once a neighbour has grown, hence the repeats. They end
  // because every join retires a piece.
  bool progress = true;
  while (progress) {
    progress = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (!alive[i]) continue;
      for (size_t e = 0; e < pieces[i].size(); ++e) {
        const std::vector<int>& A = pieces[i];
        const int u = A[e], v = A[(e + 1) % A.size()];
        auto it = owner.find(key(v, u));
        // An edge of the outline itself normally has no opposite entry, so there is nothing to
        // join across it.
        if (it == owner.end() || it->second == i || !alive[it->second]) continue;
        const size_t j = it->second;
        const std::vector<int>& B = pieces[j];
        // The two ends of the shared edge occur in both pieces and count once: two triangles make
        // 3 + 3 - 2 = 4 corners. A limit below 4 therefore leaves the triangles as they are.
        if (A.size() + B.size() - 2 > maxCorners) continue;
        size_t f = 0;
        while (f < B.size() && !(B[f] == v && B[(f + 1) % B.size()] == u)) ++f;
        // The map holds one owner per directed edge, so the piece it names is checked for really
        // having this edge before anything is joined.
        if (f == B.size()) continue;
        std::vector<int> merged;
        // Walks all of A from v round to u, then adds B without its first two corners, which are v
        // and u. With A = {0,1,2}, B = {0,2,3} and the shared edge 2 to 0, this gives 0,1,2 and
        // then 3.
        for (size_t k = 0; k < A.size(); ++k) merged.push_back(A[(e + 1 + k) % A.size()]);
        for (size_t k = 2; k < B.size(); ++k) merged.push_back(B[(f + k) % B.size()]);
        if (!IsConvex(pts, merged)) continue;
        owner.erase(key(u, v));
        owner.erase(key(v, u));
        // The edges of B now belong to piece i. Without this, later lookups would lead to the
        // retired j and miss possible joins.
        for (size_t k = 0; k < B.size(); ++k) {
          auto o = owner.find(key(B[k], B[(k + 1) % B.size()]));
          if (o != owner.end() && o->second == j) o->second = i;
        }
        pieces[i] = std::move(merged);
        alive[j] = false;
        progress = true;
        e = static_cast<size_t>(-1);  // the piece changed shape: look at all its edges again
      }
    }
  }
  std::vector<std::vector<int>> out;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (alive[i]) out.push_back(std::move(pieces[i]));
  return out;
}

}  // namespace

std::vector<Piece> Decompose(std::vector<Vec2> outline, size_t maxCorners, std::string& problem) {
  problem = CleanOutline(outline);
  if (!problem.empty()) return {};
  std::vector<int> all(outline.size());
  std::iota(all.begin(), all.end(), 0);
  std::vector<std::vector<int>> rings;
  if (outline.size() <= maxCorners && IsConvex(outline, all)) {
    rings.push_back(all);
  } else {
    bool rough = false;
    rings = MergePieces(outline, Triangulate(outline, rough), maxCorners);
    // Here the pieces are returned along with a message, so callers must not take a filled
    // `problem` to mean an empty result.
    if (rough) problem = "has an outline that crosses itself; it is filled approximately";
  }
  std::vector<Piece> out;
  for (const auto& r : rings) {
    Piece p;
    for (int k : r) p.push_back(outline[static_cast<size_t>(k)]);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace sp::polygon
