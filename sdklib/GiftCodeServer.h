#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdklib/SdkConfig.h"
#include "sdklib/SdkDatabase.h"

namespace velto_local {

// The gift-code server: a table of codes (rewards, uses per account, expiry, ended events) seeded from the
// configuration, and the redemptions made so far. Codes compare trimmed and without regard to ASCII case.
class GiftCodeServer {
 public:
  explicit GiftCodeServer(SdkDatabase& db) : db(db) {}

  // Configured codes replace stored ones of the same code; codes that left the configuration stay.
  void Seed(const std::vector<SdkConfig::GiftCode>& codes);

  // The RedeemResult payload {"ok", "errorCode", "message", "transactionKey", "rewardJson"}. Rejections carry
  // "SERVER_REJECTED" with the server's text ("Gift code not found", "Gift code already used", "Gift code has
  // expired", "Gift code event has ended"), or "EMPTY_INPUT" / "UNAUTHORIZED".
  nlohmann::ordered_json Redeem(const std::string& accountId, const std::string& rawCode, std::int64_t nowMs);

 private:
  SdkDatabase& db;
};

}  // namespace velto_local
