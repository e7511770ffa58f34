#pragma once
#include <stdexcept>
#include <string>

namespace velto_local {

// A failure inside the local SDK library (bad configuration, database trouble, a call in the wrong state).
// It reaches the binding as an interop error carrying this message.
class SdkError : public std::runtime_error {
 public:
  explicit SdkError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace velto_local
