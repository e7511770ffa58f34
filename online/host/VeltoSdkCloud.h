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

  // Where the local save stands against the signed-in account's cloud save.
  enum class SyncState {
    Synced,    // the cloud save is the local snapshot, character for character
    Behind,    // the cloud holds another save: an upload would bring it up to date
    Unsynced,  // the SDK holds no cloud save for the account (cloud off, nothing uploaded yet), or no
               // snapshot of the local save can be built
  };
  static SyncState LocalSyncState();
};

}  // namespace Brambly::Sdk
