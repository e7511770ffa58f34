#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// A routine is a C++20 coroutine run by the engine, started on a component with Component::StartRoutine:
//
//   Routine Blink() {
//     while (true) {
//       co_await WaitSeconds{0.5f};
//       Toggle();
//     }
//   }
//
// It runs at once up to its first co_await, then resumes in the routine phase of the frame in which its
// wait is over (after the Update hooks), or in the end-of-frame phase for EndOfFrame. Every wait lasts at
// least until the next frame, except EndOfFrame awaited before that phase. Awaiting another Routine runs
// it inside this one and continues when it has finished. An exception escaping a routine is logged as an
// error and ends it.
class Routine {
 public:
  enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until };

  // What the innermost running routine waits for; shared by a routine and the routines it awaits.
  struct State {
    std::coroutine_handle<> leaf;        // the coroutine to resume
    WaitKind kind = WaitKind::None;
    std::int64_t frame = 0;              // frame in which the wait began
    double until = 0;                    // seconds on the wait's clock, for timed waits
    std::function<bool()> condition;     // for Until
    bool done = false;                   // the outermost routine returned
    std::exception_ptr error;            // what ended it, if anything
  };

  struct promise_type {
    State ownState;            // used when this routine is the outermost one
    State* state = &ownState;  // the outermost routine's state
    std::coroutine_handle<> continuation;  // the routine awaiting this one, if any
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool Valid() const { return static_cast<bool>(handle); }

  // Awaiting a routine from another one: runs it as part of the awaiting routine.
  bool await_ready() const noexcept { return !handle || handle.done(); }
  std::coroutine_handle<> await_suspend(Handle awaiting);
  void await_resume();

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle(h) {}
  Handle handle;
};

// Base of the waits below: records the wait on the outermost routine's state.
struct RoutineWait {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}

 protected:
  static void Suspend(Routine::Handle h, Routine::WaitKind kind, double until = 0,
                      std::function<bool()> condition = {});
};

// Resumes in the next frame's routine phase.
struct NextFrame : RoutineWait {
  void await_suspend(Routine::Handle h) const { Suspend(h, Routine::WaitKind::NextFrame); }
};

// Waits `seconds` of scaled time (Time::TimeSinceStart); never ends while the time scale is 0.
struct WaitSeconds : RoutineWait {
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
  float seconds;  // scaled seconds
};

// Waits `seconds` of real time (Time::RealtimeSinceStartup), whatever the time scale.
struct WaitRealtime : RoutineWait {
  explicit WaitRealtime(float s) : seconds(s) {}
  void await_suspend(Routine::Handle h) const;
  float seconds;  // real seconds
};

// Resumes after layout and drawing of this frame (of the next one when awaited in that phase already).
struct EndOfFrame : RoutineWait {
  void await_suspend(Routine::Handle h) const { Suspend(h, Routine::WaitKind::EndOfFrame); }
};

// Resumes in the first routine phase, from the next frame on, in which `condition` returns true.
struct WaitUntil : RoutineWait {
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::Handle h) const { Suspend(h, Routine::WaitKind::Until, 0, condition); }
  std::function<bool()> condition;
};

}  // namespace engine
