/*
 * Maps between screen pixels and world units for an orthographic camera, with every conversion
 * going through the letterboxed part of the screen that pixelRect computes.
 */
#include "platform/camera.h"

#include "platform/engine.h"
#include "platform/fields.h"

namespace sp {
namespace {
int g_w = 1920, g_h = 1080;
}

int Screen::width() { return g_w; }
int Screen::height() { return g_h; }
void Screen::SetSize(int w, int h) {
  // At least one pixel each way, so that aspect computations never divide by zero.
  g_w = w > 0 ? w : 1;
  g_h = h > 0 ? h : 1;
}

Camera* Camera::main() {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* o = e->scene().FindFirst(false, [](const GameObject* o) {
    // The test includes the component, so a tagged object whose camera is disabled does not hide a
    // working one.
    if (o->tag != "MainCamera") return false;
    auto* c = o->GetComponent<Camera>();
    return c && c->isActiveAndEnabled();
  });
  return o ? o->GetComponent<Camera>() : nullptr;
}

Rect Camera::pixelRect() const {
  float W = static_cast<float>(Screen::width()), H = static_cast<float>(Screen::height());
  if (!forceAspect || forcedAspect <= 0) return {0, 0, W, H};
  float screenAspect = W / H;
  // At 16:9, a 2400x1080 screen gives a view 1920 wide starting at x = 240; 1024x768 gives one 576
  // high starting at y = 96.
  if (screenAspect > forcedAspect) {  // bars left and right
    float w = H * forcedAspect;
    return {(W - w) * 0.5f, 0, w, H};
  }
  float h = W / forcedAspect;
  return {0, (H - h) * 0.5f, W, h};
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.h > 0 ? r.w / r.h : 1;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  Rect r = pixelRect();
  Vec3 c = gameObject()->position();
  // Runs from -1 to 1 across the view, and beyond that over the bars. With the defaults and the
  // camera at the origin, pixel x 1920 gives 1 and so world x 9.6.
  float nx = r.w > 0 ? (s.x - r.x) / r.w * 2 - 1 : 0;
  float ny = r.h > 0 ? (s.y - r.y) / r.h * 2 - 1 : 0;
  return {c.x + nx * halfWidth(), c.y + ny * orthographicSize, s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 w) const {
  Rect r = pixelRect();
  Vec3 c = gameObject()->position();
  float nx = halfWidth() > 0 ? (w.x - c.x) / halfWidth() : 0;
  float ny = orthographicSize > 0 ? (w.y - c.y) / orthographicSize : 0;
  return {r.x + (nx + 1) * 0.5f * r.w, r.y + (ny + 1) * 0.5f * r.h, w.z - c.z};
}

void Camera::Describe(Fields& f) {
  f.Field("orthographicSize", orthographicSize);
  f.Field("backgroundColor", backgroundColor);
  f.Field("forceAspect", forceAspect);
  f.Field("forcedAspect", forcedAspect);
}

}  // namespace sp
