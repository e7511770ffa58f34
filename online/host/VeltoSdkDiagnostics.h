#pragma once
#include <string>
#include <string_view>

namespace Brambly::Sdk {

// Host-side analytics events, sent through the bridge's telemetry call as compact JSON objects whose members
// keep a fixed order. Nothing is sent while the SDK is not initialised.
class VeltoSdkDiagnostics {
 public:
  static constexpr const char* PurchaseResult = "purchase_result";
  static constexpr const char* RedeemResult = "redeem_result";
  static constexpr const char* LevelComplete = "level_complete";
  static constexpr const char* StoreCatalog = "store_catalog";

  static void Report(std::string_view name, std::string_view reason);
  static void ReportResult(std::string_view name, std::string_view reason, std::string_view actor,
                           std::string_view result, std::string_view errorCode, int validRewards,
                           int skippedRewards);

  // {"phase":"host","event":name,"reason":reason,"schema_version":1}
  static std::string BuildProperties(std::string_view name, std::string_view reason);
  // {"reason":..,"actor":..,"result":..,"error_code":..,"valid_rewards":n,"skipped_rewards":n,"schema_version":1}
  static std::string BuildResultProperties(std::string_view reason, std::string_view actor, std::string_view result,
                                           std::string_view errorCode, int validRewards, int skippedRewards);

  // Backslash doubled, double quote escaped, carriage return and line feed each become a blank; any other
  // control character is written as \u00XX so the properties stay valid JSON.
  static std::string Escape(std::string_view value);
};

}  // namespace Brambly::Sdk
