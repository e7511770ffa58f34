#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>

namespace engine {
namespace {

double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Tolerance for comparing sums of frame steps with step boundaries (1/60 s does not add up exactly).
constexpr double StepEpsilon = 1e-9;

}  // namespace

float Time::DeltaTime() { return inFixedStep ? FixedDeltaTime() : deltaTime; }
float Time::UnscaledDeltaTime() { return unscaledDeltaTime; }
void Time::SetTimeScale(float scale) { timeScale = std::max(scale, 0.0f); }

double Time::RealtimeSinceStartup() { return fixedClock ? unscaledTime : WallSinceStartup(); }

double Time::WallSinceStartup() { return SteadySeconds() - wallStart; }

void Time::SkipWall(double seconds) { wallStart -= seconds; }

void Time::Reset(bool useFixedClock) {
  fixedClock = useFixedClock;
  timeScale = 1;
  deltaTime = unscaledDeltaTime = 0;
  scaledTime = unscaledTime = fixedTime = 0;
  frameCount = 0;
  inFixedStep = false;
  wallStart = SteadySeconds();
  lastFrameWall = 0;
}

double Time::MeasureFrameDelta() {
  if (fixedClock) return FixedClockStep;
  const double now = WallSinceStartup();
  const double delta = now - lastFrameWall;
  lastFrameWall = now;
  return std::min(delta, static_cast<double>(MaximumDeltaTime));
}

void Time::BeginFrame(double unscaledDelta) {
  ++frameCount;
  unscaledDeltaTime = static_cast<float>(unscaledDelta);
  const double scaled = unscaledDelta * timeScale;
  deltaTime = static_cast<float>(scaled);
  scaledTime += scaled;
  unscaledTime += unscaledDelta;
}

int Time::TakeFixedSteps() {
  const double step = 0.02;  // FixedDeltaTime, exact in double
  const int most = static_cast<int>(MaximumDeltaTime / step) + 1;
  int steps = 0;
  while (steps < most && fixedTime + step <= scaledTime + StepEpsilon) {
    fixedTime += step;
    ++steps;
  }
  // After a stall the physics clock skips ahead instead of catching up later in a burst.
  if (steps == most) fixedTime = std::max(fixedTime, scaledTime - step);
  return steps;
}

}  // namespace engine
