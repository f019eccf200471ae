#include "platform/render.h"

#include <algorithm>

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

void SetSortingLayer(GameObject* o, const std::string& layer, bool includeInactive) {
  if (!o) return;
  for (auto* r : o->GetComponentsInChildren<SpriteRenderer>(includeInactive)) r->sortingLayerName = layer;
}

}  // namespace sp
