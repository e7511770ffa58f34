#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/platform/PackagedRead.h"

namespace engine {

// Files packaged read-only with the app (assets/StreamingAssets), read on one worker thread in request order.
class PackagedFiles {
 public:
  static void SetRoot(const std::filesystem::path& streamingAssetsDir);
  static std::filesystem::path Root();
  // relativePath is relative to the packaged folder ("config/vtsdk_direct_config.json"). Absolute paths, ".."
  // parts and empty paths fail at once with an error, so no read can leave the folder.
  static std::shared_ptr<PackagedRead> ReadAsync(std::string_view relativePath);
  // Stops the worker after the reads already queued; the next ReadAsync starts it again.
  static void Shutdown();
};

}  // namespace engine
