#include "online/host/VeltoSdkSnapshotProviderImpl.h"

#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

std::string VeltoSdkSnapshotProviderImpl::BuildSnapshot() {
  std::string snapshot = VeltoSdkWallet::BuildSnapshot();
  return snapshot.empty() ? "{}" : snapshot;
}

// A cloud save can be older than the ledgers its account left in the archive; they go back in, so that an order
// or code granted since is still not granted twice.
void VeltoSdkSnapshotProviderImpl::ApplySnapshot(const std::string& dataJson) {
  VeltoSdkWallet::ApplySnapshot(dataJson);
  VeltoSdkAccountArchive::MergeArchivedLedgers();
}

std::string VeltoSdkSnapshotProviderImpl::MigrateSnapshot(const std::string& dataJson) {
  return VeltoSdkWallet::MigrateSnapshot(dataJson);
}

bool VeltoSdkSnapshotProviderImpl::HasPersistableData(const std::string& dataJson) {
  return VeltoSdkAccountArchive::HoldsOwnProgress(dataJson);
}

}  // namespace Brambly::Sdk
