#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

// One-shot timer living on its own scene object ("Timer For ..."). Callbacks run only while the owner
// object still exists, so a timer outliving its owner completes silently. Each timer runs one mode; when
// it has fired (or is stopped) it unregisters and destroys its object.
class NewvTimesReckons : public engine::Component {
 public:
  using CallBack = std::function<void()>;
  // Multicast list; empty callbacks are skipped when it is invoked.
  using CallBackList = std::vector<CallBack>;

  CallBackList onComplete;
  CallBackList onPreMoment;  // repeating mode: one call per tick
  CallBackList onStart;      // run by the start hook
  engine::Handle<engine::GameObject> target;  // the owner
  std::string ReckonName;                     // registry key, also the object's name

  void StartTimerForSecond(float time, CallBack complete);
  void StartTimerForFrame(int framerCount, CallBack complete);
  void StartTimerForPreMoment(int count, float callBackInterval, CallBack preMoment, CallBack complete);
  // Replaces the completion list with `complete`.
  void StartForEndOfFrame(CallBack complete);
  void StartTimerLaterInStart(CallBack callBack);
  // Cancels without firing: stops the routines, unregisters, destroys the object. Repeated calls do nothing.
  void StopTimer();

  int countIndex() const { return _countIndex; }
  bool IsStopped() const { return stopped; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool OwnerAlive() const;
  // Invokes `list` when the owner is alive; false when the timer was stopped by a callback.
  bool Fire(const CallBackList& list);
  static void Add(CallBackList& list, CallBack callBack);
  engine::Routine SecondsRoutine();
  engine::Routine FrameRoutine();
  engine::Routine PreMomentRoutine();
  engine::Routine EndOfFrameRoutine();
  // Shared tail of every mode: fire, wait one frame, stop.
  engine::Routine FireAndStop(const CallBackList& list);

  float _time = 0;              // scaled seconds left
  int _framerCount = 0;         // frames left
  int _countRemainder = 0;      // ticks left
  int _countIndex = 0;          // ticks done
  float _callBackInterval = 0;  // scaled seconds between ticks
  bool stopped = false;
};
