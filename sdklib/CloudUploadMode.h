#pragma once
#include <optional>
#include <string_view>

namespace velto_local {

// How the cloud server answers uploads: it stores them, refuses them, or never answers (a time-out). An injected
// fault only: the configuration has no such member.
enum class CloudUploadMode { Ok, Fail, Timeout };

inline const char* CloudUploadModeName(CloudUploadMode mode) {
  switch (mode) {
    case CloudUploadMode::Ok: return "ok";
    case CloudUploadMode::Fail: return "fail";
    case CloudUploadMode::Timeout: return "timeout";
  }
  return "ok";
}

inline std::optional<CloudUploadMode> ParseCloudUploadMode(std::string_view name) {
  for (const auto mode : {CloudUploadMode::Ok, CloudUploadMode::Fail, CloudUploadMode::Timeout}) {
    if (name == CloudUploadModeName(mode)) return mode;
  }
  return std::nullopt;
}

}  // namespace velto_local
