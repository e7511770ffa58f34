/*
 * Keeps event subscribers as token and callable pairs and calls them in order. Each method takes
 * the mutex, and Emit releases it before calling out.
 */
#include "online/binding/SdkEventHandlerList.h"

#include <algorithm>
#include <exception>

#include "engine/core/Log.h"

namespace VeltoSDK {

SdkEventHandlerList::Token SdkEventHandlerList::Subscribe(SdkEventHandler handler) {
  std::lock_guard lock(mutex);
  // Incremented before use, so the first token is 1. Clear leaves the counter alone, so old tokens
  // do not come back.
  handlers.emplace_back(++lastToken, std::move(handler));
  return lastToken;
}

void SdkEventHandlerList::Unsubscribe(Token token) {
  std::lock_guard lock(mutex);
  const auto found = std::find_if(handlers.begin(), handlers.end(), [token](const auto& e) { return e.first == token; });
  if (found != handlers.end()) handlers.erase(found);
}

void SdkEventHandlerList::Emit(const std::string& eventName, const std::string& payloadJson) const {
  std::vector<std::pair<Token, SdkEventHandler>> snapshot;
  {
    std::lock_guard lock(mutex);
    // A handler removed after this copy is still called in this round; one added now waits for the
    // next Emit.
    snapshot = handlers;
  }
  for (const auto& entry : snapshot) {
    // Calling an empty std::function would throw and log an error on each event.
    if (!entry.second) continue;
    try {
      entry.second(eventName, payloadJson);
    } catch (const std::exception& error) {
      engine::Log::Error(std::string("[VeltoSDK] handler error: ") + error.what());
    } catch (...) {
      engine::Log::Error("[VeltoSDK] handler error: unknown error");
    }
  }
}

int SdkEventHandlerList::Count() const {
  std::lock_guard lock(mutex);
  return static_cast<int>(handlers.size());
}

void SdkEventHandlerList::Clear() {
  std::lock_guard lock(mutex);
  handlers.clear();
}

}  // namespace VeltoSDK
