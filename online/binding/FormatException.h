#pragma once
#include <stdexcept>
#include <string>

namespace VeltoSDK {

// Text that should have been JSON of a certain shape was not.
class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace VeltoSDK
