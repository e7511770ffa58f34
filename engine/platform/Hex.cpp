/*
 * Writes the high four bits of each byte first, so 0x3f gives "3f"; empty input gives an empty
 * string.
 */
#include "engine/platform/Hex.h"

namespace engine {

std::string Hex::Encode(std::span<const std::uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    hex.push_back(digits[byte >> 4]);
    hex.push_back(digits[byte & 0xf]);
  }
  return hex;
}

}  // namespace engine
