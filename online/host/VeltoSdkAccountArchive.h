#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace Brambly::Sdk {

// Per-account records beside the one active save document: for each account the ledgers that make grants
// idempotent (processed transactions, purchase intents, redeem receipts) and, where it held real progress,
// a copy of that account's save. A save owned by one account is never shown to, or changed for, another.
// Stored as one JSON object under ArchivePrefsKey, keyed by HashAccount. Main thread only; every entry
// point catches its errors, logs them and returns false.
class VeltoSdkAccountArchive {
 public:
  using Json = nlohmann::ordered_json;

  static constexpr const char* ArchivePrefsKey = "SdkAccountArchives";
  static constexpr int MaxArchivedAccounts = 4;
  static constexpr const char* KeyAccount = "a";
  static constexpr const char* KeyTime = "t";  // milliseconds since the Unix epoch (UTC)
  static constexpr const char* KeySave = "save";
  static constexpr const char* KeyTx = "tx";
  static constexpr const char* KeyIntents = "pi";
  static constexpr const char* KeyReceipts = "rr";

  // Moves the account's ledgers into its entry; the logout calls it before the save is cleared. With `withSave`
  // (the cloud does not hold the save) the save goes there too when it holds real progress, so the account
  // gets it back when it is prepared again. Filed under the active save's owner; `accountId` only names a save
  // that has none. True when the archive was written.
  static bool ArchiveFacts(const std::string& accountId, bool withSave = false);
  // Makes the active save belong to `accountId`: a foreign save is archived and cleared, this account's
  // archived save is restored when the active one holds nothing, its archived ledgers are merged back in.
  static bool PrepareForAccount(const std::string& accountId);
  // Stamps the owner and merges the ledgers once more after the game has loaded its data.
  static bool OnGameDataInitialized();
  // Forgets which account the active save was last prepared for; a logout ends that account's session.
  static void ResetSessionState();
  // Whether the active save is stamped with an account other than `accountId`: a sign-in whose preparation
  // could not archive the previous account's save leaves it so, untouched.
  static bool ActiveSaveOwnedByAnother(const std::string& accountId);
  // The account the active save belongs to: its owner stamp; for a save without one, the account it was last
  // prepared for, else the signed-in account.
  static std::string ActiveSaveAccount();
  // Merges the signed-in account's archived ledgers into the active save, leaving its owner as it is; the
  // snapshot provider calls it after applying a cloud save, which can be older than those ledgers.
  static bool MergeArchivedLedgers();

  // Whether a snapshot holds progress of its own (HasPersistableData), not counting ledgers that only came
  // back from its account's archive entry: a save rebuilt after a sign-out from nothing but those ledgers
  // never outweighs the account's cloud save. Format and validation errors pass to the caller.
  static bool HoldsOwnProgress(const std::string& dataJson);

  // Files a redeem receipt (wallet record format) with the archive entry of the account in its "a", for an
  // account that is not the signed-in one: merged into that account's save when it is prepared again. A record
  // already filed there keeps its place unless the new one ranks higher. True when the archive was written.
  static bool FileReceipt(const std::string& transactionKey, const Json& record);

  // The account whose archive entry holds the purchase intent `clientPurchaseId`: the buyer of an order whose
  // verification reached the game after a switch to another account. Empty when no entry holds it.
  static std::string IntentOwner(const std::string& clientPurchaseId);

  // SHA-256 of the UTF-8 bytes as 64 lower-case hex digits.
  static std::string HashAccount(std::string_view accountId);
  // Merges an entry's ledgers into `active`; true when `active` changed.
  static bool MergeFacts(Json& active, const Json& entry);
  // "applied" 3, "rejected" 2, anything else 1.
  static int ReceiptRank(const Json& record);

  static Json LoadArchiveStore();
  // Prunes, then writes and flushes; the entry of `spared` (an account being prepared) is never pruned.
  static bool SaveArchiveStore(Json& store, std::string_view spared = {});

 private:
  static void PruneArchiveStore(Json& store, std::string_view spared);
  static Json& GetOrCreateEntry(Json& store, std::string_view accountId);
  static bool HasFacts(const Json& entry);
  // Whether every record of the document's ledgers is also among the entry's.
  static bool LedgersCameFrom(const Json& document, const Json& entry);
  static void CopyFacts(const Json& document, Json& entry);
  static std::optional<Json> ReadActiveRoot(std::string_view origin);
  // The owner stamped in the active save; empty when there is none or it cannot be read.
  static std::string StampedOwner();
  static std::optional<Json> TryReadArchivedSave(const Json* entry);
  static bool HasRealData(const Json& document);
  // False (logged) when the archive could not be written and synced.
  static bool ArchiveSave(const std::string& accountId, const Json& document, std::string_view spared);
  static void ClearActiveSave();
  static bool WriteActive(const Json& document);
  static bool MergeProcessed(Json& active, const Json& entry);
  // Adds the entry's records that `active` lacks; with `byRank`, also replaces those of a lower receipt rank.
  static bool MergeRecords(Json& active, const char* activeKey, const Json& entry, const char* entryKey, bool byRank);
  static bool PrepareUnchecked(const std::string& accountId);
  static bool MergeForSignedInAccount(bool stampOwner, const char* failure);
  static bool MergeIntoActive(const std::string& signedIn, bool stampOwner);
  static const std::string& AccountOfActiveSave(const std::string& owner, const std::string& signedIn);

  // The account of the last PrepareForAccount: the one the active save was made to belong to.
  static inline std::string preparedAccount;
};

}  // namespace Brambly::Sdk
