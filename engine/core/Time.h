#pragma once
#include <cstdint>

namespace engine {

// Frame time, read anywhere on the main thread; the engine advances it once per frame (the time phase).
// With the fixed clock every frame lasts 1/60 s of real time too, so real-time waits cost frames, not
// sleeps. With the real clock a frame's unscaled delta is the wall time since the previous frame, capped
// at MaximumDeltaTime so that a stall does not turn into a burst of physics steps.
class Time {
 public:
  static constexpr double FixedClockStep = 1.0 / 60.0;  // seconds of a frame with the fixed clock
  static constexpr float MaximumDeltaTime = 1.0f / 3.0f;

  static float DeltaTime();          // scaled seconds of this frame; FixedDeltaTime inside FixedUpdate
  static float UnscaledDeltaTime();  // real seconds of this frame
  static float TimeScale() { return timeScale; }
  static void SetTimeScale(float scale);  // negative values become 0
  static double TimeSinceStart() { return scaledTime; }        // scaled seconds at this frame
  static double UnscaledTime() { return unscaledTime; }        // real seconds at this frame
  static double RealtimeSinceStartup();                        // real seconds now (virtual with the fixed clock)
  // Seconds on the wall clock since start-up, whichever clock frames use: what a wait on another thread's work
  // measures (WorkDeadline), since fixed-clock frames run far ahead of real threads.
  static double WallSinceStartup();
  // Moves the wall clock on by `seconds`, as if the process had stalled that long: how a test lets a deadline on
  // work that never finishes pass without waiting for it. Undone by the next Reset.
  static void SkipWall(double seconds);
  static std::int64_t FrameCount() { return frameCount; }      // frames begun; 1 during the first frame
  static float FixedDeltaTime() { return 0.02f; }              // seconds of a physics step
  static bool InFixedStep() { return inFixedStep; }

 private:
  friend class Engine;
  static void Reset(bool fixedClock);
  // Starts a frame: advances frame count and clocks by `unscaledDelta` real seconds.
  static void BeginFrame(double unscaledDelta);
  // Real seconds elapsed since the previous frame began, from the clock in use.
  static double MeasureFrameDelta();
  // Physics steps due this frame: as many 0.02 s steps as scaled time has passed, at most
  // MaximumDeltaTime worth.
  static int TakeFixedSteps();
  static void SetInFixedStep(bool value) { inFixedStep = value; }

  static inline float timeScale = 1;
  static inline float deltaTime = 0;
  static inline float unscaledDeltaTime = 0;
  static inline double scaledTime = 0;
  static inline double unscaledTime = 0;
  static inline std::int64_t frameCount = 0;
  static inline double fixedTime = 0;      // scaled seconds covered by physics steps
  static inline bool inFixedStep = false;
  static inline bool fixedClock = true;
  static inline double wallStart = 0;      // seconds on the steady clock at Reset
  static inline double lastFrameWall = 0;  // seconds since wallStart when the last frame began
};

}  // namespace engine
