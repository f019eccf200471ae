/*
 * Reads 16-bit frames at a fractional position and blends each with its neighbour, so step sets
 * the pitch. The position goes back through pos, so the next call carries on without a seam.
 */
#include "platform/sdl/resample.h"

#include <cmath>

namespace sp {

size_t ResampleS16(const int16_t* src, size_t srcFrames, int channels, double* pos, double step, bool loop,
                   int16_t* out, size_t outFrames) {
  if (!src || srcFrames == 0 || channels <= 0 || step <= 0) return 0;
  const double len = static_cast<double>(srcFrames);
  double p = *pos;
  size_t written = 0;
  for (; written < outFrames; ++written) {
    if (p >= len) {
      if (!loop) break;
      // With four looping frames, position 4.5 becomes 0.5; keeping the fraction holds the loop in
      // time.
      p = std::fmod(p, len);
    }
    size_t i = static_cast<size_t>(p);
    double frac = p - static_cast<double>(i);
    // The frame after the last one is the first (looping) or the last itself.
    size_t j = i + 1 < srcFrames ? i + 1 : (loop ? 0 : i);
    for (int c = 0; c < channels; ++c) {
      double a = src[i * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      double b = src[j * static_cast<size_t>(channels) + static_cast<size_t>(c)];
      out[written * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<int16_t>(std::lround(a + (b - a) * frac));
    }
    p += step;
  }
  *pos = p;
  return written;
}

}  // namespace sp
