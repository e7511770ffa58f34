#include "online/host/VeltoSdkCloud.h"

#include <string>

#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkDiagnostics.h"

namespace Brambly::Sdk {

void VeltoSdkCloud::NotifyLocalWrite() {
  if (SuppressNotifications || !VeltoSdkBridge::IsInitialized()) return;
  VeltoSdkBridge::MarkCloudDirty("business_write");
}

void VeltoSdkCloud::SaveNow(std::string_view reason) {
  if (SuppressNotifications || !VeltoSdkBridge::IsInitialized()) return;
  const std::string text(reason);
  VeltoSdkBridge::SaveCloudNow(text);
  VeltoSdkDiagnostics::Report("host_cloud_save_requested", "reason=" + text);
}

}  // namespace Brambly::Sdk
