/*
 * Plays child tweens and callbacks by absolute time: each step sends the children to their local
 * time, then fires the cues that are due. The building calls extend `duration` as they go, so
 * their order decides where later items land. When the loop number changes, the old loop is played
 * out and the children are rewound before the new time is applied. A child or callback may kill
 * the sequence, so IsActive is checked again after each one.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <utility>

#include "engine/tween/TweenManager.h"

namespace engine {
namespace {

float ChildLength(const Tween& t) { return t.Delay() + t.Duration() * static_cast<float>(std::max(t.Loops(), 1)); }

}  // namespace

Sequence::Sequence() : Tween(0) { SetEase(Ease::Linear); }

void Sequence::Add(const std::shared_ptr<Tween>& tween, float at) {
  if (!tween || tween.get() == this || !tween->IsActive()) return;
  // From here TweenManager skips the tween and drops it from its own list; `children` keeps it
  // alive.
  tween->nested = true;
  if (tween->loops < 0) tween->loops = 1;
  children.push_back({tween, std::max(at, 0.0f)});
  // The child's length is read now, so set its delay and loops before adding it: later changes do
  // not extend the sequence.
  duration = std::max(duration, children.back().start + ChildLength(*tween));
}

Sequence& Sequence::Append(const std::shared_ptr<Tween>& tween) {
  // Taken before Add extends `duration`. After appending 1 s and then 2 s tweens this is 1, so a
  // Join starts at 1, not at 3.
  lastAppendStart = duration;
  Add(tween, duration);
  return *this;
}

Sequence& Sequence::Join(const std::shared_ptr<Tween>& tween) {
  Add(tween, lastAppendStart);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const std::shared_ptr<Tween>& tween) {
  Add(tween, atSeconds);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  // A Join after an interval therefore starts together with the interval, not after it.
  lastAppendStart = duration;
  duration += std::max(seconds, 0.0f);
  return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) { return InsertCallback(duration, std::move(callback)); }

Sequence& Sequence::InsertCallback(float atSeconds, Callback callback) {
  const float at = std::max(atSeconds, 0.0f);
  // Keep cues in time order, later insertions after earlier ones at the same time.
  auto place = std::upper_bound(cues.begin(), cues.end(), at, [](float t, const Cue& c) { return t < c.at; });
  cues.insert(place, Cue{at, std::move(callback), false});
  duration = std::max(duration, at);
  return *this;
}

bool Sequence::TargetGone() const {
  if (Tween::TargetGone()) return true;
  return std::any_of(children.begin(), children.end(), [](const Child& c) { return c.tween->TargetGone(); });
}

void Sequence::ApplyLoopTime(float seconds, int loop) {
  if (loop != currentLoop) {
    PlayTo(duration);  // the rest of the previous loop, so its callbacks are not skipped
    if (!IsActive()) return;
    RestartChildren();
    currentLoop = loop;
  }
  PlayTo(seconds);
}

void Sequence::PlayTo(float seconds) {
  for (auto& child : children) {
    const float local = seconds - child.start;
    if (local < 0) continue;  // not reached yet in this loop
    // Children already finished in this loop ignore the call, so their completion callbacks do not
    // repeat.
    child.tween->Goto(std::clamp(local, 0.0f, ChildLength(*child.tween)));
    if (!IsActive()) return;
  }
  for (auto& cue : cues) {
    if (cue.fired || cue.at > seconds) continue;
    cue.fired = true;
    // Called through a copy: the callback may kill this sequence, and OnKilled clears `cues` along
    // with the stored function.
    if (Callback callback = cue.callback) callback();
    if (!IsActive()) return;
  }
}

void Sequence::RestartChildren() {
  for (auto it = children.rbegin(); it != children.rend(); ++it) it->tween->Rewind();
  for (auto& cue : cues) cue.fired = false;
}

void Sequence::OnKilled() {
  for (auto& child : children) child.tween->Kill();
  cues.clear();
}

}  // namespace engine
