#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Brambly::Sdk {

// Signs the player out from the settings page. A logout leaves nothing of the old account in the running
// game: its ledgers go to the account archive, the active save is deleted, the host services shut down, and
// the application restarts through the SDK or, when it cannot, the game is rebuilt in place and boots again.
// What the player had must reach the account first: when the cloud holds an older save, the sign-out waits
// (at most UploadWaitSeconds) for an upload of this one, and a save the cloud still does not hold then is kept
// in the account's archive entry instead of being thrown away. Busy while a logout runs, so the page can lock
// its button. Main thread only.
class VeltoSdkLogoutService {
 public:
  static constexpr float UploadWaitSeconds = 5;  // real seconds a sign-out waits for the cloud upload

  static inline engine::Event<bool> BusyChanged;

  // Ignored while busy and off a device.
  static void RequestLogout();
  // Clears busy and drops a sign-out still waiting for its upload; the boot calls it when an account becomes
  // ready.
  static void ResetState();
  static bool IsBusy() { return busy; }

 private:
  static void SetBusy(bool value);
  // Waits for the upload asked for, on the host object's routines, then signs out unless the request is gone.
  static engine::Routine AwaitUpload(std::string account, std::uint64_t request);
  // Signs out through the SDK, then tears the account down, rebuilds, or says that the sign-out failed.
  static void SignOut(const std::string& account);
  // After a successful sign-out: archive (the save too unless `synced`: the cloud held it), suspend, clear,
  // shut down and ask for a restart. False when no restart could be scheduled, so the rebuild in place must
  // follow.
  static bool TearDownAccount(const std::string& account, bool synced);

  static inline bool busy = false;
  static inline std::uint64_t request = 0;  // moves on with every request and every ResetState
};

}  // namespace Brambly::Sdk
