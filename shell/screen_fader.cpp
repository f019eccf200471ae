/*
 * Moves one alpha value, a, towards 0 or 1 by the sign of FadingDirection and paints it on an
 * overlay image. Awake finds or builds the overlay, LateUpdate advances a, and Show copies the
 * public fields onto the overlay, so a caller's change to them shows at the next update.
 */
#include "shell/screen_fader.h"
#include "play/names.h"

#include <algorithm>

#include "platform/fields.h"
#include "platform/time.h"

using namespace sp;

void ScreenFader::Awake() {
  instance = this;
  GameObject* o = gameObject();
  Canvas* c = o->GetComponent<Canvas>();
  if (!c) c = o->AddComponent<Canvas>();
  c->renderMode = Canvas::Mode::Overlay;
  canvas_ = c;
  if (!o->GetComponent<RectTransform>()) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
  }
  Image* im = o->GetComponent<Image>();
  if (!im) im = o->AddComponent<Image>();
  // A cover that swallowed touches would make a room feel dead while it clears.
  im->raycastTarget = false;
  overlay_ = im;
  Show();
}

void ScreenFader::LateUpdate() {
  // At speed 0.8 a frame of 0.05 s moves a by 0.04, and a full fade takes 1.25 s. The clamp lets
  // the direction stay set after the end is reached.
  a = std::clamp(a + static_cast<float>(FadingDirection) * FadingSpeed * Time::deltaTime(), 0.0f, 1.0f);
  Show();
}

void ScreenFader::Show() {
  if (Canvas* c = canvas_.get()) {
    c->sortingLayerName = GameLayers::kUi;
    c->sortingOrder = -Depth;
  }
  Image* im = overlay_.get();
  if (!im) return;
  im->sprite = FadingTexture;
  // A texture keeps its own colours; without one the cover is black.
  const float shade = FadingTexture ? 1.0f : 0.0f;
  im->color = Color{shade, shade, shade, a};
}

void ScreenFader::OnDestroy() {
  // Another fader may have taken over instance in its own Awake, and that one must stay.
  if (instance == this) instance = nullptr;
}

void ScreenFader::Describe(Fields& f) {
  f.Field("FadingTexture", FadingTexture);
  f.Field("FadingSpeed", FadingSpeed);
  f.Field("a", a);
  f.Field("Depth", Depth);
  f.Field("FadingDirection", FadingDirection);
}
