#pragma once
#include "engine/platform/InteropProxy.h"

namespace VeltoSDK {

// The bridge's EventListener: the library calls onEngineEvent(event, payloadJson) on its own threads; the proxy
// only queues the event to the main thread, where VeltoSdkClient emits it to the subscribers.
class EventProxy : public engine::InteropProxy {
 public:
  EventProxy();
};

}  // namespace VeltoSDK
