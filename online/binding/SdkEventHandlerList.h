#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace VeltoSDK {

// Called with (event name, payload JSON text).
using SdkEventHandler = std::function<void(const std::string& eventName, const std::string& payloadJson)>;

// Subscribers of SDK events, in subscription order, guarded by their own lock. Emit calls a copy of the list
// outside the lock, so a handler may subscribe or unsubscribe; a handler's error is logged and the next one runs.
class SdkEventHandlerList {
 public:
  using Token = std::uint64_t;  // 0 is never handed out

  // No check for duplicates: the same callable subscribed twice is called twice.
  Token Subscribe(SdkEventHandler handler);
  void Unsubscribe(Token token);
  void Emit(const std::string& eventName, const std::string& payloadJson) const;
  int Count() const;
  void Clear();

 private:
  mutable std::mutex mutex;
  std::vector<std::pair<Token, SdkEventHandler>> handlers;
  Token lastToken = 0;
};

}  // namespace VeltoSDK
