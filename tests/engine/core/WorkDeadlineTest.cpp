#include "engine/core/WorkDeadline.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine {
namespace {

using WorkDeadlineTest = testing::EngineFixture;

// The fixed clock: frames advance the frame clock by 1/60 s each, the wall clock only moves by what the frames
// really take (next to nothing) unless a stall is simulated.
TEST_F(WorkDeadlineTest, PassesOnlyWhenFramesAndTheWallClockAreBothPastIt) {
  struct Case {
    const char* name;
    int frames;
    double wallSkipped;  // seconds
    bool passed;
  };
  const Case cases[] = {
      {"neither", 30, 0, false},
      {"fast frames only", 60 * 150, 0, false},
      {"a stall only", 30, 150, false},
      {"both", 60 * 120 + 1, 120.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WorkDeadline deadline(120);  // long enough that no real stall of the test reaches it
    Time::SkipWall(c.wallSkipped);
    Engine::RunFrames(c.frames);
    EXPECT_EQ(deadline.Passed(), c.passed);
  }
}

}  // namespace
}  // namespace engine
