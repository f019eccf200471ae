#pragma once
// The full-screen cover every scene carries: it starts opaque and clears as the scene begins, and
// darkens again when a caller sets FadingDirection to 1 before leaving. It is drawn over every
// other on-screen control of the game (advert cards, which belong to the ads provider, stay above
// it) and never takes a touch.
//
// The fade follows game time, so it stands still while the game's time scale is 0.
//
// The component builds its own overlay on its object (a canvas, a full-screen rectangle and an
// image) unless the object already has them; keep the object at the root of the scene so that
// the rectangle is the whole screen.
#include "platform/assets.h"
#include "play/names.h"
#include "platform/handle.h"
#include "platform/object.h"
#include "platform/ui.h"

class ScreenFader : public sp::Component {
 public:
  SP_COMPONENT(ScreenFader)
  static inline sp::Ref<ScreenFader> instance;

  static constexpr float kDefaultFadingSpeed = 0.8f;

  // Stretched over the screen; none draws plain black.
  const sp::Sprite* FadingTexture = nullptr;
  // Alpha change per second; also the real seconds callers wait after starting a fade-out.
  float FadingSpeed = kDefaultFadingSpeed;
  float a = 1;
  // Lower is nearer the front; the overlay canvas's sorting order is -Depth on GameLayers::kUi.
  int Depth = -1000;
  // -1 clears the screen, 1 covers it.
  int FadingDirection = -1;

  void sceneLoaded(int direction) { FadingDirection = direction; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void Describe(sp::Fields& f) override;

 private:
  void Show();

  sp::Ref<sp::Canvas> canvas_;
  sp::Ref<sp::Image> overlay_;
};
