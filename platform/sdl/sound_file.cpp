/*
 * Reads a whole WAV through SDL, converts it in one pass to signed 16-bit samples in the requested
 * layout, and copies them into a shared, read-only result.
 */
#include "platform/sdl/sound_file.h"

#include <SDL.h>

#include <cstring>

namespace sp {

std::shared_ptr<const SoundData> LoadSound(const std::string& path, int rate, int channels, std::string* error) {
  SDL_AudioSpec spec;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(path.c_str(), &spec, &buf, &len)) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_AudioCVT cvt;
  int built = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, static_cast<Uint8>(channels), rate);
  if (built < 0) {
    *error = SDL_GetError();
    SDL_FreeWAV(buf);
    return nullptr;
  }
  // The conversion works in place, so the buffer must hold its largest stage, len_mult times the
  // input.
  std::vector<Uint8> bytes(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult));
  std::memcpy(bytes.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = bytes.data();
  cvt.len = static_cast<int>(len);
  if (built > 0 && SDL_ConvertAudio(&cvt) != 0) {
    *error = SDL_GetError();
    return nullptr;
  }
  const size_t outBytes = built > 0 ? static_cast<size_t>(cvt.len_cvt) : len;
  auto s = std::make_shared<SoundData>();
  s->channels = channels;
  // Dividing before multiplying drops a trailing partial frame: 10 bytes in stereo are 5 samples,
  // of which 4 are kept.
  s->samples.resize(outBytes / sizeof(int16_t) / static_cast<size_t>(channels) * static_cast<size_t>(channels));
  std::memcpy(s->samples.data(), bytes.data(), s->samples.size() * sizeof(int16_t));
  return s;
}

}  // namespace sp
