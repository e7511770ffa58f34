#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace Brambly::Sdk {

// The host's toast channels over the game's toast overlay. Toasts of one channel that follow each other within
// MergeWindow take over the earlier toast instead of stacking. A silent scope suppresses every host toast
// while it runs (replays and recoveries of orders the player did not just start); scopes nest.
// Main thread only.
class VeltoSdkToast {
 public:
  static constexpr const char* PaymentMergeKey = "sdk.payment";
  static constexpr const char* GiftMergeKey = "sdk.gift";
  static constexpr const char* AccountMergeKey = "sdk.account";
  static constexpr const char* RecoveryMergeKey = "sdk.recovery";
  static constexpr const char* CurrencyMergeKey = "currency.coin.gain";
  static constexpr float MergeWindow = 0.2f;  // unscaled seconds

  static void Account(std::string_view text);
  static void Payment(std::string_view text);
  static void Gift(std::string_view text);
  // What became of damaged local data: kept aside, then perhaps restored from the account's cloud save.
  static void Recovery(std::string_view text);
  // "coin +" and the amount; gains in quick succession add up in one toast.
  static void CurrencyGain(std::int64_t amount);
  // Runs `action` with all host toasts suppressed; an error of the action still ends the scope and then
  // reaches the caller.
  static void RunSilent(const std::function<void()>& action);
  static bool IsSilent() { return silentDepth > 0; }

 private:
  static void Show(std::string_view text, const char* mergeKey);

  static inline int silentDepth = 0;
};

}  // namespace Brambly::Sdk
