/*
 * Finds where one object must go to lie over another, whether each sits on a canvas or in the
 * room. Controls are measured at their pivots: within one root canvas directly in canvas units,
 * otherwise by way of the screen or the world. LocalPositionOver leans on WorldPointOf when the
 * mover has no canvas and the target has one. Depth never comes from the target: it is the mover's
 * own or the caller's z.
 */
#include "economy/flight_target.h"

#include <optional>

#include "platform/camera.h"
#include "platform/ui.h"

using namespace sp;

namespace {

Canvas* RootCanvas(const GameObject& o) {
  Canvas* c = o.GetComponentInParent<Canvas>();
  return c ? c->rootCanvas() : nullptr;
}

// The ancestor whose layout space holds o's rectangle, as the layout itself picks it.
const GameObject* LayoutParent(const GameObject& o) {
  for (const GameObject* p = o.parent(); p; p = p->parent())
    if (p->GetComponent<RectTransform>() || p->GetComponent<Canvas>()) return p;
  return nullptr;
}

Vec2 PivotInCanvas(const GameObject& o) {
  Rect r = RectTransform::RectOf(&o);
  Vec2 pv{0.5f, 0.5f};
  if (auto* rt = o.GetComponent<RectTransform>()) pv = rt->pivot;
  return RectTransform::AffineOf(&o)({r.x + r.w * pv.x, r.y + r.h * pv.y});
}

std::optional<Vec2> ScreenPointOf(const GameObject& o) {
  if (Canvas* root = RootCanvas(o)) {
    // Of the canvas modes, just the world one is turned away here when there is no main camera.
    if (root->renderMode == Canvas::Mode::World && !Camera::main()) return std::nullopt;
    return root->CanvasToScreen(PivotInCanvas(o));
  }
  Camera* cam = Camera::main();
  if (!cam) return std::nullopt;
  return cam->WorldToScreenPoint(o.position()).xy();
}

}  // namespace

namespace flight {

Vec3 LocalPositionOver(const GameObject& mover, const GameObject& target) {
  const Vec3 lp = mover.localPosition();
  Canvas* moverRoot = RootCanvas(mover);
  if (!moverRoot) {
    Vec3 w = target.position();
    if (RootCanvas(target)) w = WorldPointOf(target, mover.position().z);
    w.z = mover.position().z;
    // Without a parent, local and world position are the same.
    return mover.parent() ? mover.parent()->InverseTransformPoint(w) : w;
  }
  const GameObject* lparent = LayoutParent(mover);
  if (!lparent) return lp;
  Vec2 want;
  if (RootCanvas(target) == moverRoot) {
    want = PivotInCanvas(target);
  } else {
    auto s = ScreenPointOf(target);
    if (!s || !moverRoot->ScreenToCanvas(*s, &want)) return lp;
  }
  // Moving the local position moves the pivot through the parent's layout map; undo its linear
  // part to turn the canvas-space gap into a local step.
  Affine2 up = RectTransform::AffineOf(lparent);
  // The gap is a difference between two points, so the parent's offset must not act on it, just
  // its scale and rotation. Under a parent scaled by 2, a gap of 10 canvas units becomes a local
  // step of 5.
  up.tx = up.ty = 0;
  if (!up.Invertible()) return lp;
  Vec2 step = up.Inverse()(want - PivotInCanvas(mover));
  return {lp.x + step.x, lp.y + step.y, lp.z};
}

Vec3 WorldPointOf(const GameObject& target, float z) {
  Canvas* root = RootCanvas(target);
  if (!root) {
    Vec3 p = target.position();
    return {p.x, p.y, z};
  }
  Vec2 c = PivotInCanvas(target);
  if (root->renderMode == Canvas::Mode::World) {
    Vec3 w = root->CanvasToWorld(c);
    return {w.x, w.y, z};
  }
  Camera* cam = Camera::main();
  if (!cam) {
    Vec3 p = target.position();
    return {p.x, p.y, z};
  }
  Vec2 s = root->CanvasToScreen(c);
  Vec3 w = cam->ScreenToWorldPoint({s.x, s.y, 0});
  return {w.x, w.y, z};
}

}  // namespace flight
