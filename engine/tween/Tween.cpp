#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
namespace {

// Frame times are floats: a 1 s tween must end on its 60th frame of 1/60 s whatever the rounding.
constexpr double TimeEpsilon = 1e-5;

}  // namespace

Tween::Tween(float durationSeconds) : duration(std::max(durationSeconds, 0.0f)) {}

Tween& Tween::SetEase(Ease value) {
  ease = value;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay = std::max(seconds, 0.0f);
  return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
  loops = count < 0 ? -1 : std::max(count, 1);
  loopType = type;
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  unscaled = unscaledTime;
  return *this;
}

Tween& Tween::OnComplete(Callback callback) {
  onComplete = std::move(callback);
  return *this;
}

Tween& Tween::SetTarget(const void* id, GameObject* object, Component* component) {
  targetId = id;
  targetObjectRaw = object;
  targetObject = object;
  targetComponent = component;
  hasObject = object != nullptr;
  hasComponent = component != nullptr;
  return *this;
}

float Tween::FullDuration() const {
  // An endless tween (or one of zero length looping forever) never reaches this in practice.
  if (loops < 0) return std::numeric_limits<float>::max();
  return delay + duration * static_cast<float>(loops);
}

bool Tween::TargetGone() const {
  if (hasObject && (!targetObject || targetObject->IsDestroyed())) return true;
  if (hasComponent && (!targetComponent || targetComponent->IsDestroyed())) return true;
  return false;
}

bool Tween::TargetIs(const void* target) const {
  if (!target) return false;
  return target == targetId || (hasObject && targetObject && target == targetObjectRaw);
}

void Tween::Kill(bool complete) {
  if (!IsActive()) return;
  if (complete && !TargetGone()) {
    Complete();
    return;
  }
  killed = true;
  onComplete = nullptr;
  OnKilled();
}

void Tween::Complete() {
  if (!IsActive()) return;
  if (TargetGone()) {
    Kill();
    return;
  }
  if (loops < 0) {
    // Finish the loop in progress, then stop.
    const double local = std::max(position - delay, 0.0);
    const int loop = duration > 0 ? static_cast<int>(local / duration) : 0;
    loops = loop + 1;
  }
  Goto(FullDuration());
}

void Tween::ApplyLoopTime(float seconds, int loop) {
  float t = duration > 0 ? seconds / duration : 1.0f;
  if (loopType == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  Apply(Easing::Evaluate(ease, t));
}

bool Tween::Goto(double time) {
  if (!IsActive()) return true;
  position = std::max(time, 0.0);
  if (position + TimeEpsilon < delay) return false;
  if (!begun) {
    begun = true;
    Begin();
    if (!IsActive()) return true;
  }
  const double local = std::max(position - delay, 0.0);
  // A zero-length tween cannot loop: it finishes at once.
  const bool endless = loops < 0 && duration > 0;
  const int lastLoop = endless ? 0 : std::max(loops, 1) - 1;
  if (!endless && local + TimeEpsilon >= static_cast<double>(duration) * (lastLoop + 1)) {
    ApplyLoopTime(duration, lastLoop);
    if (!IsActive()) return true;
    completed = true;
    // A copy, since the callback may kill or restart this tween (children of looping sequences call
    // back once per loop).
    if (Callback callback = onComplete) callback();
    return true;
  }
  const int loop = static_cast<int>(std::floor((local + TimeEpsilon) / duration));
  ApplyLoopTime(static_cast<float>(std::max(local - static_cast<double>(loop) * duration, 0.0)), loop);
  return !IsActive();
}

bool Tween::Advance(double seconds) {
  if (!IsActive()) return true;
  if (paused) return false;
  return Goto(position + seconds);
}

void Tween::Rewind() {
  if (begun && IsActive()) ApplyLoopTime(0, 0);
  position = 0;
  completed = false;
}

}  // namespace engine
