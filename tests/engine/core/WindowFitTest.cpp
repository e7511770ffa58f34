/*
 * Checks the largest window of a given aspect within a share of the usable screen.
 */
#include <gtest/gtest.h>

#include "engine/core/WindowFit.h"

namespace engine {
namespace {

TEST(WindowFitTest, APortraitWindowFitsTheScreenAtItsAspect) {
  struct Case {
    int usableWidth, usableHeight;
    int width, height;
  };
  // Height limits the first case: 1040 * 0.9 = 936, and 936 * 1300 / 2208 gives 551. Width limits
  // the second: 400 * 0.9 = 360.
  for (const Case& c : {Case{1920, 1040, 551, 936}, Case{400, 2000, 360, 611}, Case{1300, 2208, 1170, 1987}}) {
    const auto size = WindowFit::Fit(c.usableWidth, c.usableHeight, 1300, 2208, 0.9);
    EXPECT_EQ(size.width, c.width) << c.usableWidth << "x" << c.usableHeight;
    EXPECT_EQ(size.height, c.height) << c.usableWidth << "x" << c.usableHeight;
  }
  const auto tiny = WindowFit::Fit(0, 0, 1300, 2208, 0.9);
  EXPECT_GE(tiny.width, 1);
  EXPECT_GE(tiny.height, 1);
}

}  // namespace
}  // namespace engine
