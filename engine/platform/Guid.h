#pragma once

#include <string>

namespace engine {

class Guid {
 public:
  // A random 128-bit identifier from the system CSPRNG as 32 lower-case hex digits.
  static std::string NewHex32();
};

}  // namespace engine
