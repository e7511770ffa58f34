/*
 * Answers the current UTC time from three process-wide atomics, without a lock. A pinned value
 * wins and is returned as it is, without the offset; the offset stays stored meanwhile and applies
 * again once the pin is lifted.
 */
#include "engine/platform/Clock.h"

#include <atomic>
#include <chrono>

namespace engine {

namespace {

std::atomic<std::int64_t> offset{0};  // milliseconds added to system time
std::atomic<bool> pinned{false};
std::atomic<std::int64_t> pinnedMs{0};  // milliseconds since the epoch while pinned

}  // namespace

std::int64_t Clock::UtcNowMs() {
  if (pinned.load()) return pinnedMs.load();
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + offset.load();
}

void Clock::SetOffsetMs(std::int64_t offsetMs) { offset.store(offsetMs); }

void Clock::SetOverrideMs(std::optional<std::int64_t> fixedMs) {
  pinnedMs.store(fixedMs.value_or(0));
  pinned.store(fixedMs.has_value());
}

void Clock::Reset() {
  SetOverrideMs(std::nullopt);
  SetOffsetMs(0);
}

}  // namespace engine
