#include "platform/sdl/limiter.h"

#include <algorithm>
#include <cmath>

namespace sp {

Limiter::Limiter(float ceiling, float releaseSeconds, int rate)
    : ceiling_(ceiling), recover_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 0.001f) * static_cast<float>(rate)))) {}

void Limiter::Process(const float* in, size_t frames, int channels, int16_t* out) {
  const size_t ch = static_cast<size_t>(channels);
  const float top = std::min(ceiling_, 32767.0f);
  for (size_t f = 0; f < frames; ++f) {
    float peak = 0;
    for (size_t c = 0; c < ch; ++c) peak = std::max(peak, std::fabs(in[f * ch + c]));
    const float need = peak > ceiling_ ? ceiling_ / peak : 1.0f;
    // Down at once, so no sample passes the ceiling; up slowly, so the gain does not flutter.
    gain_ = need < gain_ ? need : gain_ + (need - gain_) * recover_;
    for (size_t c = 0; c < ch; ++c) {
      float v = std::clamp(in[f * ch + c] * gain_, -top, top);
      out[f * ch + c] = static_cast<int16_t>(std::lround(v));
    }
  }
}

}  // namespace sp
