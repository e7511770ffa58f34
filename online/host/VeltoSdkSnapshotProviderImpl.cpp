#include "online/host/VeltoSdkSnapshotProviderImpl.h"

#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

std::string VeltoSdkSnapshotProviderImpl::BuildSnapshot() {
  std::string snapshot = VeltoSdkWallet::BuildSnapshot();
  return snapshot.empty() ? "{}" : snapshot;
}

void VeltoSdkSnapshotProviderImpl::ApplySnapshot(const std::string& dataJson) { VeltoSdkWallet::ApplySnapshot(dataJson); }

std::string VeltoSdkSnapshotProviderImpl::MigrateSnapshot(const std::string& dataJson) {
  return VeltoSdkWallet::MigrateSnapshot(dataJson);
}

bool VeltoSdkSnapshotProviderImpl::HasPersistableData(const std::string& dataJson) {
  return VeltoSdkWallet::HasPersistableData(dataJson);
}

}  // namespace Brambly::Sdk
