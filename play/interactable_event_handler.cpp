/*
 * Ties an object's touch events to how it looks and sounds when held: the Interactable beside it
 * triggers StartEffect on touch down and EndEffect on touch end, for as long as this component is
 * enabled.
 */
#include "play/interactable_event_handler.h"

#include "platform/fields.h"
#include "platform/tween.h"
#include "play/interactable.h"
#include "play/sound_manager.h"

using namespace sp;

void InteractableEventHandler::OnEnable() {
  if (auto* it = gameObject()->GetComponent<Interactable>()) {
    it->OnTouchDown.Add(this, [this] { StartEffect(); });
    it->OnTouchEnded.Add(this, [this] { EndEffect(); });
  }
}

// The handlers capture this, so they must not outlive the component; the same key finds them
// again.
void InteractableEventHandler::OnDisable() {
  if (auto* it = gameObject()->GetComponent<Interactable>()) {
    it->OnTouchDown.Remove(this);
    it->OnTouchEnded.Remove(this);
  }
}

// EndEffect turns back to this angle, so it must be read before the first tilt.
void InteractableEventHandler::Start() { initialAngle = gameObject()->rotation(); }

void InteractableEventHandler::StartEffect() {
  Tweens::Rotate(gameObject(), rotationAngle, 0.5f);
  if (grainPS) grainPS->Play();
  if (soundToPlay && SoundManager::instance) SoundManager::instance->PlayLoop(soundToPlay);
}

void InteractableEventHandler::EndEffect() {
  Tweens::Rotate(gameObject(), initialAngle, 0.2f);
  if (grainPS) grainPS->Stop();
  if (soundToPlay && SoundManager::instance) SoundManager::instance->StopLoop();
}

void InteractableEventHandler::Describe(Fields& f) {
  f.Field("rotationAngle", rotationAngle);
  f.Field("grainPS", grainPS);
  f.Field("soundToPlay", soundToPlay);
}
