/*
 * Links nested coroutines into one chain sharing the outermost routine's state. Awaiting a child
 * makes it the leaf to resume, its end hands control back to the awaiting one, and the wait types
 * record on that state what the leaf waits for.
 */
#include "engine/core/Routine.h"

#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& self = h.promise();
  if (self.continuation) {
    self.state->leaf = self.continuation;
    return self.continuation;
  }
  // The outermost routine ended: the no-op handle returns control to whoever resumed the leaf.
  self.state->done = true;
  self.state->error = self.error;
  return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle) handle.destroy();
    handle = other.handle;
    other.handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(Handle awaiting) {
  promise_type& child = handle.promise();
  child.state = awaiting.promise().state;
  child.continuation = awaiting;
  child.state->leaf = handle;
  return handle;
}

// Runs in the awaiting coroutine, so a child's exception surfaces at its co_await and can be
// caught there.
void Routine::await_resume() {
  if (handle && handle.promise().error) std::rethrow_exception(handle.promise().error);
}

// EndOfFrame awaited in frame 7 before the end-of-frame pass records 7; awaited during that pass
// it records 8, so the same pass cannot resume it again.
void RoutineWait::Suspend(Routine::Handle h, Routine::WaitKind kind, double until, std::function<bool()> condition) {
  Routine::State& state = *h.promise().state;
  state.leaf = h;
  state.kind = kind;
  // An end-of-frame wait records the frame whose end it waits for; the others the frame they began in.
  state.frame = Time::FrameCount() + (kind == Routine::WaitKind::EndOfFrame && RoutineScheduler::InEndOfFramePass());
  state.until = until;
  state.condition = std::move(condition);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  Suspend(h, Routine::WaitKind::ScaledSeconds, Time::TimeSinceStart() + seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
  Suspend(h, Routine::WaitKind::RealSeconds, Time::RealtimeSinceStartup() + seconds);
}

}  // namespace engine
