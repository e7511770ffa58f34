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
//
// Every accepted redemption's result is owed to the host until the host acknowledges it (it has stored its
// receipt): a result lost with the process is delivered again, so a code the server used up is never burned.
class GiftCodeServer {
 public:
  explicit GiftCodeServer(SdkDatabase& db);

  // Configured codes replace stored ones of the same code; codes that left the configuration stay.
  void Seed(const std::vector<SdkConfig::GiftCode>& codes);

  // The RedeemResult payload {"ok", "errorCode", "message", "transactionKey", "rewardJson", "accountId"}.
  // Rejections carry "SERVER_REJECTED" with the server's text ("Gift code not found", "Gift code already used",
  // "Gift code has expired", "Gift code event has ended"), or "EMPTY_INPUT" / "UNAUTHORIZED". An acceptance is
  // committed together with the result it owes.
  nlohmann::ordered_json Redeem(const std::string& accountId, const std::string& rawCode, std::int64_t nowMs);
  // The account's results not acknowledged yet, oldest first, as RedeemResult payloads marked "redelivered".
  std::vector<nlohmann::ordered_json> Owed(const std::string& accountId);
  // The host has stored the result's receipt; a key owed no more (acknowledged before, or unknown) is ignored.
  void Acknowledge(const std::string& transactionKey);

 private:
  SdkDatabase& db;
};

}  // namespace velto_local
