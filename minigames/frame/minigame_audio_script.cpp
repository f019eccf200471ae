/*
 * Applies the music and sound settings once, when the scene starts; a setting changed later is not
 * picked up here.
 */
#include "minigames/frame/minigame_audio_script.h"

#include "platform/fields.h"
#include "platform/scene.h"
#include "play/game_manager.h"
#include "play/sound_manager.h"

using namespace sp;

void MinigameAudioScript::Start() {
  if (backgroundMusic) {
    if (GameManager::musicState) backgroundMusic->Play();
    else backgroundMusic->Stop();
  }
  const float volume = GameManager::soundState ? 1.0f : 0.0f;
  audios.clear();
  for (AudioSource* s : gameObject()->scene()->FindAll<AudioSource>(true)) {
    // Listed before the skip below, so `audios` also holds the music sources whose volume is left
    // alone.
    audios.push_back(s);
    if (s->tag() == "BackgroundMusic" || s->name() == "BGMusic") continue;
    s->SetVolume(volume);
  }
  if (SoundManager::instance) SoundManager::instance->ChangeVolume(volume);
}

void MinigameAudioScript::Describe(Fields& f) {
  f.Field("backgroundMusic", backgroundMusic);
  f.Field("audios", audios);
}
