#pragma once
#include <functional>
#include <memory>

#include "engine/core/Handle.h"
#include "engine/tween/Ease.h"

namespace engine {

class Component;
class GameObject;

enum class LoopType { Restart, Yoyo };

// Time becomes progress here, once for every kind: a tween waits its delay, captures its start value
// (Begin), then applies eased progress 0..1 for each loop (Apply). Settings chain:
//   Tweens::Move(t, {0, 46, 0}, 0.3f)->SetEase(Ease::OutBack).OnComplete([] { ... });
// A tween belongs to its target's life: once the target object is destroyed (or destruction was asked
// for) it stops without calling back. Tweens are owned by the tween manager (or by the sequence they
// were added to); callers may keep the shared pointer to Kill or query them.
class Tween : public std::enable_shared_from_this<Tween> {
 public:
  using Callback = std::function<void()>;

  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;
  virtual ~Tween() = default;

  Tween& SetEase(Ease value);
  Tween& SetDelay(float seconds);
  // Loops of the tween; -1 repeats forever. Restart goes back to the captured start value each loop.
  Tween& SetLoops(int count, LoopType type = LoopType::Restart);
  // true: advanced by unscaled (real) time, unaffected by the time scale.
  Tween& SetUpdate(bool unscaledTime);
  Tween& OnComplete(Callback callback);
  // Binds the tween to an object (and optionally a component): Kill(target) finds it by `id`, and it dies
  // silently with them.
  Tween& SetTarget(const void* id, GameObject* object, Component* component = nullptr);

  // Stops the tween where it is; with `complete` it first jumps to its end and calls back.
  void Kill(bool complete = false);
  // Jumps to the end (all loops) and calls back. Infinite loops end at the end of the current loop.
  void Complete();
  void Pause() { paused = true; }
  void Play() { paused = false; }

  bool IsActive() const { return !killed && !completed; }
  bool IsComplete() const { return completed; }
  bool IsPaused() const { return paused; }
  Ease GetEase() const { return ease; }
  float Duration() const { return duration; }  // seconds of one loop, without the delay
  float Delay() const { return delay; }
  int Loops() const { return loops; }
  // Delay plus every loop; a very large number for infinite loops.
  float FullDuration() const;
  float Elapsed() const { return static_cast<float>(position); }  // seconds since it started, delay included
  bool UsesUnscaledTime() const { return unscaled; }
  const void* TargetId() const { return targetId; }
  // True when the bound object or component is gone or being destroyed.
  virtual bool TargetGone() const;
  bool TargetIs(const void* target) const;

 protected:
  explicit Tween(float durationSeconds);

  // Captures start values; called once, when the delay is over.
  virtual void Begin() {}
  // Sets the animated value at eased progress (0 = start, 1 = end; may overshoot for back curves).
  virtual void Apply(float progress) = 0;
  // Shows the loop `loop` at `seconds` into it. The default eases and applies (mirrored on odd Yoyo loops).
  virtual void ApplyLoopTime(float seconds, int loop);
  // Drops whatever the tween holds when it is killed.
  virtual void OnKilled() {}

 private:
  friend class TweenManager;
  friend class Sequence;

  // Moves to `time` seconds since its start; returns true once it has finished (and called back).
  bool Goto(double time);
  bool Advance(double seconds);
  // Sequences restart their children: the child goes back to before its first frame.
  void Rewind();

  float duration;
  float delay = 0;
  Ease ease = Easing::Default;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  Callback onComplete;

  const void* targetId = nullptr;
  GameObject* targetObjectRaw = nullptr;  // compared only, never dereferenced
  Handle<GameObject> targetObject;
  Handle<Component> targetComponent;
  bool hasObject = false;
  bool hasComponent = false;

  double position = 0;  // seconds since start, delay included (double: frame steps add up exactly enough)
  bool begun = false;
  bool completed = false;
  bool killed = false;
  bool paused = false;
  bool nested = false;  // owned by a sequence, which advances it
  long long createdFrame = -1;
};

}  // namespace engine
