/*
 * Checks that the shared generator repeats its draws for a given seed and stays within the bounds
 * it is asked for.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

namespace engine {
namespace {

// The lambda seeds anew on each call, so both lists start from the same state whichever is drawn
// first.
TEST(RandomTest, ASeedMakesTheDrawsRepeatable) {
  auto draws = [] {
    Random::Seed(42);
    std::vector<float> values;
    for (int i = 0; i < 20; ++i) values.push_back(static_cast<float>(Random::Range(0, 1000)) + Random::Value());
    return values;
  };
  EXPECT_EQ(draws(), draws());
}

TEST(RandomTest, RangesKeepTheirBounds) {
  Random::Seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int n = Random::Range(-2, 3);
    ASSERT_GE(n, -2);
    ASSERT_LT(n, 3);
    seen.insert(n);
    const float f = Random::Range(0.5f, 1.5f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 1.5f);
  }
  EXPECT_EQ(seen.size(), 5u);  // every value of [min, max) comes up
  EXPECT_EQ(Random::Range(4, 4), 4);
  // An empty or reversed range gives its first argument.
  EXPECT_EQ(Random::Range(9, 2), 9);
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
  // The width of this range does not fit in an int, so it tests the arithmetic behind the draw.
  const int wide = Random::Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  EXPECT_LT(wide, std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace engine
