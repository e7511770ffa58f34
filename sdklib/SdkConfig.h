#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdklib/PurchaseOutcome.h"
#include "sdklib/SignOutMode.h"

namespace velto_local {

// The library's configuration, read from the text the host hands to initialize (the packaged file
// config/vtsdk_direct_config.json; its format is documented in docs/sdk-config.md). It holds no secret.
struct SdkConfig {
  struct GiftCode {
    std::string code;             // normalised: trimmed, upper case
    std::string rewardJson;       // the reward document handed to the host on success
    int usesPerAccount = 1;
    std::int64_t expiresAtMs = 0;  // UTC milliseconds; 0 never expires
    bool eventEnded = false;
  };

  std::string appId;
  SignOutMode signOut = SignOutMode::Ok;
  bool restartAllowed = false;
  bool cloudEnabled = true;
  int cloudDebounceMs = 1500;       // milliseconds from the first dirty mark to the upload
  int storeLatencyMs = 300;         // milliseconds before a catalog reply
  int storeHttpStatus = 200;        // status of catalog replies; 0 sends no reply at all (a timeout)
  nlohmann::ordered_json catalog;   // {"revision": n, "iap": [...]}, served as the envelope's "data"
  bool billingEnabled = true;
  int billingLatencyMs = 300;       // milliseconds from the start call to PurchaseStarted
  PurchaseOutcome purchaseOutcome = PurchaseOutcome::Approve;
  int pendingVerifyMs = 3000;       // milliseconds a pending order waits before it is verified
  std::string failErrorCode = "BILLING_UNAVAILABLE";
  int redeemLatencyMs = 400;        // milliseconds before a RedeemResult
  std::vector<GiftCode> giftCodes;
  bool telemetryEnabled = true;

  // Throws SdkError naming the member when the text is not a JSON object, a required member is missing
  // ("configVersion" 1, "appId", "store.catalog" with "revision" and "iap") or a member has the wrong type or
  // range.
  static SdkConfig Parse(std::string_view text);
  // Trimmed and upper-cased (ASCII), the form codes are stored and compared in.
  static std::string NormaliseCode(std::string_view code);
};

}  // namespace velto_local
