#pragma once
#include <memory>

#include "engine/platform/InteropProxy.h"
#include "online/binding/MainThreadDispatcher.h"
#include "online/binding/VeltoSdkSnapshotProvider.h"

namespace VeltoSDK {

// The bridge's SnapshotProvider. Each call comes on a library thread, runs the host's provider on the main
// thread and blocks the library thread until it has, for at most `timeoutMs`. Failures reach the library as
// errors: a timeout, an empty snapshot, or the dispatcher's "Engine main-thread dispatch failed." carrying the
// provider's own error.
class SnapshotProxy : public engine::InteropProxy {
 public:
  explicit SnapshotProxy(std::shared_ptr<VeltoSdkSnapshotProvider> provider,
                         int timeoutMs = MainThreadDispatcher::MainThreadDispatchTimeoutMs);

 private:
  std::string BuildSnapshot();
  std::string MigrateSnapshot(const std::string& dataJson);
  bool TryApplySnapshot(const std::string& expectedLocalJson, const std::string& dataJson);
  void ApplySnapshot(const std::string& dataJson);
  bool HasPersistableData(const std::string& dataJson);

  std::shared_ptr<VeltoSdkSnapshotProvider> provider;
  int timeoutMs;  // milliseconds a library thread waits for the main thread
};

}  // namespace VeltoSDK
