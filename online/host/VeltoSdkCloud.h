#pragma once
#include <string_view>

namespace Brambly::Sdk {

// Tells the SDK when the local save document changed and when a cloud save is urgent. The player data store
// reports every write; SuppressNotifications is held around a replacement that came from the cloud itself.
class VeltoSdkCloud {
 public:
  // While true, local writes are not reported. Main thread only.
  static inline bool SuppressNotifications = false;

  // Marks the cloud copy dirty ("business_write") when not suppressed and the SDK is initialised.
  static void NotifyLocalWrite();
  // Asks for a save now and reports "host_cloud_save_requested", when not suppressed and initialised.
  static void SaveNow(std::string_view reason);
};

}  // namespace Brambly::Sdk
