/*
 * Draws all numbers from one shared generator with a fixed starting seed, so the same seed and
 * order of calls repeat the same results.
 */
#include "platform/random.h"

#include <random>

namespace sp {
namespace {
std::mt19937_64& Gen() {
  static std::mt19937_64 g(12345);
  return g;
}
}  // namespace

void Random::Seed(uint64_t seed) { Gen().seed(seed); }

int Random::Range(int lo, int hi) {
  if (hi <= lo) return lo;
  return lo + static_cast<int>(Gen()() % static_cast<uint64_t>(hi - lo));
}

// Uses the top 53 bits; rounding to float can still yield exactly 1.
float Random::value() { return static_cast<float>((Gen()() >> 11) * (1.0 / 9007199254740992.0)); }

float Random::Range(float lo, float hi) { return lo + (hi - lo) * value(); }

}  // namespace sp
