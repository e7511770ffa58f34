#include "game/ui/NewvTimesReckons.h"

#include <utility>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/ui/NewvTimesReckonsManager.h"

using engine::NextFrame;
using engine::Routine;

void NewvTimesReckons::Add(CallBackList& list, CallBack callBack) {
  if (callBack) list.push_back(std::move(callBack));
}

void NewvTimesReckons::StartTimerForSecond(float time, CallBack complete) {
  Add(onComplete, std::move(complete));
  _time = time;
  StartRoutine(SecondsRoutine());
}

void NewvTimesReckons::StartTimerForFrame(int framerCount, CallBack complete) {
  Add(onComplete, std::move(complete));
  _framerCount = framerCount;
  StartRoutine(FrameRoutine());
}

void NewvTimesReckons::StartTimerForPreMoment(int count, float callBackInterval, CallBack preMoment,
                                              CallBack complete) {
  _countRemainder = count;
  _countIndex = 0;
  _callBackInterval = callBackInterval;
  Add(onPreMoment, std::move(preMoment));
  Add(onComplete, std::move(complete));
  StartRoutine(PreMomentRoutine());
}

void NewvTimesReckons::StartForEndOfFrame(CallBack complete) {
  onComplete.clear();
  Add(onComplete, std::move(complete));
  StartRoutine(EndOfFrameRoutine());
}

void NewvTimesReckons::StartTimerLaterInStart(CallBack callBack) { Add(onStart, std::move(callBack)); }

void NewvTimesReckons::StopTimer() {
  if (stopped) return;
  stopped = true;
  StopAllRoutines();
  NewvTimesReckonsManager::Instance().RemoveNewvTimesReckons(ReckonName, this);
  engine::GameObject::Destroy(&gameObject());
}

void NewvTimesReckons::Start() {
  if (stopped || onStart.empty() || !OwnerAlive()) return;
  if (Fire(onStart)) StopTimer();
}

// Destroyed with its scene (or owner's hierarchy) before it fired: drop the registry entry.
void NewvTimesReckons::OnDestroy() {
  if (stopped) return;
  stopped = true;
  NewvTimesReckonsManager::Instance().RemoveNewvTimesReckons(ReckonName, this);
}

// An owner whose destruction is pending counts as gone: its timers must not act on it any more.
bool NewvTimesReckons::OwnerAlive() const {
  const engine::GameObject* owner = target.Get();
  return owner != nullptr && !owner->IsDestroyed();
}

bool NewvTimesReckons::Fire(const CallBackList& list) {
  if (OwnerAlive()) {
    const CallBackList snapshot = list;  // a callback may add to the list it is called from
    for (const auto& callBack : snapshot) {
      callBack();
      if (stopped) return false;
    }
  }
  return !stopped;
}

Routine NewvTimesReckons::FireAndStop(const CallBackList& list) {
  if (!Fire(list)) co_return;
  co_await NextFrame{};
  StopTimer();
}

// Fires on the first frame after at least `_time` seconds were counted down, never in the starting frame.
Routine NewvTimesReckons::SecondsRoutine() {
  do {
    _time -= engine::Time::DeltaTime();
    co_await NextFrame{};
  } while (_time > 0);
  co_await FireAndStop(onComplete);
}

Routine NewvTimesReckons::FrameRoutine() {
  do {
    --_framerCount;
    co_await NextFrame{};
  } while (_framerCount > 0);
  co_await FireAndStop(onComplete);
}

Routine NewvTimesReckons::PreMomentRoutine() {
  do {
    co_await engine::WaitSeconds{_callBackInterval};
    --_countRemainder;
    ++_countIndex;
    if (!Fire(onPreMoment)) co_return;
  } while (_countRemainder > 0);
  co_await FireAndStop(onComplete);
}

Routine NewvTimesReckons::EndOfFrameRoutine() {
  co_await engine::EndOfFrame{};
  co_await FireAndStop(onComplete);
}
