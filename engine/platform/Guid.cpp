#include "engine/platform/Guid.h"

#include <sys/random.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>

#include "engine/platform/Hex.h"

namespace engine {

// The kernel's generator directly: identifiers are drawn on the SDK's threads too, and this keeps no
// library state alive in them past the end of the process.
std::string Guid::NewHex32() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got <= 0) break;  // interrupted or unavailable: fall back below
    filled += static_cast<std::size_t>(got);
  }
  if (filled < bytes.size()) {
    std::random_device device;
    for (std::size_t i = filled; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(device());
  }
  return Hex::Encode(bytes);
}

}  // namespace engine
