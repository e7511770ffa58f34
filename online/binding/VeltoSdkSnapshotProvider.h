#pragma once
#include <string>

namespace VeltoSDK {

// What a host implements to give the SDK its cloud-save document. The binding calls it on the main thread only;
// an error it throws is reported to the SDK as a failed request.
class VeltoSdkSnapshotProvider {
 public:
  virtual ~VeltoSdkSnapshotProvider() = default;

  // The current local save as JSON text.
  virtual std::string BuildSnapshot() = 0;
  // Replaces the local save with the given document.
  virtual void ApplySnapshot(const std::string& dataJson) = 0;
  virtual std::string MigrateSnapshot(const std::string& dataJson) { return dataJson; }
  virtual bool HasPersistableData(const std::string& dataJson) {
    (void)dataJson;
    return false;
  }
};

}  // namespace VeltoSDK
