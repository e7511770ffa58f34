#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "online/host/VeltoSdkLog.h"

namespace Brambly::Sdk {

// How host services raise the events screens listen to: an error of a handler is logged as an error line,
// `failure` followed by its message, and never reaches the service that raised the event.
class VeltoSdkHostEvents {
 public:
  template <typename... Args>
  static void RaiseLogged(const engine::Event<Args...>& event, std::string_view failure, Args... args) {
    try {
      event.Invoke(args...);
    } catch (const std::exception& e) {
      VeltoSdkLog::Error(std::string(failure) + e.what());
    } catch (...) {
      VeltoSdkLog::Error(std::string(failure) + "unknown error");
    }
  }
};

}  // namespace Brambly::Sdk
