#pragma once
#include <stdexcept>
#include <string>

namespace Brambly::Sdk {

// A save document or snapshot written by a newer schema than this build understands.
class UnsupportedVersionException : public std::runtime_error {
 public:
  explicit UnsupportedVersionException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Brambly::Sdk
