/*
 * Passes named events with JSON payloads to the attached host listener. The mutex guards the
 * listener and the released flag, which decides whether an event without a listener is dropped
 * silently or with a warning.
 */
#include "sdklib/EventSink.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace velto_local {

void EventSink::Attach(std::shared_ptr<engine::InteropObject> value) {
  std::lock_guard lock(mutex);
  listener = std::move(value);
  released = false;
}

void EventSink::Release() {
  std::lock_guard lock(mutex);
  listener = nullptr;
  released = true;
}

bool EventSink::IsAttached() const {
  std::lock_guard lock(mutex);
  return listener != nullptr;
}

void EventSink::Emit(std::string_view name, const nlohmann::ordered_json& payload) {
  std::shared_ptr<engine::InteropObject> target;
  {
    std::lock_guard lock(mutex);
    if (released) return;
    // The copied pointer keeps the listener alive if Release runs meanwhile, and calling it
    // outside the lock lets it call back into this object without deadlock.
    target = listener;
  }
  if (!target) {
    engine::Log::Warning("[VeltoSDK local] event dropped, no host attached: " + std::string(name));
    return;
  }
  try {
    target->Call("onEngineEvent", {std::string(name), payload.dump()});
  } catch (const std::exception& error) {
    engine::Log::Error("[VeltoSDK local] host listener failed on " + std::string(name) + ": " + error.what());
  }
}

}  // namespace velto_local
