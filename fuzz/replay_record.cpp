// Replay files come from anywhere a player copies them from: any text must be refused with a reason or read
// into a record that writes back to the same record.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/RoundRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string reason;
  const auto record = RoundRecord::Parse(text, reason);
  if (!record) {
    if (reason.empty()) __builtin_trap();
    return 0;
  }
  std::string again;
  if (RoundRecord::FromJson(record->ToJson(), again) != record) __builtin_trap();
  return 0;
}
