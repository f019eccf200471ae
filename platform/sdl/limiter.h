#pragma once
// The last stage of the mix: keeps the summed voices under a ceiling below full scale. The gain
// drops at once to what the loudest sample of a frame needs and recovers smoothly, so a crowd of
// sounds starting together (a room filling with placed things) is turned down as a whole instead
// of being clipped into a harsh burst.
#include <cstddef>
#include <cstdint>

namespace sp {

class Limiter {
 public:
  // ceiling: the highest output magnitude, in 16-bit sample units; release: seconds the gain
  // takes to come most of the way back once the mix is quieter again.
  Limiter(float ceiling, float releaseSeconds, int rate);
  // in: interleaved frames in 16-bit sample units (any magnitude); out: the limited frames.
  void Process(const float* in, size_t frames, int channels, int16_t* out);
  float gain() const { return gain_; }

 private:
  float ceiling_, recover_, gain_ = 1;
};

}  // namespace sp
