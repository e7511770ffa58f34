#pragma once
#include <string>

#include "online/binding/VeltoSdkSnapshotProvider.h"

namespace Brambly::Sdk {

// The host's answer to the SDK's cloud-snapshot requests; the wallet does the work and raises the refusals.
// The account archive has its say on what counts as progress and merges its ledgers into an applied save.
class VeltoSdkSnapshotProviderImpl : public VeltoSDK::VeltoSdkSnapshotProvider {
 public:
  // "{}" when the wallet builds nothing.
  std::string BuildSnapshot() override;
  void ApplySnapshot(const std::string& dataJson) override;
  std::string MigrateSnapshot(const std::string& dataJson) override;
  bool HasPersistableData(const std::string& dataJson) override;
};

}  // namespace Brambly::Sdk
