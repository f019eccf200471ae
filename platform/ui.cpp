/*
 * Works out where anchored controls lie, in canvas units and screen pixels, and routes one pointer
 * to the control it lands on. Layout is computed afresh on request: RectOf climbs towards the root
 * canvas for the plain rectangle, AffineOf climbs the same way for scale and rotation, and the two
 * meet only when a screen point or bounding box is wanted. Raycast uses that to find the front
 * graphic, and EventSystem::Process turns the hit into a press, slider move, scroll or click. What
 * is held between frames lives in one PointerState, shared by Process, Release and the selection
 * query.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/render.h"

namespace sp {

// ---------------------------------------------------------------- Affine2

Affine2 Affine2::operator*(const Affine2& o) const {
  // The offset of o runs through this map's linear part before this map's own offset is added, so
  // swapping the operands gives a different map.
  return {a * o.a + b * o.c, a * o.b + b * o.d, c * o.a + d * o.c, c * o.b + d * o.d,
          a * o.tx + b * o.ty + tx, c * o.tx + d * o.ty + ty};
}

bool Affine2::Invertible() const { return std::fabs(a * d - b * c) > 1e-12f; }

Affine2 Affine2::Inverse() const {
  float det = a * d - b * c;
  if (std::fabs(det) <= 1e-12f) return {0, 0, 0, 0, 0, 0};
  float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(ia * tx + ib * ty), -(ic * tx + id * ty)};
}

// ---------------------------------------------------------------- Canvas

namespace {

Canvas* OwnCanvas(const GameObject* o) { return o ? o->GetComponent<Canvas>() : nullptr; }

// A canvas with no canvas above it fixes the frame of everything below.
bool IsRootCanvasObject(const GameObject* o) {
  if (!OwnCanvas(o)) return false;
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (OwnCanvas(p)) return false;
  return true;
}

// Keeps overwriting the result on the way up, so the outermost canvas wins; o itself counts.
Canvas* RootCanvasOf(const GameObject* o) {
  Canvas* found = nullptr;
  for (const GameObject* p = o; p; p = p->parent())
    if (Canvas* c = OwnCanvas(p)) found = c;
  return found;
}

// Dividing pixels by the factor gives canvas units: 3840 pixels at factor 2 are 1920 units wide.
Rect ScreenCanvasRect(float sf) {
  return {0, 0, static_cast<float>(Screen::width()) / sf, static_cast<float>(Screen::height()) / sf};
}

// Needs at least one point, since p[0] seeds both extremes.
Rect Bound(const Vec2* p, int n) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x); x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y); y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Blends the width and height ratios as logarithms, so that doubling one and halving the other
// cancel out. A 3840 x 540 screen against 1920 x 1080 gives logs 1 and -1; at match 0.5 they
// average to 0 and the factor is 1, where a plain average of the ratios would give 1.25.
float Canvas::scaleFactor() const {
  if (renderMode == Mode::World) return worldUnitsPerPixel;
  float rw = referenceResolution.x > 0 ? referenceResolution.x : 1920;
  float rh = referenceResolution.y > 0 ? referenceResolution.y : 1080;
  float lw = std::log2(static_cast<float>(Screen::width()) / rw);
  float lh = std::log2(static_cast<float>(Screen::height()) / rh);
  float sf = std::exp2(Lerp(lw, lh, std::clamp(matchWidthOrHeight, 0.0f, 1.0f)));
  // A zero screen size makes a logarithm minus infinity and the factor zero or NaN; both fail this
  // test and take the floor, which keeps later divisions by the factor finite.
  return sf > 1e-6f ? sf : 1e-6f;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* r = RootCanvasOf(gameObject());
  // Falls back to this canvas, so callers use the result without a null check.
  return r ? r : const_cast<Canvas*>(this);
}

Rect Canvas::RootRect() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == Mode::Overlay) return ScreenCanvasRect(root->scaleFactor());
  Vec2 size = root->referenceResolution, pv{0.5f, 0.5f};
  if (auto* rt = root->gameObject()->GetComponent<RectTransform>()) {
    size = rt->sizeDelta;
    pv = rt->pivot;
  }
  // The object's origin is the pivot, so a 200 x 100 canvas with a centred pivot spans -100 to 100
  // and -50 to 50.
  return {-size.x * pv.x, -size.y * pv.y, size.x, size.y};
}

Vec3 Canvas::CanvasToWorld(Vec2 p) const {
  const Canvas* root = rootCanvas();
  float k = root->worldUnitsPerPixel;
  return root->gameObject()->TransformPoint({p.x * k, p.y * k, 0});
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == Mode::Overlay) return p * root->scaleFactor();
  Camera* cam = Camera::main();
  // With no main camera the canvas point comes back unconverted.
  if (!cam) return p;
  return cam->WorldToScreenPoint(CanvasToWorld(p)).xy();
}

bool Canvas::ScreenToCanvas(Vec2 s, Vec2* out) const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == Mode::Overlay) {
    *out = s * (1.0f / root->scaleFactor());
    return true;
  }
  Camera* cam = Camera::main();
  float k = root->worldUnitsPerPixel;
  // The local point is divided by k below, so a zero scale has no answer.
  if (!cam || k == 0) return false;
  Vec3 local = root->gameObject()->InverseTransformPoint(cam->ScreenToWorldPoint({s.x, s.y, 0}));
  *out = {local.x / k, local.y / k};
  return true;
}

void Canvas::Describe(Fields& f) {
  // The names stand in the order the enum declares its values; keep the two in step here and in
  // the other Enum calls.
  f.Enum("renderMode", renderMode, {"Overlay", "World"});
  f.Field("sortingLayerName", sortingLayerName);
  f.Field("sortingOrder", sortingOrder);
  f.Field("referenceResolution", referenceResolution);
  f.Field("matchWidthOrHeight", matchWidthOrHeight);
  f.Field("worldUnitsPerPixel", worldUnitsPerPixel);
}

// ---------------------------------------------------------------- RectTransform

namespace {

// The nearest ancestor that joins in layout (has a RectTransform or is a canvas).
const GameObject* LayoutParent(const GameObject* o) {
  // Plain objects in between are passed over, so their position, scale and rotation have no effect
  // on the controls below them.
  for (const GameObject* p = o->parent(); p; p = p->parent())
    if (p->GetComponent<RectTransform>() || OwnCanvas(p)) return p;
  return nullptr;
}

Rect ParentRectOf(const GameObject* o) {
  if (const GameObject* p = LayoutParent(o)) return RectTransform::RectOf(p);
  if (Canvas* c = RootCanvasOf(o)) return c->RootRect();
  return ScreenCanvasRect(1);
}

// Finds the pivot inside the anchor box, then adds both offsets. With a parent from 0 to 1000,
// anchors and pivot at 0.5, anchoredPosition 30 and localPosition 5, x is 500 + 30 + 5 = 535.
Vec2 PivotPoint(const RectTransform& rt, const Rect& parent) {
  const GameObject* o = rt.gameObject();
  float ax0 = parent.x + rt.anchorMin.x * parent.w, ax1 = parent.x + rt.anchorMax.x * parent.w;
  float ay0 = parent.y + rt.anchorMin.y * parent.h, ay1 = parent.y + rt.anchorMax.y * parent.h;
  Vec3 lp = o->localPosition();
  return {ax0 + (ax1 - ax0) * rt.pivot.x + rt.anchoredPosition.x + lp.x,
          ay0 + (ay1 - ay0) * rt.pivot.y + rt.anchoredPosition.y + lp.y};
}

// The parent only stretches a control whose anchors differ. In a 1000 x 500 parent at the origin,
// anchors (0, 0) to (1, 0), sizeDelta (-20, 40) and pivot (0.5, 0) give width 980, height 40 and a
// left edge at 500 - 490 = 10.
Rect Layout(const RectTransform& rt, const Rect& parent) {
  float w = (rt.anchorMax.x - rt.anchorMin.x) * parent.w + rt.sizeDelta.x;
  float h = (rt.anchorMax.y - rt.anchorMin.y) * parent.h + rt.sizeDelta.y;
  Vec2 pp = PivotPoint(rt, parent);
  return {pp.x - w * rt.pivot.x, pp.y - h * rt.pivot.y, w, h};
}

// The object's own scale and rotation about its pivot, in the layout frame.
Affine2 OwnTransform(const GameObject* o, Vec2 pivotPt) {
  Vec3 s = o->localScale();
  float r = o->localRotation() * kDeg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  Affine2 m{cs * s.x, -sn * s.y, sn * s.x, cs * s.y, 0, 0};
  // The offset is chosen so that the pivot maps to itself. With scale 2 and the pivot at x = 100,
  // tx is -100, so 100 stays put while 110 moves to 120.
  m.tx = pivotPt.x - (m.a * pivotPt.x + m.b * pivotPt.y);
  m.ty = pivotPt.y - (m.c * pivotPt.x + m.d * pivotPt.y);
  return m;
}

}  // namespace

Rect RectTransform::RectOf(const GameObject* o) {
  // The root ends the climb, and its own anchors are not consulted: its rectangle comes from the
  // screen or from its size and pivot.
  if (IsRootCanvasObject(o)) return OwnCanvas(o)->RootRect();
  Rect parent = ParentRectOf(o);
  if (auto* rt = o->GetComponent<RectTransform>()) return Layout(*rt, parent);
  return parent;
}

// Builds the chain from the root down. The pivot comes from the unscaled layout, so the object's
// own transform must act first and those of its ancestors after it, which is the order of the
// product below.
Affine2 RectTransform::AffineOf(const GameObject* o) {
  if (IsRootCanvasObject(o)) return {};
  const GameObject* lp = LayoutParent(o);
  Affine2 up = lp ? AffineOf(lp) : Affine2{};
  auto* rt = o->GetComponent<RectTransform>();
  if (!rt) return up;
  return up * OwnTransform(o, PivotPoint(*rt, ParentRectOf(o)));
}

// Takes the screen point back into layout space rather than the rectangle out to the screen, so a
// rotated control is tested by its true shape and not its bounding box. A control scaled to zero
// has no inverse and is never hit.
bool RectTransform::Contains(const GameObject* o, Vec2 screen) {
  Canvas* c = RootCanvasOf(o);
  if (!c) return false;
  Vec2 u;
  if (!c->ScreenToCanvas(screen, &u)) return false;
  Affine2 m = AffineOf(o);
  if (!m.Invertible()) return false;
  return RectOf(o).Contains(m.Inverse()(u));
}

// Maps all four corners because rotation can make any of them the extreme: a 100 x 100 control
// turned by 45 degrees bounds to about 141 x 141. With no canvas above, the result stays in layout
// units.
Rect RectTransform::ScreenRectOf(const GameObject* o) {
  Canvas* c = RootCanvasOf(o);
  Rect r = RectOf(o);
  Affine2 m = AffineOf(o);
  Vec2 p[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
  for (auto& q : p) {
    q = m(q);
    if (c) q = c->CanvasToScreen(q);
  }
  return Bound(p, 4);
}

Rect RectTransform::CanvasRect() const { return RectOf(gameObject()); }
Rect RectTransform::ScreenRect() const { return ScreenRectOf(gameObject()); }
Affine2 RectTransform::LayoutToCanvas() const { return AffineOf(gameObject()); }
bool RectTransform::ContainsScreenPoint(Vec2 s) const { return Contains(gameObject(), s); }
Canvas* RectTransform::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void RectTransform::Describe(Fields& f) {
  f.Field("anchorMin", anchorMin);
  f.Field("anchorMax", anchorMax);
  f.Field("pivot", pivot);
  f.Field("anchoredPosition", anchoredPosition);
  f.Field("sizeDelta", sizeDelta);
}

// ---------------------------------------------------------------- graphics

Canvas* Graphic::canvas() const { return gameObject()->GetComponentInParent<Canvas>(); }

void Graphic::Describe(Fields& f) {
  f.Field("color", color);
  f.Field("raycastTarget", raycastTarget);
}

void Image::Describe(Fields& f) {
  Graphic::Describe(f);
  f.Field("sprite", sprite);
  f.Enum("type", type, {"Simple", "Sliced", "Filled"});
  f.Enum("fillMethod", fillMethod, {"Horizontal", "Vertical", "Radial360"});
  f.Field("fillOrigin", fillOrigin);
  f.Field("fillAmount", fillAmount);
  f.Field("fillClockwise", fillClockwise);
  f.Field("preserveAspect", preserveAspect);
}

void Text::Describe(Fields& f) {
  Graphic::Describe(f);
  f.Field("text", text);
  f.Field("fontSize", fontSize);
  f.Field("bold", bold);
  f.Enum("alignment", alignment, {"Left", "Center", "Right"});
  f.Field("outlineColor", outlineColor);
}

// ---------------------------------------------------------------- selectables

void Selectable::Describe(Fields& f) { f.Field("interactable", interactable); }

// Disabled wins over pressed, so a button switched off while held shows the disabled colour at
// once.
Color Button::CurrentTint() const {
  if (!interactable) return disabledColor;
  if (pressed_) return pressedColor;
  return normalColor;
}

// A state without a sprite of its own falls back to the normal one, leaving the tint to show the
// change.
const Sprite* Button::CurrentSprite(const Sprite* normal) const {
  if (!interactable && disabledSprite) return disabledSprite;
  if (interactable && pressed_ && pressedSprite) return pressedSprite;
  return normal;
}

void Button::Describe(Fields& f) {
  Selectable::Describe(f);
  f.Records("onClick", {{"target", "clickTargets", clickTargets}, {"operation", "clickOperations", clickOperations}});
  f.Field("normalColor", normalColor);
  f.Field("pressedColor", pressedColor);
  f.Field("disabledColor", disabledColor);
  f.Field("pressedSprite", pressedSprite);
  f.Field("disabledSprite", disabledSprite);
}

namespace {
bool Vertical(Slider::Direction d) { return d == Slider::Direction::BottomToTop || d == Slider::Direction::TopToBottom; }
bool Reversed(Slider::Direction d) { return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom; }
}  // namespace

void Slider::SetValue(float v) {
  // The ends may be given in reverse, and std::clamp needs them in order.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value;
  value = v;
  UpdateVisuals();
  // The value and the visuals are already updated, so handlers see the new state. Setting the same
  // value again raises nothing, which keeps Start quiet unless the limits or rounding alter the
  // value.
  if (changed) onValueChanged.Invoke(value);
}

// Works with reversed limits too: from 10 to 0, a value of 7 gives (7 - 10) / (0 - 10) = 0.3.
// Equal limits would divide by zero, so they count as 0.
float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0;
  return Clamp01((value - minValue) / (maxValue - minValue));
}

// Measures against the parent of the handle, else of the fill, because UpdateVisuals places those
// pieces as fractions of that parent. For RightToLeft over 0 to 100 on an area from x = 200 to
// 600, a press at 300 gives 0.25, turned round to 0.75, so 75.
float Slider::ValueAt(Vec2 screen) const {
  const GameObject* area = gameObject();
  if (handleRect && handleRect->gameObject()->parent()) area = handleRect->gameObject()->parent();
  else if (fillRect && fillRect->gameObject()->parent()) area = fillRect->gameObject()->parent();
  Rect r = RectTransform::ScreenRectOf(area);
  float n = Vertical(direction) ? (r.h > 0 ? (screen.y - r.y) / r.h : 0) : (r.w > 0 ? (screen.x - r.x) / r.w : 0);
  n = Clamp01(n);
  if (Reversed(direction)) n = 1 - n;
  return Lerp(minValue, maxValue, n);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int axis = Vertical(direction) ? 1 : 0;
  auto set = [axis](Vec2& v, float x) { (axis ? v.y : v.x) = x; };
  if (fillRect) {
    if (Reversed(direction)) { set(fillRect->anchorMin, 1 - n); set(fillRect->anchorMax, 1); }
    else { set(fillRect->anchorMin, 0); set(fillRect->anchorMax, n); }
  }
  if (handleRect) {
    float at = Reversed(direction) ? 1 - n : n;
    set(handleRect->anchorMin, at);
    set(handleRect->anchorMax, at);
  }
}

void Slider::Start() { SetValue(value); }

void Slider::LateUpdate() {
  // A value written straight into the field still moves the fill and the handle.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  // Unlike SetValue, this raises no onValueChanged.
  value = std::clamp(value, lo, hi);
  UpdateVisuals();
}

void Slider::Describe(Fields& f) {
  Selectable::Describe(f);
  f.Field("minValue", minValue);
  f.Field("maxValue", maxValue);
  f.Field("value", value);
  f.Field("wholeNumbers", wholeNumbers);
  f.Enum("direction", direction, {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"});
  f.Field("fillRect", fillRect);
  f.Field("handleRect", handleRect);
}

void ScrollRect::ScrollBy(Vec2 d) {
  if (!content) return;
  auto* crt = content->GetComponent<RectTransform>();
  if (!crt) return;
  Canvas* c = RootCanvasOf(gameObject());
  // sf is screen pixels per canvas unit, by which the drag is divided.
  float sf = c && c->renderMode == Canvas::Mode::Overlay ? c->scaleFactor() : 1;
  if (c && c->renderMode == Canvas::Mode::World) {
    Camera* cam = Camera::main();
    float k = c->worldUnitsPerPixel;
    Rect pr = cam ? cam->pixelRect() : Rect{};
    // Pixels per world unit times world units per canvas unit: 1080 pixels high, orthographic size
    // 5 and k = 0.01 give 108 * 0.01 = 1.08.
    if (cam && k > 0 && cam->orthographicSize > 0) sf = pr.h / (2 * cam->orthographicSize) * k;
  }
  Vec2 u = d * (1.0f / (sf > 0 ? sf : 1));
  if (horizontal) crt->anchoredPosition.x += u.x;
  if (vertical) crt->anchoredPosition.y += u.y;
  if (!clamped) return;
  // Content larger than the area keeps covering it; smaller content sits at the left or top edge.
  Rect view = RectTransform::RectOf(gameObject());
  // Read after the move above, so the clamp below corrects the new position; a change in
  // anchoredPosition shifts this rectangle one for one.
  Rect cr = RectTransform::RectOf(content.get());
  if (horizontal) {
    // With a view from 0 to 300 and content 500 wide, the left edge may lie between -200 and 0, so
    // no gap opens on either side.
    float x = cr.w > view.w ? std::clamp(cr.x, view.x + view.w - cr.w, view.x) : view.x;
    crt->anchoredPosition.x += x - cr.x;
  }
  if (vertical) {
    float top = view.y + view.h;
    // The y axis points up, so smaller content is placed by its top edge, at top minus its height.
    float y = cr.h > view.h ? std::clamp(cr.y, top - cr.h, view.y) : top - cr.h;
    crt->anchoredPosition.y += y - cr.y;
  }
}

void ScrollRect::Describe(Fields& f) {
  f.Field("horizontal", horizontal);
  f.Field("vertical", vertical);
  f.Field("clamped", clamped);
  f.Field("content", content);
}

// ---------------------------------------------------------------- EventSystem

struct PointerRouting {
  // SetPressed is private to EventSystem; this friend lets the free functions below reach it.
  static void Set(Selectable* s, bool on) { EventSystem::SetPressed(s, on); }
};

namespace {

struct PointerState {
  // The controls are held as Refs and tested before use, because they may be gone by a later
  // frame.
  Ref<Selectable> pressed;
  Ref<Slider> slider;
  Ref<ScrollRect> scroll;
  Ref<GameObject> selected;
  Vec2 pressPos, lastPos;
  // Set once a drag passes the threshold and kept until Release, so moving back near the start
  // does not stop the scroll.
  bool scrolling = false;
};

PointerState& PS() {
  static PointerState s;
  return s;
}

// Compared field by field, the greater key being in front: an overlay canvas with order 0 still
// beats a world canvas with order 100. Position in the walk settles the remaining ties, later
// objects lying on top.
struct HitKey {
  int overlay, layer, order, canvasIndex, index;
  bool operator<(const HitKey& o) const {
    if (overlay != o.overlay) return overlay < o.overlay;
    if (layer != o.layer) return layer < o.layer;
    if (order != o.order) return order < o.order;
    if (canvasIndex != o.canvasIndex) return canvasIndex < o.canvasIndex;
    return index < o.index;
  }
};

// Walks the scene in drawing order and keeps the frontmost raycast target under the point.
GameObject* Raycast(Vec2 p, bool overlayOnly) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  GameObject* best = nullptr;
  HitKey bestKey{};
  int index = 0;
  std::vector<std::pair<const Canvas*, int>> canvasIndex;
  e->scene().Walk(false, [&](const GameObject* o) {
    ++index;
    // Recorded before the object's own graphics are tested, so a graphic on the canvas object
    // itself finds its canvas in the list.
    if (auto* cv = o->GetComponent<Canvas>()) canvasIndex.push_back({cv, index});
    for (auto* g : o->GetComponents<Graphic>()) {
      if (!g->raycastTarget || !g->isActiveAndEnabled()) continue;
      Canvas* c = g->canvas();
      if (!c || !c->isActiveAndEnabled()) continue;
      // The mode comes from the root canvas, while the sorting layer and order below come from the
      // nearest one, so a nested canvas can be sorted on its own.
      bool overlay = c->rootCanvas()->renderMode == Canvas::Mode::Overlay;
      if (overlayOnly && !overlay) continue;
      if (!RectTransform::Contains(o, p)) continue;
      int ci = 0;
      for (auto& [cc, i] : canvasIndex) if (cc == c) ci = i;
      HitKey k{overlay ? 1 : 0, SortingLayers::Index(c->sortingLayerName), c->sortingOrder, ci, index};
      if (!best || bestKey < k) { best = const_cast<GameObject*>(o); bestKey = k; }
    }
    return true;
  });
  return best;
}

template <class T>
T* NearestUp(GameObject* o) {
  for (GameObject* p = o; p; p = p->parent())
    for (auto* t : p->GetComponents<T>())
      if (t->isActiveAndEnabled()) return t;
  return nullptr;
}

// The drag receiver: the nearest slider or scroll area above the hit.
void FindDragTarget(GameObject* hit, Slider** slider, ScrollRect** scroll) {
  *slider = nullptr;
  *scroll = nullptr;
  // Stops at the first match, so a slider inside a scroll area keeps the drag to itself.
  for (GameObject* p = hit; p; p = p->parent()) {
    if (auto* s = p->GetComponent<Slider>(); s && s->isActiveAndEnabled()) { *slider = s; return; }
    if (auto* r = p->GetComponent<ScrollRect>(); r && r->isActiveAndEnabled()) { *scroll = r; return; }
  }
}

bool Usable(Selectable* s) { return s && s->isActiveAndEnabled() && s->interactable; }

// Ends the press completely, clearing the control's pressed flag before the reference to it is
// dropped. The pointer positions stay; the next press overwrites them.
void Release() {
  PointerState& s = PS();
  if (s.pressed) PointerRouting::Set(s.pressed.get(), false);
  s.pressed = nullptr;
  s.slider = nullptr;
  s.scroll = nullptr;
  s.selected = nullptr;
  s.scrolling = false;
}

void Click(Button* b) {
  // An operation may destroy the button, so this is checked after each target and before onClick.
  Ref<Button> keep(b);
  for (size_t i = 0; i < b->clickTargets.size() && i < b->clickOperations.size(); ++i) {
    Ref<GameObject> target = b->clickTargets[i];
    if (!target) continue;
    // Copied, because an operation may change the button's lists while it runs.
    const std::string op = b->clickOperations[i];
    auto comps = target->GetComponents<Component>();
    // Held as Refs, since one component's operation may destroy another still waiting its turn.
    std::vector<Ref<Component>> refs(comps.begin(), comps.end());
    for (auto& r : refs)
      if (r && r->HasOperation(op)) r->CallOperation(op);
    if (!keep) return;
  }
  if (keep) keep->onClick.Invoke();
}

// The pointer is finger 0 while it is down, the mouse otherwise.
struct Pointer {
  Vec2 pos;
  bool down = false, up = false, held = false;
};

Pointer ReadPointer() {
  Pointer p;
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    // Other fingers are ignored; if finger 0 is absent, the mouse is read below.
    if (t.fingerId != 0) continue;
    p.pos = t.position;
    p.down = t.phase == TouchPhase::Began;
    p.up = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    p.held = !p.up;
    return p;
  }
  p.pos = Input::mousePosition().xy();
  p.down = Input::GetMouseButtonDown(0);
  p.up = Input::GetMouseButtonUp(0);
  p.held = Input::GetMouseButton(0);
  return p;
}

}  // namespace

GameObject* EventSystem::RaycastTop(Vec2 p) { return Raycast(p, false); }
bool EventSystem::IsPointOverControl(Vec2 p) { return Raycast(p, true) != nullptr; }

bool EventSystem::IsPointerOverGameObject(int fingerId) {
  if (fingerId < 0) return IsPointOverControl(Input::mousePosition().xy());
  for (int i = 0; i < Input::touchCount(); ++i) {
    Touch t = Input::GetTouch(i);
    if (t.fingerId == fingerId) return IsPointOverControl(t.position);
  }
  return false;
}

GameObject* EventSystem::currentSelectedGameObject() {
  PointerState& s = PS();
  // The query itself ends the whole press when the selected object has gone inactive, any scroll
  // included.
  if (s.selected && !s.selected->activeInHierarchy()) Release();
  return s.selected.get();
}

void EventSystem::Process() {
  PointerState& s = PS();
  Pointer p = ReadPointer();

  // A held control that vanished or was switched off lets go without a click.
  if (s.pressed && !Usable(s.pressed.get())) {
    PointerRouting::Set(s.pressed.get(), false);
    s.pressed = nullptr;
    s.selected = nullptr;
  }

  if (p.down) {
    // Clears whatever an earlier press left behind before new targets are set.
    Release();
    GameObject* hit = RaycastTop(p.pos);
    if (hit) {
      Selectable* sel = NearestUp<Selectable>(hit);
      // NearestUp skips inactive controls but not those with interactable off, so a disabled
      // button takes the hit and a usable one above it is not pressed instead.
      if (Usable(sel)) {
        PointerRouting::Set(sel, true);
        s.pressed = sel;
        s.selected = sel->gameObject();
      }
      Slider* slider;
      ScrollRect* scroll;
      FindDragTarget(hit, &slider, &scroll);
      // The slider must also be the nearest selectable, so pressing a button placed inside a
      // slider does not move the slider.
      if (slider && slider == sel && Usable(slider)) {
        s.slider = slider;
        slider->SetValue(slider->ValueAt(p.pos));
      }
      // Kept even when a button was pressed, so a drag that begins on a button can still scroll.
      s.scroll = scroll;
    }
    s.pressPos = s.lastPos = p.pos;
    return;
  }

  if (p.held && !(p.pos == s.lastPos)) {
    Vec2 delta = p.pos - s.lastPos;
    s.lastPos = p.pos;
    if (s.slider && Usable(s.slider.get())) s.slider->SetValue(s.slider->ValueAt(p.pos));
    if (s.scroll) {
      if (!s.scrolling && Distance(p.pos, s.pressPos) > kDragThreshold) {
        s.scrolling = true;
        // The first scroll step covers the whole way from the press, so the content catches up
        // with the pointer. Two moves of 6 pixels in one direction scroll nothing at first, then
        // 12 at once.
        delta = p.pos - s.pressPos;
        if (s.pressed) PointerRouting::Set(s.pressed.get(), false);  // a drag is not a click
        s.pressed = nullptr;
        s.selected = nullptr;
      }
      if (s.scrolling) s.scroll->ScrollBy(delta);
    }
  }

  if (p.up) {
    // Copied before Release clears it; Release comes first so that click handlers find the button
    // no longer pressed.
    Ref<Selectable> pressed = s.pressed;
    Release();
    if (!pressed || !Usable(pressed.get())) return;
    auto* button = dynamic_cast<Button*>(pressed.get());
    if (!button) return;
    GameObject* hit = RaycastTop(p.pos);
    // The pointer must come up over the same control, though a graphic on one of its children
    // counts. Sliding off before letting go cancels the click.
    if (hit && NearestUp<Selectable>(hit) == pressed.get()) Click(button);
  }
}

void EventSystem::Reset() {
  // Forgets what was held without touching those controls; clearing a pressed flag is the work of
  // Release.
  PS() = PointerState{};
}

}  // namespace sp
