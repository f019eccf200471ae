/*
 * Switches four fixtures between running and still. An accepted tap flips the state, which is
 * applied to sound, particles and picture or motion and written to PlayerPrefs; the shower does
 * this only once its handle has finished turning. Start goes by the room restore flag: 0 clears
 * the stored state, 1 brings it back, and any other value leaves the fixture as the scene has it.
 */
#include "props/running_fixtures.h"

#include "platform/fields.h"
#include "platform/prefs.h"
#include "platform/render.h"
#include "platform/tween.h"
#include "play/game_manager.h"
#include "play/prop_tap_gate.h"
#include "play/sound_manager.h"
#include "props/prop_keys.h"

using namespace sp;

namespace {
void PictureShown(GameObject* o, bool on) {
  if (auto* sr = o ? o->GetComponent<SpriteRenderer>() : nullptr) sr->SetEnabled(on);
}
// An index past the end leaves the current picture alone: with a single picture, index 0 shows it
// and index 1 changes nothing.
void SetPicture(GameObject* o, const std::vector<const Sprite*>& pics, size_t which) {
  if (which < pics.size()) PropSprites::Set(o, pics[which]);
}
void Effect(ParticleSystem* ps, bool on) {
  if (!ps) return;
  if (on) ps->Play();
  else ps->Stop();
}
AudioSource* OwnLoop(Component* c) {
  AudioSource* src = c->gameObject()->GetComponent<AudioSource>();
  if (!src) {
    src = c->gameObject()->AddComponent<AudioSource>();
    src->loop = true;
  }
  return src;
}
void Sound(AudioSource* src, bool on) {
  if (!src) return;
  if (on) {
    src->loop = true;
    // A source already playing is left alone, so switching on twice does not start it twice.
    if (!src->isPlaying()) src->Play();
  } else {
    src->Stop();
  }
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Air conditioner

AudioSource* ACScript::Blower() { return OwnLoop(this); }

void ACScript::ShowIndicators(size_t which) {
  SetPicture(indicatorLight.get(), indicatorLightSprite, which);
  SetPicture(indicator.get(), indicatorSprite, which);
}

void ACScript::SwitchOn() {
  touchCount = 1;
  PictureShown(grill.get(), true);
  ShowIndicators(0);
  Sound(Blower(), true);
  Effect(acPS.get(), true);
  PlayerPrefs::SetInt(kOnKey, 1);
}

void ACScript::SwitchOff() {
  touchCount = 0;
  PictureShown(grill.get(), false);
  ShowIndicators(1);
  Sound(Blower(), false);
  Effect(acPS.get(), false);
  PlayerPrefs::SetInt(kOnKey, 0);
}

void ACScript::OnTap() {
  if (!PassPropTapGate()) return;
  // Goes by this unit's own touchCount, which SwitchOn sets to 1 and SwitchOff to 0, not by the
  // key shared between units.
  if (touchCount == 1) SwitchOff();
  else SwitchOn();
}

void ACScript::OnTapReleased() { ReleasePropTap(); }

void ACScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) {
    PlayerPrefs::SetInt(kOnKey, 0);
    touchCount = 0;
    SwitchOff();
  } else if (flag == 1) {
    // Each unit writes this one key, so on restore they all follow the last switch made: if the
    // second of two was switched off last, both come back off.
    if (PlayerPrefs::GetInt(kOnKey) == 1) {
      SwitchOn();
      SoundManager::Effect(switchSound);
    } else {
      SwitchOff();
    }
  }
}

// ShowIndicators reads index 0 for on and 1 for off, hence exactly two pictures; a list whose
// object is unassigned is not checked.
void ACScript::CheckLoaded(std::vector<SceneProblem>& problems) const {
  if (indicator && indicatorSprite.size() != 2) problems.push_back({"indicatorSprite", "two pictures: on, then off"});
  if (indicatorLight && indicatorLightSprite.size() != 2)
    problems.push_back({"indicatorLightSprite", "two pictures: on, then off"});
}

void ACScript::Describe(Fields& f) {
  f.Field("grill", grill);
  f.Field("indicator", indicator);
  f.Field("indicatorLight", indicatorLight);
  f.Field("indicatorSprite", indicatorSprite);
  f.Field("indicatorLightSprite", indicatorLightSprite);
  f.Field("switchSound", switchSound);
  f.Field("acPS", acPS);
}

void ACScript::DumpState(Fields& f) { f.Field("touchCount", touchCount); }

// ---------------------------------------------------------------------------------------------
// Exhaust fan

void ExhaustScript::Run(bool on) {
  fanState = on;
  Sound(OwnLoop(this), on);
  PropState::Store(this, on ? 1 : 0);
  rotateFan = fanState;
}

void ExhaustScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(tappingSound);
  Run(!fanState);
}

