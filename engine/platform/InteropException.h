#pragma once
#include <stdexcept>
#include <string>

namespace engine {

// An error that crossed the interop boundary, as a foreign exception does: a platform object or a proxy raised
// it, or the call itself was wrong (unknown class or method, wrong arguments). `Cause` keeps the message of the
// error underneath, when there was one, so a caller on the other side can still report it.
class InteropException : public std::runtime_error {
 public:
  explicit InteropException(const std::string& message, std::string cause = "")
      : std::runtime_error(message), cause(std::move(cause)) {}

  const std::string& Cause() const { return cause; }

 private:
  std::string cause;
};

}  // namespace engine
