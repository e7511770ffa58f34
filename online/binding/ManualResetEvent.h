#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace VeltoSDK {

// A flag that stays set once signalled; waiters wake and later waits return at once.
class ManualResetEvent {
 public:
  void Set();
  bool IsSet() const;
  // True when set before the timeout passed.
  bool WaitFor(std::chrono::milliseconds timeout) const;

 private:
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  bool set = false;
};

}  // namespace VeltoSDK
