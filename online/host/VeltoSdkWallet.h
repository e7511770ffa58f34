#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Event.h"
#include "online/host/VeltoRewardItem.h"

namespace Brambly::Sdk {

// The only host component that changes the diamond balance, and the keeper of the SDK's ledgers in the save
// document: processed transactions, purchase intents and redeem receipts. A grant is applied at most once per
// transaction key, together with the record that it was applied, in one whole-document write. Every operation
// reads the document, changes it and writes it back within one call. Main thread only.
//
// Validation failures are raised as VeltoSDK::FormatException (UnsupportedVersionException for a newer schema)
// whose message is the origin, ": " and the problem; ownership refusals as VeltoSDK::InvalidOperationException.
class VeltoSdkWallet {
 public:
  using Json = nlohmann::ordered_json;

  struct PurchaseIntent {
    std::string ClientPurchaseId;
    std::string ProductId;
    std::string AccountId;
    std::string State;           // "" is written as "pending"
    std::string TransactionKey;  // "" until known
    std::int64_t CreatedAt = 0;  // milliseconds since the Unix epoch (UTC)
    VeltoRewardList Rewards;
  };

  struct RedeemReceipt {
    std::string TransactionKey;
    std::string RewardJson;
    std::string AccountId;
    std::string State;
    std::int64_t ReceivedAt = 0;  // milliseconds since the Unix epoch (UTC)
  };

  static constexpr int SchemaVersion = 1;
  static constexpr const char* KeySchemaVersion = "schemaVersion";
  static constexpr const char* KeyAccountId = "SdkAccountId";
  static constexpr const char* KeyWalletSavedAt = "SdkWalletSavedAt";
  static constexpr const char* KeyProcessedTx = "SdkProcessedTx";
  static constexpr const char* KeyPurchaseIntents = "SdkPurchaseIntents";
  static constexpr const char* KeyRedeemReceipts = "SdkRedeemReceipts";
  static constexpr int MaxProcessedTransactions = 500;
  static constexpr int MaxPurchaseIntents = 24;
  static constexpr int MaxRedeemReceipts = 64;
  static constexpr std::int64_t BaselineStartToken = 40;
  static constexpr std::int64_t BaselineMaxNumber = 5;
  static constexpr std::array<const char*, 8> NonNegativeIntegerKeys = {
      "PlayerToken", "PlayerLevel", "PlayerExp", "PlayerScore", "PlayerMaxNumber", "GameMaxNumber", "GiveToken",
      "SdkWalletSavedAt"};

  static inline engine::Event<> WalletChanged;
  static inline engine::Event<std::int64_t> CurrencyGranted;  // diamonds added

  // The grant. Errors: "missing_transaction_key", "missing_account", "empty_reward", "corrupt_save",
  // "reward_out_of_range", "reward_overflow", "save_write_failed" (the write did not commit or did not reach
  // the disk); on any of them the document stays as it was.
  static bool ApplyRewards(const std::string& transactionKey, const std::string& accountId,
                           const VeltoRewardList& items, std::string& error, bool& alreadyProcessed,
                           std::int64_t& grantedAmount);
  static bool IsTransactionProcessed(const std::string& transactionKey);

  static bool SavePurchaseIntent(const PurchaseIntent& intent);
  static bool TryLoadPurchaseIntent(const std::string& clientPurchaseId, PurchaseIntent& intent);
  static bool UpdatePurchaseIntent(const std::string& clientPurchaseId, const std::string& state,
                                   const std::string& transactionKey);
  static bool SaveRedeemReceipt(const std::string& transactionKey, const std::string& rewardJson,
                                const std::string& accountId);
  // Whether SaveRedeemReceipt could write now: false (with the reason logged) while the document is invalid.
  static bool CanSaveRedeemReceipt();
  // A new "pending" receipt record as SaveRedeemReceipt stores it, for a ledger kept elsewhere (the archive).
  static Json NewRedeemReceiptRecord(const std::string& rewardJson, const std::string& accountId);
  // Takes the receipt out of the document; false when there was none or the write failed.
  static bool RemoveRedeemReceipt(const std::string& transactionKey);
  static bool MarkRedeemReceipt(const std::string& transactionKey, const std::string& state);
  static std::vector<RedeemReceipt> ListPendingRedeemReceipts();

  // True for a damaged document, a balance, or a past grant; false for no document or a fresh one.
  static bool HasRecordedWalletActivity();
  static bool ClearAccountData();
  static void RefreshGameState(bool animate);
  static void RaiseWalletChanged();
  static std::int64_t NowMs();

  static void ValidateSnapshotRoot(const Json& root, std::string_view origin);
  // The validated stored document; nullopt when there is none yet.
  static std::optional<Json> ReadValidatedRoot(std::string_view origin);

  // Cloud snapshots: the stored document as the SDK may upload it, a snapshot written over the local save,
  // an older snapshot brought to the current schema, and whether a snapshot holds progress worth keeping.
  // A document owned by another account than the signed-in one is never built or applied.
  static std::string BuildSnapshot();
  static void ApplySnapshot(const std::string& dataJson);
  static std::string MigrateSnapshot(const std::string& dataJson);
  static bool HasPersistableData(const std::string& dataJson);

  // Removes the oldest records in one of `terminalStates` until at most `maxCount` remain; records in flight
  // are kept, with a warning when they alone exceed the limit.
  static void TrimTerminalOldest(Json& map, int maxCount, std::initializer_list<std::string_view> terminalStates);
};

}  // namespace Brambly::Sdk
