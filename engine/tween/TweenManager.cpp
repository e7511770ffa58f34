/*
 * Holds the list of running tweens and moves each one forward in the tween phase. Work that can
 * run callbacks walks a copy of the list, while plain queries read it directly. A kill only marks
 * a tween; the end of an Update erases it. Nested tweens are passed over when advancing, killing
 * and counting, since their sequence drives them.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/PhaseSystem.h"
#include "engine/core/Precondition.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

PhaseSystem& System() {
  static PhaseSystem system(FramePhase::Tweens, [] { TweenManager::Update(); }, [] { TweenManager::Clear(); });
  return system;
}

}  // namespace

void TweenManager::RegisterSystem() { System().Register(); }

std::vector<std::shared_ptr<Tween>>& TweenManager::Running() {
  // Never freed: the engine may drop its systems (and so call Clear) during static destruction.
  static auto* running = new std::vector<std::shared_ptr<Tween>>();
  return *running;
}

void TweenManager::Add(const std::shared_ptr<Tween>& tween) {
  if (!NUMBLE_EXPECT(tween)) return;
  // Stamped on adding, not on construction, so Update skips the tween for the rest of this frame.
  tween->createdFrame = Time::FrameCount();
  Running().push_back(tween);
}

void TweenManager::Update() {
  // Walk a copy: callbacks may add tweens (they wait for the next frame) or kill any of them.
  const auto snapshot = Running();
  const auto frame = Time::FrameCount();
  for (const auto& tween : snapshot) {
    // Tested as each tween comes up, because a callback earlier in this walk may have killed it or
    // put it into a sequence.
    if (!tween->IsActive() || tween->nested || tween->createdFrame == frame) continue;
    if (tween->TargetGone()) {
      tween->Kill();
      continue;
    }
    tween->Advance(tween->UsesUnscaledTime() ? Time::UnscaledDeltaTime() : Time::DeltaTime());
  }
  // The live list, which also holds tweens added during the walk; they stay. Nested ones leave
  // here and live on through their sequence.
  auto& running = Running();
  running.erase(std::remove_if(running.begin(), running.end(),
                               [](const auto& t) { return !t->IsActive() || t->nested; }),
                running.end());
}

// A null target matches nothing, not even tweens without an owner. Tweens that an earlier callback
// already ended are not counted.
int TweenManager::Kill(const void* target, bool complete) {
  int count = 0;
  const auto snapshot = Running();
  for (const auto& tween : snapshot) {
    if (tween->IsActive() && !tween->nested && tween->TargetIs(target)) {
      tween->Kill(complete);
      ++count;
    }
  }
  return count;
}

int TweenManager::KillAll(bool complete) {
  int count = 0;
  // Tweens started by completion callbacks are not in this copy, so they survive the call.
  const auto snapshot = Running();
  for (const auto& tween : snapshot) {
    if (tween->IsActive() && !tween->nested) {
      tween->Kill(complete);
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(const void* target) {
  const auto& running = Running();
  return std::any_of(running.begin(), running.end(),
                     [&](const auto& t) { return t->IsActive() && !t->nested && t->TargetIs(target); });
}

int TweenManager::ActiveCount() {
  const auto& running = Running();
  return static_cast<int>(
      std::count_if(running.begin(), running.end(), [](const auto& t) { return t->IsActive() && !t->nested; }));
}

// Runs neither OnKilled nor callbacks; a tween someone still holds stays active but is no longer
// advanced.
void TweenManager::Clear() { Running().clear(); }

}  // namespace engine
