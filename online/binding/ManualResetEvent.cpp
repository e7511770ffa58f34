/*
 * Lets threads wait, with a timeout, for a flag guarded by a mutex.
 */
#include "online/binding/ManualResetEvent.h"

namespace VeltoSDK {

void ManualResetEvent::Set() {
  {
    std::lock_guard lock(mutex);
    set = true;
  }
  changed.notify_all();
}

bool ManualResetEvent::IsSet() const {
  std::lock_guard lock(mutex);
  return set;
}

bool ManualResetEvent::WaitFor(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex);
  // The predicate is tested before sleeping, so an earlier Set is not missed.
  return changed.wait_for(lock, timeout, [this] { return set; });
}

}  // namespace VeltoSDK
