#pragma once
// On-screen controls: canvases with rectangles laid out by anchors in reference pixels, images
// (filled images with a fill amount), texts, buttons, sliders and scroll areas, and the pointer
// test "is the pointer over an on-screen control".
//
// Layout follows the usual anchor model: a control's anchor box is its parent rectangle scaled by
// anchorMin/anchorMax; sizeDelta grows that box; the pivot sits at anchoredPosition from the
// box's pivot point. The object's own localPosition (x, y) adds to anchoredPosition so that local
// move tweens work on controls; its localScale and localRotation act around the pivot and carry
// over to its children. World positions of controls mean nothing: move them locally.
#include <functional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/event.h"
#include "platform/object.h"

namespace sp {

// A 2D affine map (x' = a x + b y + tx, y' = c x + d y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 operator()(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  Affine2 operator*(const Affine2& o) const;  // this after o
  bool Invertible() const;
  Affine2 Inverse() const;
};

class Canvas : public Component {
 public:
  SP_COMPONENT(Canvas)
  enum class Mode { Overlay, World };
  Mode renderMode = Mode::Overlay;
  std::string sortingLayerName = "UI_Layer";
  int sortingOrder = 0;
  Vec2 referenceResolution{1920, 1080};
  float matchWidthOrHeight = 0.5f;
  // Screen pixels per canvas unit (overlay); world units per canvas unit (world canvases).
  float scaleFactor() const;
  float worldUnitsPerPixel = 0.01f;
  void Describe(Fields& f) override;

  // The outermost canvas above (or at) this one: it fixes the units and the mode.
  Canvas* rootCanvas() const;
  // The root canvas rectangle in canvas units: the whole screen for overlay canvases; the
  // object's RectTransform size (else the reference resolution) around its pivot for world ones.
  Rect RootRect() const;
  // A point in canvas units to the world (world canvases) or to screen pixels (both modes).
  Vec3 CanvasToWorld(Vec2 p) const;
  Vec2 CanvasToScreen(Vec2 p) const;
  // Screen pixels to canvas units; false when no camera sees a world canvas.
  bool ScreenToCanvas(Vec2 screen, Vec2* out) const;
};

// Layout rectangle of a control, relative to its parent rectangle (or the canvas).
class RectTransform : public Component {
 public:
  SP_COMPONENT(RectTransform)
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  // The rectangle in canvas units, lower-left origin, before any scale or rotation.
  Rect CanvasRect() const;
  // The bounding rectangle in screen pixels, including the scales and rotations of the object and
  // its ancestors.
  Rect ScreenRect() const;
  Canvas* canvas() const;
  void Describe(Fields& f) override;

  // Own layout space (where CanvasRect lives) to root canvas units.
  Affine2 LayoutToCanvas() const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // The same for any object under a canvas: one without a RectTransform fills its parent.
  static Rect RectOf(const GameObject* o);
  static Affine2 AffineOf(const GameObject* o);
  static bool Contains(const GameObject* o, Vec2 screen);
  static Rect ScreenRectOf(const GameObject* o);
};

class Graphic : public Component {
 public:
  Color color;
  bool raycastTarget = true;
  void Describe(Fields& f) override;
  Canvas* canvas() const;
};

class Image : public Graphic {
 public:
  SP_COMPONENT(Image)
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  const Sprite* sprite = nullptr;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  void Describe(Fields& f) override;
};

class Text : public Graphic {
 public:
  SP_COMPONENT(Text)
  enum class Align { Left, Center, Right };
  std::string text;
  int fontSize = 48;
  bool bold = true;
  Align alignment = Align::Center;
  Color outlineColor{0, 0, 0, 0};  // drawn when its alpha is above zero
  Text() { raycastTarget = false; }
  void Describe(Fields& f) override;
};

class Selectable : public Component {
 public:
  bool interactable = true;
  bool pressed() const { return pressed_; }
  void Describe(Fields& f) override;

 protected:
  friend class EventSystem;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  SP_COMPONENT(Button)
  Event<> onClick;
  // Calls set in scene files: operation i on every component of target i that has it, before onClick.
  std::vector<Ref<GameObject>> clickTargets;
  std::vector<std::string> clickOperations;
  // Looks: tint multiplied into the target image for each state.
  Color normalColor = Color::white();
  Color pressedColor = Color::Bytes(200, 200, 200);
  Color disabledColor = Color::Bytes(200, 200, 200, 128);
  const Sprite* pressedSprite = nullptr;
  const Sprite* disabledSprite = nullptr;
  void Describe(Fields& f) override;

  // The look of the image on the button's object for its current state.
  Color CurrentTint() const;
  const Sprite* CurrentSprite(const Sprite* normal) const;
};

class Slider : public Selectable {
 public:
  SP_COMPONENT(Slider)
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
  float minValue = 0, maxValue = 1, value = 1;
  bool wholeNumbers = false;
  Direction direction = Direction::LeftToRight;
  // Optional pieces kept in step with the value: the fill stretches, the handle slides along its parent.
  Ref<RectTransform> fillRect, handleRect;
  Event<float> onValueChanged;
  void SetValue(float v);
  float normalizedValue() const;
  // The value a press at this screen point asks for.
  float ValueAt(Vec2 screen) const;
  void Start() override;
  void LateUpdate() override;
  void Describe(Fields& f) override;

 private:
  void UpdateVisuals();
};

class ScrollRect : public Component {
 public:
  SP_COMPONENT(ScrollRect)
  bool horizontal = true, vertical = false;
  // Keep the content covering the scroll area's own rectangle.
  bool clamped = true;
  Ref<GameObject> content;
  void Describe(Fields& f) override;
  // Moves the content by a screen-pixel delta along the enabled axes.
  void ScrollBy(Vec2 screenDelta);
};

// Pointer routing for controls. Selection lasts while a control is held down.
// Only overlay canvases count for "is the pointer over a control"; presses and clicks also reach
// controls on world canvases (behind every overlay canvas).
class EventSystem {
 public:
  // fingerId -1: the mouse pointer.
  static bool IsPointerOverGameObject(int fingerId = -1);
  static bool IsPointOverControl(Vec2 screenPos);
  static GameObject* currentSelectedGameObject();
  static GameObject* RaycastTop(Vec2 screenPos);  // topmost control under a point
  static void Process();  // presses, clicks and drags of controls; once per frame
  static void Reset();
  // A drag of a scroll area starts after the pointer travels this far (pixels); it cancels a click.
  static constexpr float kDragThreshold = 10.0f;

 private:
  friend struct PointerRouting;
  static void SetPressed(Selectable* s, bool on) { s->pressed_ = on; }
};

}  // namespace sp
