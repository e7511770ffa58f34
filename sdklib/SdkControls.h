#pragma once
#include <mutex>
#include <optional>

#include "sdklib/CloudUploadMode.h"
#include "sdklib/PurchaseOutcome.h"
#include "sdklib/SignOutMode.h"

namespace velto_local {

// Process-wide overrides of the configuration, set from the automation console ("sdk purchase cancel", ...).
// They outlive a bridge instance (a logout rebuild creates a new one) and are not stored.
class SdkControls {
 public:
  struct Overrides {
    std::optional<PurchaseOutcome> purchaseOutcome;
    std::optional<int> latencyMs;        // milliseconds of store and billing replies
    std::optional<int> redeemLatencyMs;  // milliseconds
    std::optional<int> catalogStatus;    // HTTP status of catalog replies; 0 sends none
    std::optional<SignOutMode> signOut;
    std::optional<bool> restartAllowed;
    std::optional<CloudUploadMode> cloudUpload;  // injected: the configuration always uploads
  };

  static Overrides Get();
  template <typename Change>
  static void Update(Change change) {
    std::lock_guard lock(mutex);
    change(overrides);
  }
  static void Reset();

 private:
  static inline std::mutex mutex;
  static inline Overrides overrides;
};

}  // namespace velto_local
