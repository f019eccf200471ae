/*
 * Plays its clips as one-shots; an object without an AudioSource stays silent.
 */
#include "minigames/frame/mini_game_sounds.h"

#include "platform/audio.h"
#include "platform/fields.h"
#include "platform/random.h"

using namespace sp;

void MiniGameSounds::Applause() {
  // With no clips there is no index to pick, so the random choice below must not be reached.
  if (audio.empty()) return;
  if (auto* src = gameObject()->GetComponent<AudioSource>())
    src->PlayOneShot(audio[static_cast<size_t>(Random::Range(0, static_cast<int>(audio.size())))]);
}

void MiniGameSounds::Missed() {
  if (auto* src = gameObject()->GetComponent<AudioSource>()) src->PlayOneShot(missedSound);
}

void MiniGameSounds::Describe(Fields& f) {
  f.Field("audio", audio);
  f.Field("missedSound", missedSound);
}
