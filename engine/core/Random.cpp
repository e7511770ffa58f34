/*
 * Draws 64-bit values from one mutex-guarded generator and maps them onto integer or float ranges.
 * Until it is reseeded, the fixed initial seed gives the same sequence in every run.
 */
#include "engine/core/Random.h"

#include <limits>
#include <mutex>
#include <random>

namespace engine {
namespace {

std::mutex generatorMutex;
std::mt19937_64 generator{0x6e756d626c65ULL};

std::uint64_t Draw() {
  std::lock_guard lock(generatorMutex);
  return generator();
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
  std::lock_guard lock(generatorMutex);
  generator.seed(seed);
}

void Random::SeedFromEntropy() {
  std::random_device device;
  Seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Subtracting in 64 bits keeps the span from overflowing when min is very negative and max very
  // large.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection keeps the draw unbiased for spans that do not divide 2^64.
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % span;
  // For span 10 the limit is 18446744073709551610, so the top six values are redrawn and each
  // remainder stays equally likely.
  std::uint64_t value = Draw();
  while (value >= limit) value = Draw();
  return static_cast<int>(min + static_cast<std::int64_t>(value % span));
}

float Random::Range(float min, float max) {
  // 24 random bits over 2^24 - 1 reach both ends exactly.
  const float unit = static_cast<float>(Draw() >> 40) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * unit;
}

float Random::Value() { return Range(0.0f, 1.0f); }

}  // namespace engine
