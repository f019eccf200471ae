#pragma once
// The sound settings of a minigame scene: its own music plays only while music is on, and every
// other source of the scene (the room music that lives across scenes excepted) follows the
// effects setting.
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/object.h"

class MinigameAudioScript : public sp::Component {
 public:
  SP_COMPONENT(MinigameAudioScript)
  sp::Ref<sp::AudioSource> backgroundMusic;
  std::vector<sp::Ref<sp::AudioSource>> audios;

  void Start() override;
  void Describe(sp::Fields& f) override;
};
