/*
 * Checks gift codes against a seeded table and records who redeemed what. Redeem writes a
 * redemption, which counts against the limit, and an owed result, which waits for the host. Owed
 * lists the waiting results again, and Acknowledge removes one by its transaction key.
 */
#include "sdklib/GiftCodeServer.h"

#include "engine/platform/Guid.h"

namespace velto_local {

namespace {

using Json = nlohmann::ordered_json;

constexpr std::size_t MaxCodeLength = 128;

Json Rejection(const char* errorCode, const char* message) {
  return Json{{"ok", false}, {"errorCode", errorCode}, {"message", message}, {"transactionKey", ""}, {"rewardJson", ""}};
}

Json Acceptance(const std::string& transactionKey, const std::string& rewardJson, const std::string& accountId) {
  return Json{{"ok", true},           {"errorCode", ""},           {"message", ""},
              {"transactionKey", transactionKey}, {"rewardJson", rewardJson}, {"accountId", accountId}};
}

}  // namespace

GiftCodeServer::GiftCodeServer(SdkDatabase& db) : db(db) {
  db.Exec("CREATE TABLE IF NOT EXISTS gift_results_owed(transaction_key TEXT PRIMARY KEY, account TEXT NOT NULL, "
          "reward_json TEXT NOT NULL, redeemed_at INTEGER NOT NULL)");
}

void GiftCodeServer::Seed(const std::vector<SdkConfig::GiftCode>& codes) {
  db.Transaction([&] {
    for (const auto& code : codes) {
      // Only the code's terms are replaced; past redemptions still count. Raising the uses from 1
      // to 2 gives an account that has redeemed once one more use.
      db.Exec("INSERT INTO gift_codes(code, reward_json, uses_per_account, expires_at, event_ended) "
              "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(code) DO UPDATE SET reward_json = excluded.reward_json, "
              "uses_per_account = excluded.uses_per_account, expires_at = excluded.expires_at, "
              "event_ended = excluded.event_ended",
              {code.code, code.rewardJson, std::int64_t{code.usesPerAccount}, code.expiresAtMs,
               std::int64_t{code.eventEnded ? 1 : 0}});
    }
  });
}

Json GiftCodeServer::Redeem(const std::string& accountId, const std::string& rawCode, std::int64_t nowMs) {
  if (accountId.empty()) return Rejection("UNAUTHORIZED", "Sign in to redeem gift codes");
  const std::string code = SdkConfig::NormaliseCode(rawCode);
  if (code.empty()) return Rejection("EMPTY_INPUT", "Gift code is required");
  // Measured after normalising, and answered just like an unknown code.
  if (code.size() > MaxCodeLength) return Rejection("SERVER_REJECTED", "Gift code not found");

  // The use count, the new redemption and the owed result share one transaction, so a failure
  // between the inserts cannot use up a code without owing its reward. Rejections return before
  // anything is written.
  return db.Transaction([&]() -> Json {
    const auto row = db.QueryOne(
        "SELECT reward_json, uses_per_account, expires_at, event_ended FROM gift_codes WHERE code = ?1", {code});
    if (!row) return Rejection("SERVER_REJECTED", "Gift code not found");
    if (row->Int(3) != 0) return Rejection("SERVER_REJECTED", "Gift code event has ended");
    // An expiry of 0 means none. The limit itself is already too late: with 1000, a redemption at
    // 999 passes and one at 1000 is refused.
    if (row->Int(2) != 0 && nowMs >= row->Int(2)) return Rejection("SERVER_REJECTED", "Gift code has expired");
    const auto used =
        db.QueryOne("SELECT COUNT(*) FROM gift_redemptions WHERE code = ?1 AND account = ?2", {code, accountId});
    // With two uses allowed, counts of 0 and 1 pass and 2 is refused.
    if (used && used->Int(0) >= row->Int(1)) return Rejection("SERVER_REJECTED", "Gift code already used");

    const std::string transactionKey = "vt_gift_" + engine::Guid::NewHex32();
    db.Exec("INSERT INTO gift_redemptions(transaction_key, code, account, redeemed_at) VALUES(?1, ?2, ?3, ?4)",
            {transactionKey, code, accountId, nowMs});
    // The reward text is copied, so a later Seed that changes the code does not alter a result
    // already owed.
    db.Exec("INSERT INTO gift_results_owed(transaction_key, account, reward_json, redeemed_at) VALUES(?1, ?2, ?3, ?4)",
            {transactionKey, accountId, row->Text(0), nowMs});
    return Acceptance(transactionKey, row->Text(0), accountId);
  });
}

std::vector<Json> GiftCodeServer::Owed(const std::string& accountId) {
  std::vector<Json> owed;
  // The rowid settles the order of results redeemed in the same millisecond. Reading removes
  // nothing, so a result comes back on each call until it is acknowledged.
  for (const auto& row : db.Query("SELECT transaction_key, reward_json FROM gift_results_owed WHERE account = ?1 "
                                  "ORDER BY redeemed_at, rowid",
                                  {accountId})) {
    Json result = Acceptance(row.Text(0), row.Text(1), accountId);
    result["redelivered"] = true;
    owed.push_back(std::move(result));
  }
  return owed;
}

void GiftCodeServer::Acknowledge(const std::string& transactionKey) {
  // The redemption row stays, so the use still counts against the account's limit.
  db.Exec("DELETE FROM gift_results_owed WHERE transaction_key = ?1", {transactionKey});
}

}  // namespace velto_local
