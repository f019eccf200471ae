#pragma once
// Applause and a groan for a minigame, on the object's own audio source.
#include <vector>

#include "platform/assets.h"
#include "platform/object.h"

class MiniGameSounds : public sp::Component {
 public:
  SP_COMPONENT(MiniGameSounds)
  std::vector<const sp::AudioClip*> audio;
  const sp::AudioClip* missedSound = nullptr;

  // One clip of `audio`, picked at random.
  void Applause();
  void Missed();
  void Describe(sp::Fields& f) override;
};
