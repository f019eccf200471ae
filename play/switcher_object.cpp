/*
 * Flips a switch between on and off, driving game objects or particle systems along with a looping
 * sound. OnTap goes through the tap gate while Restore skips it, and both end in Toggle, where a
 * true touchCount means the next flip turns on. One-run particle effects leave the flag true, and
 * a delayed routine silences their sound instead of a second tap.
 */
#include "play/switcher_object.h"

#include "platform/fields.h"
#include "platform/physics.h"
#include "platform/scene.h"
#include "play/game_manager.h"
#include "play/prop_tap_gate.h"

using namespace sp;

namespace {
// Null when there is no scene, no object of that name or no AudioSource on it; both callers then
// leave the music alone.
AudioSource* BackgroundMusic(const GameObject* from) {
  Scene* s = from->scene();
  GameObject* bg = s ? s->FindByName("BGMusic", true) : nullptr;
  return bg ? bg->GetComponent<AudioSource>() : nullptr;
}
}  // namespace

void SwitcherObject::Start() {
  if (auto* box = gameObject()->GetComponent<BoxCollider2D>()) box->isTrigger = true;
  TakeSource();
}

void SwitcherObject::TakeSource() {
  GameObject* o = gameObject();
  audioSourceObject = o->GetComponent<AudioSource>();
  if (!audioSourceObject) {
    auto* src = o->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->loop = true;
    // A source made here starts at the current sound setting; one already on the object keeps its
    // own volume.
    src->volume = GameManager::soundState ? 1.0f : 0.0f;
    audioSourceObject = src;
  }
}

AudioSource* SwitcherObject::Source() {
  // A switch restored before its first frame finds the source the way start-up would.
  if (!audioSourceObject) TakeSource();
  return audioSourceObject.get();
}

void SwitcherObject::OnTap() {
  if (!isActiveAndEnabled()) return;
  if (!PassPropTapGate()) return;
  Toggle();
}

void SwitcherObject::Restore(bool savedTouchCount) {
  // Equal flags mean the switch already stands as saved, and toggling would reverse it. A saved
  // false against the initial true runs SwitchOn.
  if (savedTouchCount != touchCount) Toggle();
}

void SwitcherObject::Toggle() {
  if (touchCount) {
    SwitchOn();
    if (isParticleSystemBased && !isParticleLoopBased) return;  // stays ready to be switched on again
  } else {
    SwitchOff();
  }
  touchCount = !touchCount;
}

void SwitcherObject::SwitchOn() {
  if (AudioSource* src = Source()) {
    if (tappingSound) src->PlayOneShot(tappingSound);
    src->clip = loopingSound;
    src->Play();
  }
  if (turnOffBGMusic) {
    if (AudioSource* bg = BackgroundMusic(gameObject())) {
      tmp = bg->volume;
      bg->SetVolume(0);
    }
  }
  if (!isParticleSystemBased) {
    for (auto& o : arrayOfToTurnOn)
      if (o) o->SetActive(true);
    return;
  }
  for (auto& ps : arrayOfParticleSystems)
    if (ps) ps->Play();
  if (!isParticleLoopBased) {
    // A new run restarts the count, so that an earlier run does not cut this one's sound short.
    if (pendingStop_) Scheduler::StopRoutine(pendingStop_);
    // Only the first system's duration times the sound: with runs of 3 and 5 seconds it stops
    // after 3. An empty list or a null first entry gives a wait of 0.
    float d = (!arrayOfParticleSystems.empty() && arrayOfParticleSystems.front()) ? arrayOfParticleSystems.front()->duration : 0;
    pendingStop_ = Scheduler::StartRoutine(this, StopSoundAfter(d));
  }
}

void SwitcherObject::SwitchOff() {
  StopSound();
  if (turnOffBGMusic) {
    if (AudioSource* bg = BackgroundMusic(gameObject())) bg->SetVolume(tmp);
  }
  if (!isParticleSystemBased) {
    for (auto& o : arrayOfToTurnOn)
      if (o) o->SetActive(false);
    return;
  }
  for (auto& ps : arrayOfParticleSystems)
    if (ps) ps->Stop();
}

void SwitcherObject::StopSound() {
  if (AudioSource* src = Source()) {
    src->Stop();
    src->clip = nullptr;
  }
}

Routine SwitcherObject::StopSoundAfter(float seconds) {
  co_await WaitForSeconds{seconds};
  // Cleared once the wait is over, so that a later SwitchOn does not try to stop a routine that
  // has already finished waiting.
  pendingStop_ = 0;
  StopSound();
}

void SwitcherObject::OnTapReleased() { ReleasePropTap(); }

void SwitcherObject::Describe(Fields& f) {
  f.Field("isParticleSystemBased", isParticleSystemBased);
  f.Field("arrayOfToTurnOn", arrayOfToTurnOn);
  f.Field("arrayOfParticleSystems", arrayOfParticleSystems);
  f.Field("isParticleLoopBased", isParticleLoopBased);
  f.Field("tappingSound", tappingSound);
  f.Field("loopingSound", loopingSound);
  f.Field("turnOffBGMusic", turnOffBGMusic);
  f.Field("touchCount", touchCount);
}

void SwitcherObject::DumpState(Fields& f) { f.Field("touchCount", touchCount); }
