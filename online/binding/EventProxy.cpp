/*
 * Registers a two-argument handler that turns each library call into a queued
 * VeltoSdkClient::Emit.
 */
#include "online/binding/EventProxy.h"

#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkClient.h"

namespace VeltoSDK {

EventProxy::EventProxy() : InteropProxy(VeltoSdkClient::EventListenerInterface) {
  Define("onEngineEvent", 2, [](engine::InteropArgs args) {
    // Both texts become owned strings before queueing, because the action runs after this call may
    // have returned. A missing text becomes "".
    std::string eventName = args[0].AsOptionalString().value_or("");
    std::string payloadJson = args[1].AsOptionalString().value_or("");
    MainThreadDispatcher::Enqueue([eventName = std::move(eventName), payloadJson = std::move(payloadJson)] {
      VeltoSdkClient::Emit(eventName, payloadJson);
    });
    return engine::InteropValue();
  });
}

}  // namespace VeltoSDK
