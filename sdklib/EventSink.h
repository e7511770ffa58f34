#pragma once
#include <memory>
#include <mutex>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/platform/InteropObject.h"

namespace velto_local {

// The host's event listener (the bridge's EventListener proxy). The library emits only from its own worker
// thread; an error raised by the listener is logged and the library carries on.
class EventSink {
 public:
  void Attach(std::shared_ptr<engine::InteropObject> listener);
  bool IsAttached() const;
  // The host is being destroyed: what the library still emits (the last flushes) goes nowhere, quietly, until
  // a host attaches again. Its main-thread dispatcher is gone by the time such events would reach it.
  void Release();
  // onEngineEvent(name, payload as JSON text). Dropped, with a log line, when no listener is attached.
  void Emit(std::string_view name, const nlohmann::ordered_json& payload);

 private:
  mutable std::mutex mutex;
  std::shared_ptr<engine::InteropObject> listener;
  bool released = false;  // by Release, until the next Attach
};

}  // namespace velto_local
