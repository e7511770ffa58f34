/*
 * Declares SHA-256 over a whole buffer already in memory, giving either the 32 raw bytes or their
 * hex text.
 */
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
 public:
  using Digest = std::array<std::uint8_t, 32>;
  static Digest Hash(std::span<const std::uint8_t> bytes);
  // 64 lower-case hex digits.
  static std::string Hex(std::string_view text);
  static std::string Hex(std::span<const std::uint8_t> bytes);
};

}  // namespace engine
