#pragma once

namespace engine {

// A deadline on work that another thread does (a packaged read, an answer from the SDK's threads), checked on
// the main thread. It passes only once both the frame clock (Time::RealtimeSinceStartup) and the wall clock
// (Time::WallSinceStartup) are strictly past it: with the fixed clock thousands of frames may run before the
// thread is even scheduled, and a time-out must not come from fast frames alone. With the real clock the two
// readings agree, so nothing changes there.
class WorkDeadline {
 public:
  explicit WorkDeadline(double seconds);  // from now
  bool Passed() const;

 private:
  double frameDeadline;  // seconds of Time::RealtimeSinceStartup
  double wallDeadline;   // seconds of Time::WallSinceStartup
};

}  // namespace engine
