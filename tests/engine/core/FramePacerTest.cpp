#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/FramePacer.h"

namespace engine::testing {
namespace {

constexpr double Period = 1.0 / 60;

// Runs frames on a made-up clock: frame i takes work[i] seconds (the last value repeats); returns the start
// times of `frames` frames after the one started at 0.
std::vector<double> Starts(const std::vector<double>& work, int frames) {
  FramePacer pacer;
  pacer.Reset(0);
  std::vector<double> starts;
  double start = 0;
  for (int i = 0; i < frames; ++i) {
    const double busy = work[std::min<std::size_t>(static_cast<std::size_t>(i), work.size() - 1)];
    start = pacer.NextStart(start + busy, Period);
    starts.push_back(start);
  }
  return starts;
}

bool OnGrid(double t) { return std::abs(t / Period - std::round(t / Period)) < 1e-6; }

TEST(FramePacerTest, FramesInTimeStartOnTheGrid) {
  const auto starts = Starts({0.004}, 600);
  for (int i = 0; i < 600; ++i) EXPECT_NEAR(starts[static_cast<std::size_t>(i)], (i + 1) * Period, 1e-9) << i;
}

TEST(FramePacerTest, ALateFrameKeepsTheCadenceWithoutDoubleFramesOrDrift) {
  struct Case {
    const char* what;
    double late;  // seconds the second frame takes
  };
  for (const Case& c : {Case{"a little late", Period + 0.001}, Case{"two frames late", 2.5 * Period},
                        Case{"a stall", 3.0}}) {
    const auto starts = Starts({0.004, c.late, 0.004}, 300);
    // The frame after the late one starts at once, off the grid...
    EXPECT_NEAR(starts[1], starts[0] + c.late, 1e-9) << c.what;
    // ...and every later one on the original grid, in a slot of its own: no catching up, no new count.
    for (std::size_t i = 2; i < starts.size(); ++i) {
      EXPECT_TRUE(OnGrid(starts[i])) << c.what << ", frame " << i << " at " << starts[i];
      EXPECT_GT(std::floor(starts[i] / Period + 1e-6), std::floor(starts[i - 1] / Period + 1e-6)) << c.what << ", frame " << i;
    }
    EXPECT_NEAR(starts.back() - starts[2], (starts.size() - 3) * Period, 1e-6) << c.what;
  }
}

TEST(FramePacerTest, SleepingPastTheSlotDoesNotShiftTheGrid) {
  // Every sleep overshoots a little, so each frame runs a little after its slot; the slots stay put.
  FramePacer pacer;
  pacer.Reset(0);
  double start = 0;
  for (int i = 1; i <= 1000; ++i) {
    const double woke = start + 0.0003;
    start = pacer.NextStart(woke + 0.002, Period);
  }
  EXPECT_NEAR(start, 1000 * Period, 1e-9);
}

TEST(FramePacerTest, ANewRateStartsItsGridAtTheFrameItChanged) {
  FramePacer pacer;
  pacer.Reset(0);
  EXPECT_NEAR(pacer.NextStart(0.005, Period), Period, 1e-9);
  EXPECT_NEAR(pacer.NextStart(Period + 0.005, 1.0 / 30), Period + 1.0 / 30, 1e-9);
  EXPECT_NEAR(pacer.NextStart(Period + 1.0 / 30 + 0.005, 1.0 / 30), Period + 2.0 / 30, 1e-9);
}

}  // namespace
}  // namespace engine::testing
