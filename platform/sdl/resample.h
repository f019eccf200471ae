#pragma once
// Variable-rate playback of 16-bit interleaved sound, used to play clips at any pitch while they
// sound (a pitch tween on a running loop must not restart it).
#include <cstddef>
#include <cstdint>

namespace sp {

// Writes up to outFrames frames read from src at *pos (in source frames, advanced by step per output
// frame, linear interpolation between neighbours). A looping source wraps around; otherwise it stops
// at its end. Returns the frames written; the caller silences the rest.
size_t ResampleS16(const int16_t* src, size_t srcFrames, int channels, double* pos, double step, bool loop,
                   int16_t* out, size_t outFrames);

}  // namespace sp