void ExhaustScript::OnTapReleased() { ReleasePropTap(); }

void ExhaustScript::FixedUpdate() {
  // The speed is set again on every physics step, so the fan keeps turning steadily, and Run only
  // has to change the flag.
  if (Rigidbody2D* body = rb.get()) body->SetAngularVelocity(rotateFan ? fanRotationSpeed : 0);
}

void ExhaustScript::Start() {
  rb = fan ? fan->GetComponent<Rigidbody2D>() : nullptr;
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) Run(false);
  else if (flag == 1) Run(PropState::Stored(this) == 1);
}

void ExhaustScript::Describe(Fields& f) {
  f.Field("fan", fan);
  f.Field("fanRotationSpeed", fanRotationSpeed);
  f.Field("tappingSound", tappingSound);
}

void ExhaustScript::DumpState(Fields& f) { f.Field("fanState", fanState); }

// ---------------------------------------------------------------------------------------------
// Shower

void ShowerScript::Pour(bool on) {
  Effect(showerPS.get(), on);
  Sound(showerSound.get(), on);
  PropState::Store(this, on ? 1 : 0);
}

void ShowerScript::OnTap() {
  if (stop || !PassPropTapGate()) return;
  stop = true;
  SoundManager::Effect(tapSound);
  // The stored state changes only when the turn ends, so the direction is chosen now and carried
  // into the callback.
  const bool turnOn = PropState::Stored(this) == 0;
  // The shower may be destroyed before the turn ends; the callback then finds the Ref empty and
  // does nothing.
  Ref<ShowerScript> self(this);
  // Switching on adds a full round and switching off takes it back, from 0 to 360 and then to 0
  // again, so the angle does not grow with use.
  const float to = gameObject()->localRotation() + (turnOn ? 360.0f : -360.0f);
  Tweens::LocalRotate(gameObject(), to, GameManager::gameSpeed + 0.5f).OnComplete([self, turnOn] {
    if (!self) return;
    self->Pour(turnOn);
    self->stop = false;
  });
}

void ShowerScript::OnTapReleased() { ReleasePropTap(); }

void ShowerScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 1 && PropState::Stored(this) == 1) {
    Pour(true);
    // Puts the handle where a finished switch-on leaves it, so the next tap turns it back to its
    // scene angle: 0 becomes 360 here, then 0.
    gameObject()->SetLocalRotation(gameObject()->localRotation() + 360.0f);
    return;
  }
  if (flag != 0 && flag != 1) return;
  Effect(showerPS.get(), false);
  Sound(showerSound.get(), false);
  if (SoundManager::instance) SoundManager::instance->StopLoop();
  gameObject()->SetLocalRotation(0);
  PropState::Store(this, 0);
}

void ShowerScript::Describe(Fields& f) {
  f.Field("tapSound", tapSound);
  f.Field("showerSound", showerSound);
  f.Field("showerPS", showerPS);
}

void ShowerScript::DumpState(Fields& f) { f.Field("stop", stop); }

// ---------------------------------------------------------------------------------------------
// Sink

void SinkScript::Pour(bool on) {
  if (auto* sr = gameObject()->GetComponent<SpriteRenderer>()) sr->flipX = on;
  // The water loops through the shared SoundManager, not a source of the sink's own; without an
  // instance the picture, particles and stored state still change.
  if (SoundManager::instance) {
    if (on) SoundManager::instance->PlayLoop(waterSound);
    else SoundManager::instance->StopLoop();
  }
  Effect(waterPS.get(), on);
  PropState::Store(this, on ? 1 : 0);
}

void SinkScript::OnTap() {
  if (!PassPropTapGate()) return;
  SoundManager::Effect(tapSound);
  Pour(PropState::Stored(this) != 1);
}

void SinkScript::OnTapReleased() { ReleasePropTap(); }

void SinkScript::Start() {
  const int flag = PropState::RoomRestoreFlag(this);
  if (flag == 0) PropState::Store(this, 0);
  else if (flag == 1 && PropState::Stored(this) == 1) Pour(true);
}

void SinkScript::Describe(Fields& f) {
  f.Field("tapSound", tapSound);
  f.Field("waterSound", waterSound);
  f.Field("waterPS", waterPS);
}

// The sink has no running member, so the flip that Pour sets on the picture is reported; without a
// sprite renderer this is false.
void SinkScript::DumpState(Fields& f) {
  bool running = gameObject()->GetComponent<SpriteRenderer>() && gameObject()->GetComponent<SpriteRenderer>()->flipX;
  f.Field("running", running);
}

void RegisterRunningFixtureComponents() {
  RegisterComponent<ACScript>("ACScript");
  RegisterComponent<ExhaustScript>("ExhaustScript");
  RegisterComponent<ShowerScript>("ShowerScript");
  RegisterComponent<SinkScript>("SinkScript");
}
