#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// Wall-clock UTC time for stored timestamps. Tests shift it or pin it; both settings are thread-safe.
class Clock {
 public:
  // Milliseconds since the Unix epoch: the pinned value if set, else system time plus the offset.
  static std::int64_t UtcNowMs();
  static void SetOffsetMs(std::int64_t offsetMs);
  static void SetOverrideMs(std::optional<std::int64_t> fixedMs);
  // Back to plain system time.
  static void Reset();
};

}  // namespace engine
