#pragma once
// What can be drawn: sprites, lines and particles share sorting by layer and order.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

namespace sp {

// The project's sorting layers, back to front.
class SortingLayers {
 public:
  static int Index(const std::string& name);  // unknown names sort with "Default"
  static const std::vector<std::string>& Names();
};

class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  virtual Bounds bounds() const = 0;
  void Describe(Fields& f) override;
};

enum class DrawMode { Simple, Sliced, Tiled };
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class SpriteRenderer : public Renderer {
 public:
  SP_COMPONENT(SpriteRenderer)
  const Sprite* sprite = nullptr;
  Color color;
  bool flipX = false, flipY = false;
  DrawMode drawMode = DrawMode::Simple;
  Vec2 size{1, 1};  // world size for sliced and tiled drawing, or when there is no sprite
  MaskInteraction maskInteraction = MaskInteraction::None;
  Vec2 localSize() const;  // the unscaled world size drawn
  Bounds bounds() const override;
  void Describe(Fields& f) override;
};

// A sprite mask: sprites set to draw inside (or outside) masks are clipped by active masks.
class SpriteMask : public Component {
 public:
  SP_COMPONENT(SpriteMask)
  const Sprite* sprite = nullptr;
  Vec2 size{1, 1};
  Bounds bounds() const;
  void Describe(Fields& f) override;
};

// A polyline through points with width and a colour gradient from start to end.
class LineRenderer : public Renderer {
 public:
  SP_COMPONENT(LineRenderer)
  std::vector<Vec3> points;
  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f;
  Color startColor, endColor;
  void SetPositionCount(int n) { points.resize(static_cast<size_t>(n < 0 ? 0 : n)); }
  int positionCount() const { return static_cast<int>(points.size()); }
  void SetPosition(int i, Vec3 p) { if (i >= 0 && i < positionCount()) points[static_cast<size_t>(i)] = p; }
  Bounds bounds() const override;
  void Describe(Fields& f) override;
};

// Lines painted onto the picture of the sprite on the same object. What is painted becomes part
// of that picture: it is drawn with the sprite, under whatever is drawn over the sprite, and costs
// a frame no more than the sprite alone however much has been painted. A line is painted as it is
// at the moment of Paint (points, widths and colours), in the object's own coordinates, so the
// painting moves, turns and scales with the sprite; painting the line again later adds a second
// copy. Only what was painted is kept (never stored with the scene): a renderer may rebuild its
// picture from it at any time. Sprites drawn sliced or tiled show the painted lines drawn over them
// instead, at the same place, at the cost of drawing them every frame.
class SpritePaint : public Component {
 public:
  SP_COMPONENT(SpritePaint)
  struct Stroke {
    std::vector<Vec2> points;           // the object's coordinates
    float startWidth = 0, endWidth = 0;  // the object's units
    Color startColor, endColor;
  };
  // Lines of fewer than two points leave nothing.
  void Paint(const LineRenderer& line);
  void Clear();
  const std::vector<Stroke>& strokes() const { return strokes_; }
  // Tells a renderer's copy of the picture that it must start again from the bare sprite: changes
  // on Clear, and differs between any two SpritePaints.
  uint64_t revision() const { return revision_; }
  void Describe(Fields&) override {}

 private:
  static uint64_t NextRevision();
  std::vector<Stroke> strokes_;
  uint64_t revision_ = NextRevision();
};

// Puts every sprite of the object and its children on one sorting layer (orders unchanged).
void SetSortingLayer(GameObject* o, const std::string& layer, bool includeInactive);

}  // namespace sp
