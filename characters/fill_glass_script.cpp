/*
 * Keeps a glass's drawn liquid, its flags and its stored level in step while it is filled and
 * emptied. FillGlassWithLiquid raises filling_ and starts the flow, at once or after a delay;
 * FillStep then re-invokes itself until the top is reached. A finished or interrupted pour ends in
 * DonotFillGlassWithLiquid, which cancels the pending calls and stores the level. Start has to run
 * before any of this, because it finds the liquid and measures the bottom that SetLevel builds on.
 */
#include "characters/fill_glass_script.h"

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/engine.h"
#include "platform/scene.h"
#include "play/hooks.h"
#include "play/interactable.h"

using namespace sp;

namespace {
SpriteRenderer* LiquidSprite(const Ref<GameObject>& liquid) {
  return liquid ? liquid->GetComponent<SpriteRenderer>() : nullptr;
}

std::string SceneName(const GameObject* o) {
  const std::string& active = SceneManager::activeSceneName();
  if (!active.empty() || !o->scene()) return active;
  return o->scene()->name;
}
}  // namespace

void FillGlassScript::Awake() {
  RegisterOperation("FillStep", [this] { FillStep(); });
  RegisterOperation("StartFlow", [this] { StartFlow(); });
}

// The name serves twice: as the prefs key of the level, and in FillGlassWithLiquid to tell water
// from the delayed drinks.
std::string FillGlassScript::LiquidName() const { return liquid ? liquid->name : std::string(); }

float FillGlassScript::level() const {
  SpriteRenderer* sr = LiquidSprite(liquid);
  return sr ? sr->size.y : 0;
}

void FillGlassScript::SetLevel(float h) {
  SpriteRenderer* sr = LiquidSprite(liquid);
  if (!sr) return;
  sr->size = {sr->size.x, h};
  const Vec3 at = liquid->localPosition();
  liquid->SetLocalPosition({at.x, bottom_ + h * 0.5f, at.z});
}

void FillGlassScript::Start() {
  if (gameObject()->childCount() > 0) liquid = gameObject()->GetChild(0);
  if (!LiquidSprite(liquid)) {
    Warn(this, "child 0 is not a liquid sprite; the glass cannot be filled");
    return;
  }
  // Measured before SetLevel moves the sprite. A liquid 0.4 high centred at y 0.2 has its bottom
  // at 0, so a level of 0.6 puts the centre at 0.3.
  bottom_ = liquid->localPosition().y - LiquidSprite(liquid)->size.y * 0.5f;
  const int restore = PlayerPrefs::GetInt(SceneName(gameObject()), 0);
  if (restore == 1) {
    isGlassFull = PlayerPrefs::GetInt(name(), 0) == 1;
  } else if (restore == 0) {
    PlayerPrefs::SetInt(name(), 0);
    PlayerPrefs::SetFloat(LiquidName(), 0);
  }
  // The negated test that follows also turns a NaN into 0, which a plain "less than 0" would let
  // through.
  float stored = PlayerPrefs::GetFloat(LiquidName(), 0);
  // A damaged store must not draw a glass taller than itself.
  if (!(stored >= 0)) stored = 0;
  if (stored > maxHeightForLiquid) stored = maxHeightForLiquid;
  SetLevel(stored);
  yFill = stored;
  hasLiquid = stored > 0;
}

void FillGlassScript::FillGlassWithLiquid() {
  if (!LiquidSprite(liquid)) return;
  hasLiquid = true;
  if (filling_) return;  // a second dispenser call while the flow runs is the same flow
  filling_ = true;
  if (LiquidName() == kWater) StartFlow();
  else Invoke("StartFlow", kJuiceDelay);
}

void FillGlassScript::StartFlow() {
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->Play();
  FillStep();
}

void FillGlassScript::FillStep() {
  // Continues from the height on screen, so a half-filled glass is topped up. With the default
  // step of 0.1 and top of 1, a glass at 0.5 needs about five steps.
  yFill = level() + liquidOffset;
  SetLevel(yFill);
  if (yFill < maxHeightForLiquid) {
    Invoke("FillStep", kFillStepSeconds);
    return;
  }
  // The last step may overshoot: 0.95 + 0.1 is drawn back to 1. yFill keeps the 1.05, and not
  // being below the top it makes the stop below record a full glass.
  SetLevel(maxHeightForLiquid);
  isGlassFull = true;
  DonotFillGlassWithLiquid();
}

void FillGlassScript::DonotFillGlassWithLiquid() {
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->Stop();
  CancelInvoke("FillStep");
  CancelInvoke("StartFlow");
  const bool wasFilling = filling_;
  filling_ = false;
  if (!wasFilling && !hasLiquid) return;  // put under a closed spout: nothing changed
  // A part-filled glass stores only its height; the full mark and the permission to drag come with
  // a pour that reached the top.
  if (yFill < maxHeightForLiquid) {
    PlayerPrefs::SetFloat(LiquidName(), yFill);
  } else {
    PlayerPrefs::SetFloat(LiquidName(), maxHeightForLiquid);
    PlayerPrefs::SetInt(name(), 1);
    if (auto* it = gameObject()->GetComponent<Interactable>()) it->isAllowToDrag = true;
  }
  // A flow stopped before its first drop leaves the glass as dry as it was.
  hasLiquid = level() > 0;
}

void FillGlassScript::Emptied() {
  CancelInvoke();
  filling_ = false;
  hasLiquid = false;
  isGlassFull = false;
  yFill = 0;
  SetLevel(0);
  PlayerPrefs::SetInt(name(), 0);
  PlayerPrefs::SetFloat(LiquidName(), 0);
}

void FillGlassScript::OnEnable() {
  // A room saved mid-pour keeps what has run in so far; the pour goes on.
  PlayHooks::roomSaving.Add(this, [this] {
    if (filling_ && level() > 0) PlayerPrefs::SetFloat(LiquidName(), level());
  });
}

void FillGlassScript::OnDisable() {
  PlayHooks::roomSaving.Remove(this);
  // Leaving the room mid-pour keeps what has run in so far.
  if (filling_) DonotFillGlassWithLiquid();
}

void FillGlassScript::Describe(Fields& f) {
  f.Field("maxHeightForLiquid", maxHeightForLiquid);
  f.Field("liquidOffset", liquidOffset);
}

void FillGlassScript::DumpState(Fields& f) {
  f.Field("isGlassFull", isGlassFull);
  f.Field("hasLiquid", hasLiquid);
  float h = level();
  f.Field("level", h);
}
