#pragma once
// Decoding the game's sound files (WAV) into the mixer's own format.
#include <memory>
#include <string>

#include "platform/sdl/voice_mixer.h"

namespace sp {

// The file at path as 16-bit frames at rate with this many channels, or null with the reason in
// *error (missing, not a WAV, a format that cannot be converted).
std::shared_ptr<const SoundData> LoadSound(const std::string& path, int rate, int channels, std::string* error);

}  // namespace sp
