/*
 * Plays one-shot effects and a single replaceable loop through two separate sources; a call whose
 * source is missing does nothing.
 */
#include "play/sound_manager.h"

#include <algorithm>

#include "platform/fields.h"

void SoundManager::PlayEffect(const sp::AudioClip* x) {
  if (effectSource && x) effectSource->PlayOneShot(x);
}

void SoundManager::PlayLoop(const sp::AudioClip* x) {
  if (!loopSource) return;
  loopSource->clip = x;
  loopSource->Play();
}

void SoundManager::StopLoop() {
  if (!loopSource) return;
  loopSource->Stop();
  loopSource->clip = nullptr;
}

void SoundManager::ChangeVolume(float value) {
  // Out-of-range input lands on the nearest bound: 1.4 becomes 1, -0.2 becomes 0.
  value = std::clamp(value, 0.0f, 1.0f);
  if (effectSource) effectSource->SetVolume(value);
  if (loopSource) loopSource->SetVolume(value);
}

void SoundManager::Describe(sp::Fields& f) {
  f.Field("effectSource", effectSource);
  f.Field("loopSource", loopSource);
  f.Field("buttonClick", buttonClick);
}
