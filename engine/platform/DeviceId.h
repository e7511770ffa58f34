#pragma once

#include <string>

namespace engine {

// This installation's identifier: 32 hex digits created once and kept in the data directory, so it is stable
// per data directory and across processes sharing it. Without a data directory it lasts for the process.
class DeviceId {
 public:
  static std::string Get();
  static constexpr const char* FileName = "device_id";
};

}  // namespace engine
