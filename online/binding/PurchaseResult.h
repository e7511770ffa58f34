#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace VeltoSDK {

// The standard reading of a purchase event payload (PurchaseVerified, ServerGrantResult).
class PurchaseResult {
 public:
  // Members missing or null keep their defaults. A member that is present but not a string reads as its JSON
  // text ("projection" always does). Throws FormatException when the payload is not a JSON object.
  static PurchaseResult Parse(std::string_view payloadJson);

  const std::string& TransactionKey() const { return transactionKey; }
  const std::string& Source() const { return source; }
  const std::string& AuthorityMode() const { return authorityMode; }
  const std::string& ProductId() const { return productId; }
  const std::optional<std::string>& RewardJson() const { return rewardJson; }
  const std::optional<std::string>& GrantId() const { return grantId; }
  const std::optional<std::string>& ProjectionJson() const { return projectionJson; }

 private:
  std::string transactionKey;
  std::string source = "purchase";
  std::string authorityMode;
  std::string productId;
  std::optional<std::string> rewardJson;
  std::optional<std::string> grantId;
  std::optional<std::string> projectionJson;
};

}  // namespace VeltoSDK
