#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace engine {

class Hex {
 public:
  // Two lower-case hex digits a byte.
  static std::string Encode(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
