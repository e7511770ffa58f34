#pragma once

#include <string>
#include <string_view>

namespace Brambly::Sdk {

// Every text the online-services host shows to the player (English), the mapping from gift-code error codes
// to texts, and the classifier of free-text server rejections. Pure functions, no state.
class VeltoSdkTexts {
 public:
  static constexpr const char* GiftEmpty = "Enter a gift code first";
  static constexpr const char* GiftFailed = "Redeem failed. Please try again later";
  static constexpr const char* GiftRewardInvalid = "Redeem failed. Reward is invalid";
  static constexpr const char* GiftSuccess = "Redeemed successfully";
  static constexpr const char* GiftNetworkError = "Network error. Please check your connection and try again";
  static constexpr const char* GiftInvalid = "This gift code is not valid";
  static constexpr const char* GiftUnknownResponse = GiftFailed;
  static constexpr const char* GiftAlreadyUsed = "You have already used this gift code";
  static constexpr const char* GiftExpired = "This gift code has expired";
  static constexpr const char* GiftEventEnded = "This gift code event has ended";
  static constexpr const char* PaymentCannotStart = "Unable to start payment";
  static constexpr const char* PaymentCanceled = "Payment canceled";
  static constexpr const char* PaymentPending = "Payment Error";
  static constexpr const char* PaymentDeliveryFailed = "Payment failed. Please contact Customer Support";
  static constexpr const char* PaymentSuccess = "Payment successful";
  static constexpr const char* ConfigLoadFailed = "Unable to load online service settings. Please retry.";
  static constexpr const char* SdkStartupFailed = "Unable to start online services. Please retry.";
  static constexpr const char* SignOutFailed = "Sign out failed. Please retry.";
  static constexpr const char* ServiceNotReady = GiftFailed;
  static constexpr const char* GiftLocalAlreadyProcessed = GiftAlreadyUsed;
  static constexpr const char* RetryButton = "Retry";
  static constexpr const char* QuitButton = "Quit";
  static constexpr const char* ErrorTitle = "Online services unavailable";
  static constexpr const char* LocalDataKeptAside = "Saved data on this device was damaged. A copy was kept aside";
  static constexpr const char* ProgressRestored = "Your progress was restored from your account";

  // Text for a failed redemption; the error code is matched exactly (case-sensitive).
  static std::string GiftCodeToast(std::string_view errorCode, std::string_view message);
  // Text for a free-text rejection from the server; the first matching rule wins.
  static std::string ClassifyServerRejection(std::string_view message);
};

}  // namespace Brambly::Sdk
