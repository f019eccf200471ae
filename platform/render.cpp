/*
 * Works out the sizes and world bounds of sprites, masks and lines, lists their fields through
 * Describe, and keeps the strokes painted onto sprites. Bounds are built by taking local points
 * into world space and boxing them along the axes. SpritePaint goes the other way, bringing a
 * line's points into its own object's space, so its strokes stay valid when the object moves.
 */
#include "platform/render.h"

#include <algorithm>
#include <cmath>

#include "platform/fields.h"

namespace sp {

const std::vector<std::string>& SortingLayers::Names() {
  // Back to front. Furniture and placed objects draw on "Default"; grounded objects on
  // "Default_Layer" in front of them; the bar's pupils, then whatever the finger holds, then controls.
  static const std::vector<std::string> names = {"Background", "Default", "Default_Layer", "Character_Layer",
                                                 "Drag_Layer", "UI_Layer"};
  return names;
}

int SortingLayers::Index(const std::string& name) {
  const auto& n = Names();
  auto it = std::find(n.begin(), n.end(), name);
  // Index 1 is the place of "Default" in Names, so that entry must stay second or unknown layers
  // will sort elsewhere.
  return it == n.end() ? 1 : static_cast<int>(it - n.begin());
}

void Renderer::Describe(Fields& f) {
  f.Field("sortingLayerName", sortingLayerName);
  f.Field("sortingOrder", sortingOrder);
}

Vec2 SpriteRenderer::localSize() const {
  if (drawMode != DrawMode::Simple || !sprite) return size;
  return {sprite->width(), sprite->height()};
}

namespace {
// Transforms all four corners, because under rotation any of them can become an extreme. A centred
// 2 by 1 quad turned by 90 degrees gets half extents of 0.5 and 1. The pivot is a fraction of the
// size, with (0, 0) at the lower left corner.
Bounds QuadBounds(const GameObject* o, Vec2 sz, Vec2 pivot) {
  Vec3 corners[4] = {{-pivot.x * sz.x, -pivot.y * sz.y},
                     {(1 - pivot.x) * sz.x, -pivot.y * sz.y},
                     {-pivot.x * sz.x, (1 - pivot.y) * sz.y},
                     {(1 - pivot.x) * sz.x, (1 - pivot.y) * sz.y}};
  Vec3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
  for (auto& c : corners) {
    Vec3 w = o->TransformPoint(c);
    lo.x = std::min(lo.x, w.x); lo.y = std::min(lo.y, w.y);
    hi.x = std::max(hi.x, w.x); hi.y = std::max(hi.y, w.y);
  }
  float z = o->position().z;
  return {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, z}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}
}  // namespace

Bounds SpriteRenderer::bounds() const {
  Vec2 pivot = sprite ? sprite->pivot : Vec2{0.5f, 0.5f};
  return QuadBounds(gameObject(), localSize(), pivot);
}

void SpriteRenderer::Describe(Fields& f) {
  Renderer::Describe(f);
  f.Field("sprite", sprite);
  f.Field("color", color);
  f.Field("flipX", flipX);
  f.Field("flipY", flipY);
  f.Enum("drawMode", drawMode, {"Simple", "Sliced", "Tiled"});
  f.Field("size", size);
  f.Enum("maskInteraction", maskInteraction, {"None", "VisibleInsideMask", "VisibleOutsideMask"});
}

Bounds SpriteMask::bounds() const {
  Vec2 sz = sprite ? Vec2{sprite->width(), sprite->height()} : size;
  return QuadBounds(gameObject(), sz, sprite ? sprite->pivot : Vec2{0.5f, 0.5f});
}

void SpriteMask::Describe(Fields& f) {
  f.Field("sprite", sprite);
  f.Field("size", size);
}

Bounds LineRenderer::bounds() const {
  // Without points the extremes below would keep their starting values, so an empty line is a
  // zero-sized box at its object.
  if (points.empty()) return {gameObject()->position(), {}};
  Vec3 lo{1e30f, 1e30f, 0}, hi{-1e30f, -1e30f, 0};
  for (auto p : points) {
    Vec3 w = useWorldSpace ? p : gameObject()->TransformPoint(p);
    lo.x = std::min(lo.x, w.x); lo.y = std::min(lo.y, w.y);
    hi.x = std::max(hi.x, w.x); hi.y = std::max(hi.y, w.y);
  }
  return {{(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0}, {(hi.x - lo.x) * 0.5f, (hi.y - lo.y) * 0.5f, 0}};
}

void LineRenderer::Describe(Fields& f) {
  Renderer::Describe(f);
  f.Field("points", points);
  f.Field("useWorldSpace", useWorldSpace);
  f.Field("startWidth", startWidth);
  f.Field("endWidth", endWidth);
  f.Field("startColor", startColor);
  f.Field("endColor", endColor);
}

// One counter serves all SpritePaints, so no two share a revision. The first number given out is
// 1.
uint64_t SpritePaint::NextRevision() {
  static uint64_t next = 0;
  return ++next;
}

void SpritePaint::Paint(const LineRenderer& line) {
  if (line.points.size() < 2) return;
  const GameObject* self = gameObject();
  const GameObject* from = line.gameObject();
  Stroke s;
  s.points.reserve(line.points.size());
  for (const Vec3& p : line.points) {
    const Vec3 world = line.useWorldSpace ? p : from->TransformPoint(p);
    s.points.push_back(self->InverseTransformPoint(world).xy());
  }
  // Widths are measured across the line; a sprite scaled unevenly gets the mean of its two scales.
  const Vec3 k = self->lossyScale();
  const float scale = (std::fabs(k.x) + std::fabs(k.y)) * 0.5f;
  // Dividing by the scale cancels what drawing multiplies back in: with scales 2 and 4 the mean is
  // 3, and a width of 0.3 is stored as 0.1. An object scaled to almost nothing keeps the width
  // unchanged rather than dividing by zero.
  const float toLocal = scale > 1e-6f ? 1.0f / scale : 1.0f;
  s.startWidth = line.startWidth * toLocal;
  s.endWidth = line.endWidth * toLocal;
  s.startColor = line.startColor;
  s.endColor = line.endColor;
  strokes_.push_back(std::move(s));
}

void SpritePaint::Clear() {
  strokes_.clear();
  // Paint leaves the revision alone because it only adds strokes at the end, while emptying the
  // list makes earlier copies outdated.
  revision_ = NextRevision();
}

void SetSortingLayer(GameObject* o, const std::string& layer, bool includeInactive) {
  if (!o) return;
  for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(includeInactive)) r->sortingLayerName = layer;
}

}  // namespace sp
