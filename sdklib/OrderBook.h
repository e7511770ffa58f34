#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdklib/SdkDatabase.h"

namespace velto_local {

// The billing server's orders. States: "awaiting_decision" (the player has not paid or declined yet),
// "pending" (paid, verification outstanding), "verified" (delivered to the host, not finished), then one of
// "finished", "declined" (finished as not handled), "canceled", "failed". An order is open in the first three;
// an account has at most one open order.
class OrderBook {
 public:
  struct Order {
    std::string orderId;
    std::string accountId;
    std::string productId;
    std::string clientPurchaseId;
    std::string state;
    std::string transactionKey;  // set when verified
    std::string rewardJson;      // extra server reward handed over with the verification
    std::int64_t verifyAtMs = 0;  // pending orders: UTC milliseconds when verification completes
  };

  explicit OrderBook(SdkDatabase& db) : db(db) {}

  // A new order awaiting the decision, or nullopt when the account already has an open order.
  std::optional<Order> Open(const std::string& accountId, const std::string& productId,
                            const std::string& clientPurchaseId);
  std::optional<Order> Find(const std::string& orderId);
  std::optional<Order> FindByTransaction(const std::string& transactionKey);
  // Moves the order from `from` to `to`; false when it was not in `from` (decided twice, or stale).
  bool Move(const std::string& orderId, const char* from, const char* to);
  bool MarkPending(const std::string& orderId, std::int64_t verifyAtMs);
  // Verifies a pending or undecided order under a new transaction key; the updated order, or nullopt.
  std::optional<Order> Verify(const std::string& orderId);
  // Verified orders become finished or declined; the order as it is afterwards.
  std::optional<Order> Finish(const std::string& transactionKey, bool handled);
  // Orders of the account still to be delivered: pending and verified, oldest first.
  std::vector<Order> Undelivered(const std::string& accountId);
  int OpenCount(const std::string& accountId);
  // Orders whose decision never came (the process ended with the pay panel open) are canceled.
  int CancelUndecided();

 private:
  std::vector<Order> Select(const std::string& where, std::initializer_list<SdkDatabase::Value> params);

  SdkDatabase& db;
};

}  // namespace velto_local
