#pragma once

#include <cstdint>

namespace Brambly::Sdk {

// How a redemption ended, as the gift-code page is told.
enum class VeltoSdkGiftOutcome : std::int32_t {
  Success = 0,
  Failure = 1,
  Timeout = 2,
};

}  // namespace Brambly::Sdk
