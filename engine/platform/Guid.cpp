#include "engine/platform/Guid.h"

#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <random>

#include "engine/platform/Hex.h"

namespace engine {

std::string Guid::NewHex32() {
  std::array<std::uint8_t, 16> bytes{};
  // RAND_bytes only fails when the system cannot seed it; the OS generator behind random_device is then the
  // best that is left.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(device());
  }
  return Hex::Encode(bytes);
}

}  // namespace engine
