#pragma once
#include <exception>
#include <stdexcept>
#include <string>

namespace VeltoSDK {

// An operation that cannot run in the current state (dispatcher not set up, a timed-out or failed main-thread
// dispatch). A failed dispatch carries the action's error as a nested exception (std::throw_with_nested).
class InvalidOperationException : public std::runtime_error {
 public:
  explicit InvalidOperationException(const std::string& message) : std::runtime_error(message) {}

  // The nested error's message, or "" when `error` carries none.
  static std::string InnerMessage(const std::exception& error) {
    try {
      std::rethrow_if_nested(error);
    } catch (...) {
      return Describe(std::current_exception());
    }
    return "";
  }
  // The message of any error ("unknown error" for one that is not a std::exception).
  static std::string Describe(const std::exception_ptr& error) {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return e.what();
    } catch (...) {
      return "unknown error";
    }
  }
};

}  // namespace VeltoSDK
