#pragma once
// The orthographic camera: 100 px per world unit at the 1920x1080 reference (half-height 5.4).
#include "platform/object.h"

namespace sp {

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;  // x, y: lower-left corner
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

// The output surface in pixels (window or headless picture). Positions use the lower-left origin.
class Screen {
 public:
  static int width();
  static int height();
  static void SetSize(int w, int h);
};

class Camera : public Component {
 public:
  SP_COMPONENT(Camera)
  float orthographicSize = 5.4f;
  Color backgroundColor = Color::Bytes(250, 240, 220);
  // When set, the view keeps this aspect and the rest of the screen is letterboxed.
  bool forceAspect = false;
  float forcedAspect = 16.0f / 9.0f;

  static Camera* main();  // the first active camera tagged "MainCamera"

  float aspect() const;
  Rect pixelRect() const;  // the part of the screen it draws to
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  float halfWidth() const { return orthographicSize * aspect(); }
  void Describe(Fields& f) override;
};

}  // namespace sp
