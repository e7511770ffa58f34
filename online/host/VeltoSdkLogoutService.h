#pragma once
#include <string>

#include "engine/core/Event.h"

namespace Brambly::Sdk {

// Signs the player out from the settings page. A logout leaves nothing of the old account in the running
// game: its ledgers go to the account archive, the active save is deleted, the host services shut down, and
// the application restarts through the SDK or, when it cannot, the game is rebuilt in place and boots again.
// Busy while a logout runs, so the page can lock its button. Main thread only.
class VeltoSdkLogoutService {
 public:
  static inline engine::Event<bool> BusyChanged;

  // Ignored while busy and off a device.
  static void RequestLogout();
  // Clears busy; the boot calls it when an account becomes ready.
  static void ResetState() { SetBusy(false); }
  static bool IsBusy() { return busy; }

 private:
  static void SetBusy(bool value);
  // After a successful sign-out: archive, suspend, clear, shut down and ask for a restart. False when no
  // restart could be scheduled, so the rebuild in place must follow.
  static bool TearDownAccount(const std::string& account);

  static inline bool busy = false;
};

}  // namespace Brambly::Sdk
