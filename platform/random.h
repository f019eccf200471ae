#pragma once
// The one seedable random source of the program.
#include <cstdint>

namespace sp {

class Random {
 public:
  static void Seed(uint64_t seed);
  static int Range(int minInclusive, int maxExclusive);  // min when the range is empty
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // 0..1
};

}  // namespace sp
