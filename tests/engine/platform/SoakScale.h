#pragma once

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine::testing {

// Reliability tests run a quick count in the test command and a heavier one under `./dev soak`, which sets
// NUMBLE_SOAK=1. The sanitizer runs (NUMBLE_SANITIZED=1) take a tenth: each step costs several times as
// much there, and a tenth still walks every path the sanitizers are looking at.
inline int SoakScaled(int testCommandCount, int soakCount) {
  const char* soak = std::getenv("NUMBLE_SOAK");
  if (soak != nullptr && std::string_view(soak) == "1") return soakCount;
  const char* sanitized = std::getenv("NUMBLE_SANITIZED");
  if (sanitized != nullptr && std::string_view(sanitized) == "1") return std::max(1, testCommandCount / 10);
  return testCommandCount;
}

}  // namespace engine::testing
