#pragma once
#include <cstdint>

namespace engine {

// The engine's one generator; --seed makes every draw repeatable. Any thread may draw.
class Random {
 public:
  static void Seed(std::uint64_t seed);
  static void SeedFromEntropy();
  static int Range(int min, int max);          // [min, max); min when max <= min
  static float Range(float min, float max);    // [min, max]
  static float Value();                        // [0, 1]
};

}  // namespace engine
