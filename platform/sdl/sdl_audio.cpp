/*
 * Plays the game's sounds through one SDL_mixer device whose music hook pulls blocks from a
 * VoiceMixer. The constructor opens the device, reads back the format it got, and builds the mixer
 * and its file loader for that rate and channel count before hooking it up. Voice calls pass
 * straight to the mixer and do nothing when opening failed; Open then returns a recording backend
 * instead.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "platform/log.h"
#include "platform/sdl/sound_file.h"
#include "platform/sdl/voice_mixer.h"

namespace sp {
namespace {

// The device's buffer is the mix of every voice. SDL_mixer's own channels stay silent: its
// channel sum saturates at full scale, where ours goes through headroom and the limiter.
void FeedDevice(void* udata, Uint8* stream, int len) {
  auto* mixer = static_cast<VoiceMixer*>(udata);
  // The length is in bytes: with two 16-bit channels a frame takes 4, so 4096 bytes ask for 1024
  // frames.
  const size_t frameBytes = sizeof(int16_t) * static_cast<size_t>(mixer->channels());
  mixer->Render(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / frameBytes);
}

}  // namespace

struct SdlMixerAudio::Impl {
  bool ok = false;
  std::unique_ptr<VoiceMixer> mixer;
};

SdlMixerAudio::SdlMixerAudio(int channels) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log(std::string("Audio: no audio system: ") + SDL_GetError());
    return;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    Log(std::string("Audio: no audio device: ") + Mix_GetError());
    // Each failed exit undoes what was already started, because the destructor skips its clean-up
    // while ok is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  int freq = 0, outCh = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&freq, &format, &outCh);
  if (format != AUDIO_S16SYS || outCh <= 0 || freq <= 0) {
    Log("Audio: the device opened in an unexpected format; sound is off");
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  m.mixer = std::make_unique<VoiceMixer>(outCh, freq, std::max(channels, 1),
                                         [freq, outCh](const std::string& path, std::string* error) {
                                           return LoadSound(path, freq, outCh, error);
                                         });
  Mix_HookMusic(FeedDevice, m.mixer.get());
  m.ok = true;
}

SdlMixerAudio::~SdlMixerAudio() {
  Impl& m = *impl_;
  if (!m.ok) return;
  // Unhooking comes first: the callback holds a raw pointer to the mixer, which is freed with
  // impl_ after this body.
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudio::ok() const { return impl_->ok; }

int SdlMixerAudio::Play(const AudioClip& clip, float volume, float pitch, bool loop) {
  return impl_->ok ? impl_->mixer->Play(clip, volume, pitch, loop) : 0;
}

void SdlMixerAudio::Stop(int voice) {
  if (impl_->ok) impl_->mixer->Stop(voice);
}

void SdlMixerAudio::SetVolume(int voice, float volume) {
  if (impl_->ok) impl_->mixer->SetVolume(voice, volume);
}

void SdlMixerAudio::SetPitch(int voice, float pitch) {
  if (impl_->ok) impl_->mixer->SetPitch(voice, pitch);
}

bool SdlMixerAudio::IsPlaying(int voice) { return impl_->ok && impl_->mixer->IsPlaying(voice); }

void SdlMixerAudio::Pause(bool paused) {
  if (impl_->ok) impl_->mixer->SetPaused(paused);
}

std::unique_ptr<AudioBackend> SdlMixerAudio::Open(int channels) {
  auto a = std::make_unique<SdlMixerAudio>(channels);
  // On failure the object is dropped on return, having already closed whatever it opened.
  if (a->ok()) return a;
  Log("Audio: sounds are recorded, not played");
  return std::make_unique<RecordingAudio>();
}

}  // namespace sp
