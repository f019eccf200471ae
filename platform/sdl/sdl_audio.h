#pragma once
// Sound on the audio device: SDL_mixer opens it and pulls the game's own mix (voice_mixer.h),
// where every voice plays at its own pitch, so pitch changes take effect while a sound plays.
#include <memory>

#include "platform/audio.h"

namespace sp {

class SdlMixerAudio : public AudioBackend {
 public:
  // Opens the default audio device, with room for this many voices at once; ok() tells whether
  // it did.
  explicit SdlMixerAudio(int channels = 32);
  ~SdlMixerAudio() override;
  SdlMixerAudio(const SdlMixerAudio&) = delete;
  SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;
  bool ok() const;

  int Play(const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  void SetPitch(int voice, float pitch) override;
  bool IsPlaying(int voice) override;
  // While the app is in the background.
  void Pause(bool paused);

  // The mixer, or the recording stand-in (after one log line) when no device opens.
  static std::unique_ptr<AudioBackend> Open(int channels = 32);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace sp
