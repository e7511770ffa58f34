#pragma once

#include <cstdlib>
#include <string_view>

namespace engine::testing {

// Reliability tests run a quick count in the test command and a heavier one under `./dev soak`, which sets
// NUMBLE_SOAK=1.
inline int SoakScaled(int testCommandCount, int soakCount) {
  const char* soak = std::getenv("NUMBLE_SOAK");
  return soak != nullptr && std::string_view(soak) == "1" ? soakCount : testCommandCount;
}

}  // namespace engine::testing
