#include "sdklib/OrderBook.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Guid.h"

namespace velto_local {

namespace {

const char* const Columns =
    "SELECT order_id, account, product_id, client_purchase_id, state, transaction_key, reward_json, verify_at "
    "FROM orders ";
const char* const OpenStates = "('awaiting_decision', 'pending', 'verified')";

OrderBook::Order FromRow(const SdkDatabase::Row& row) {
  return OrderBook::Order{row.Text(0), row.Text(1), row.Text(2), row.Text(3),
                          row.Text(4), row.Text(5), row.Text(6), row.Int(7)};
}

}  // namespace

std::vector<OrderBook::Order> OrderBook::Select(const std::string& where,
                                                std::initializer_list<SdkDatabase::Value> params) {
  std::vector<Order> orders;
  for (const auto& row : db.Query(Columns + where, params)) orders.push_back(FromRow(row));
  return orders;
}

std::optional<OrderBook::Order> OrderBook::Open(const std::string& accountId, const std::string& productId,
                                                const std::string& clientPurchaseId) {
  return db.Transaction([&]() -> std::optional<Order> {
    if (OpenCount(accountId) > 0) return std::nullopt;
    const std::string orderId = "ord_" + engine::Guid::NewHex32();
    const std::int64_t now = engine::Clock::UtcNowMs();
    db.Exec("INSERT INTO orders(order_id, account, product_id, client_purchase_id, state, created_at, updated_at) "
            "VALUES(?1, ?2, ?3, ?4, 'awaiting_decision', ?5, ?5)",
            {orderId, accountId, productId, clientPurchaseId, now});
    return Find(orderId);
  });
}

std::optional<OrderBook::Order> OrderBook::Find(const std::string& orderId) {
  auto found = Select("WHERE order_id = ?1", {orderId});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<OrderBook::Order> OrderBook::FindByTransaction(const std::string& transactionKey) {
  if (transactionKey.empty()) return std::nullopt;
  auto found = Select("WHERE transaction_key = ?1", {transactionKey});
  if (found.empty()) return std::nullopt;
  return found.front();
}

bool OrderBook::Move(const std::string& orderId, const char* from, const char* to) {
  return db.Transaction([&] {
    db.Exec("UPDATE orders SET state = ?3, updated_at = ?4 WHERE order_id = ?1 AND state = ?2",
            {orderId, std::string(from), std::string(to), engine::Clock::UtcNowMs()});
    return db.Changes() > 0;
  });
}

bool OrderBook::MarkPending(const std::string& orderId, std::int64_t verifyAtMs) {
  return db.Transaction([&] {
    db.Exec("UPDATE orders SET state = 'pending', verify_at = ?2, updated_at = ?3 "
            "WHERE order_id = ?1 AND state = 'awaiting_decision'",
            {orderId, verifyAtMs, engine::Clock::UtcNowMs()});
    return db.Changes() > 0;
  });
}

std::optional<OrderBook::Order> OrderBook::Verify(const std::string& orderId) {
  return db.Transaction([&]() -> std::optional<Order> {
    db.Exec("UPDATE orders SET state = 'verified', transaction_key = ?2, updated_at = ?3 "
            "WHERE order_id = ?1 AND state IN ('awaiting_decision', 'pending')",
            {orderId, "vt_tx_" + engine::Guid::NewHex32(), engine::Clock::UtcNowMs()});
    if (db.Changes() == 0) return std::nullopt;
    return Find(orderId);
  });
}

std::optional<OrderBook::Order> OrderBook::Finish(const std::string& transactionKey, bool handled) {
  return db.Transaction([&]() -> std::optional<Order> {
    auto order = FindByTransaction(transactionKey);
    if (!order) return std::nullopt;
    db.Exec("UPDATE orders SET state = ?2, updated_at = ?3 WHERE order_id = ?1 AND state = 'verified'",
            {order->orderId, std::string(handled ? "finished" : "declined"), engine::Clock::UtcNowMs()});
    return Find(order->orderId);
  });
}

std::vector<OrderBook::Order> OrderBook::Undelivered(const std::string& accountId) {
  return Select("WHERE account = ?1 AND state IN ('pending', 'verified') ORDER BY created_at, rowid", {accountId});
}

int OrderBook::OpenCount(const std::string& accountId) {
  const auto row = db.QueryOne(std::string("SELECT COUNT(*) FROM orders WHERE account = ?1 AND state IN ") + OpenStates,
                               {accountId});
  return row ? static_cast<int>(row->Int(0)) : 0;
}

int OrderBook::CancelUndecided() {
  return db.Transaction([&] {
    db.Exec("UPDATE orders SET state = 'canceled', updated_at = ?1 WHERE state = 'awaiting_decision'",
            {engine::Clock::UtcNowMs()});
    return db.Changes();
  });
}

}  // namespace velto_local
