/*
 * Passes local save changes on to the SDK through the bridge, and compares the local snapshot with
 * the cached cloud copy to tell whether an upload is due.
 */
#include "online/host/VeltoSdkCloud.h"

#include <exception>
#include <string>

#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkDiagnostics.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkSnapshotProviderImpl.h"

namespace Brambly::Sdk {

void VeltoSdkCloud::NotifyLocalWrite() {
  // A write dropped here is not queued or replayed later.
  if (SuppressNotifications || !VeltoSdkBridge::IsInitialized()) return;
  VeltoSdkBridge::MarkCloudDirty("business_write");
}

void VeltoSdkCloud::SaveNow(std::string_view reason) {
  if (SuppressNotifications || !VeltoSdkBridge::IsInitialized()) return;
  const std::string text(reason);
  VeltoSdkBridge::SaveCloudNow(text);
  // Also reported when the client call failed, because the bridge swallows the error.
  VeltoSdkDiagnostics::Report("host_cloud_save_requested", "reason=" + text);
}

// Compared with the snapshot the SDK itself would build, so that equal texts mean the cloud has this save.
VeltoSdkCloud::SyncState VeltoSdkCloud::LocalSyncState() {
  const std::string cloud = VeltoSdkBridge::GetCachedRemoteSnapshot();
  if (cloud.empty() || cloud == "{}") return SyncState::Unsynced;
  try {
    // Compares raw text, so equal data written with other spacing or key order counts as Behind.
    return VeltoSdkSnapshotProviderImpl().BuildSnapshot() == cloud ? SyncState::Synced : SyncState::Behind;
  } catch (const std::exception& error) {
    VeltoSdkLog::Warn(std::string("local save cannot be compared with the cloud: ") + error.what());
  }
  return SyncState::Unsynced;
}

}  // namespace Brambly::Sdk
