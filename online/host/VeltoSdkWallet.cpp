/*
 * Keeps the coin balance and the purchase and redeem ledgers in one JSON save document, and
 * exchanges that document with the cloud as a snapshot. Changes follow one path: read the
 * document, alter the copy in memory, write it back whole, and only then refresh the game and
 * raise events. Operations that may create records validate the document first and refuse a
 * damaged one, while lookups and updates of existing records read it without validation. The
 * snapshot methods apply the same validation to text going out or coming in, and building and
 * applying also check whose account it is.
 */
#include "online/host/VeltoSdkWallet.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory_resource>
#include <unordered_set>
#include <utility>

#include "engine/platform/Clock.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/binding/FormatException.h"
#include "online/binding/InvalidOperationException.h"
#include "online/host/UnsupportedVersionException.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkRecoveryNotice.h"
#include "online/host/VeltoSdkRewards.h"
#include "online/host/VeltoSdkSaveData.h"

namespace Brambly::Sdk {

namespace {

using Json = VeltoSdkWallet::Json;
using Save = VeltoSdkSaveData;
using VeltoSDK::FormatException;
using VeltoSDK::InvalidOperationException;

constexpr const char* PlayerToken = "PlayerToken";
// The largest 32-bit signed value, since the game holds the balance as an int.
constexpr std::int64_t MaxBalance = 2147483647;

[[noreturn]] void Fail(std::string_view origin, std::string_view problem) {
  std::string message(origin);
  message += problem;
  throw FormatException(message);
}

// The stored document for the operations that do not validate; nullopt when it does not parse.
std::optional<Json> ReadDocument() { return Save::ReadRoot(); }

// The same for the operations that only look: the loaded document itself (no copy), or the stored one parsed
// into `parsed`; null when there is none.
const Json* LookAtDocument(std::optional<Json>& parsed) {
  // The result points either at the loaded document or into `parsed`, so the caller must keep
  // `parsed` alive while using it.
  if (const Json* loaded = Save::LoadedRoot()) return loaded;
  parsed = Save::ReadRoot();
  return parsed ? &*parsed : nullptr;
}

bool Write(Json&& root) { return Save::WriteRoot(std::move(root), true); }

// The member as an object, created (or replaced when it is not one) on demand.
Json& ObjectMember(Json& root, const char* key) {
  // Indexing a missing key inserts a null member, which the next line turns into an object.
  Json& member = root[key];
  if (!member.is_object()) member = Json::object();
  return member;
}

// The record under `key` in a ledger of `root` (a Json or a const Json).
template <typename Document>
Document* Record(Document& root, const char* ledger, const std::string& key) {
  // A missing ledger, a missing key and a record of the wrong type all give null, so callers need
  // one test. A const document yields a const record.
  const auto map = root.find(ledger);
  if (map == root.end() || !map->is_object()) return nullptr;
  const auto record = map->find(key);
  return record == map->end() || !record->is_object() ? nullptr : &*record;
}

// Whether the processed ledger holds the (non-empty) key: one pass, as repeats and other entries do not matter.
bool HoldsProcessed(const Json& root, const std::string& key) {
  for (const Json& entry : Save::GetArray(root, VeltoSdkWallet::KeyProcessedTx)) {
    if (entry.is_string() && entry.get_ref<const std::string&>() == key) return true;
  }
  return false;
}

// Leaves in `list` what the ledger keeps: non-empty texts, the first occurrence of each, in order. A list that
// is already so (what the wallet writes) is left untouched.
void KeepFirstKeys(Json& list) {
  std::vector<bool> keep(list.size());
  // A full ledger's set fits in the buffer, so the set costs no allocation per key.
  std::array<std::byte, 32 * 1024> buffer;
  std::pmr::monotonic_buffer_resource arena(buffer.data(), buffer.size());
  std::pmr::unordered_set<std::string_view> seen(&arena);
  seen.reserve(list.size());
  bool dropped = false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    // The order of the tests matters: text is read only from strings, and only non-empty ones
    // enter the set. For ["a", "", "b", "a"] the marks are true, false, true, false, leaving ["a",
    // "b"]. The set holds views into the list's own strings, so no entry is moved until this pass
    // is done.
    keep[i] = entry.is_string() && !entry.get_ref<const std::string&>().empty() &&
              seen.insert(entry.get_ref<const std::string&>()).second;
    dropped = dropped || !keep[i];
  }
  if (!dropped) return;
  Json kept = Json::array();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (keep[i]) kept.push_back(std::move(list[i]));
  }
  list = std::move(kept);
}

// Appends the key to the processed ledger, keeping the newest MaxProcessedTransactions.
void AppendProcessed(Json& root, const std::string& key) {
  Json& list = root[VeltoSdkWallet::KeyProcessedTx];
  if (!list.is_array()) list = Json::array();
  KeepFirstKeys(list);
  list.push_back(key);
  // Signed, so that a short list gives a negative excess instead of a huge one. A list already at
  // the limit is one over after the append and loses its first, oldest key.
  const auto excess = static_cast<std::ptrdiff_t>(list.size()) - VeltoSdkWallet::MaxProcessedTransactions;
  if (excess > 0) list.erase(list.begin(), list.begin() + excess);
}

bool Refuse(std::string& error, const char* code) {
  error = code;
  return false;
}

const char* Flag(bool value) { return value ? "True" : "False"; }

// Null, empty text, or (after trimming) exactly "{}" or "null": a snapshot that holds nothing.
bool IsBlankSnapshot(std::string_view text) {
  // Trims by hand and compares exactly: " {}\n" is blank, while "{ }" with a space inside is not
  // matched.
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string_view::npos) return true;
  text = text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
  return text == "{}" || text == "null";
}

// Owner of the document against the signed-in account; throws when both are known and differ.
std::string CheckOwner(const Json& root, const char* refusal) {
  const std::string owner = Save::GetString(root, VeltoSdkWallet::KeyAccountId, "");
  const std::string current = VeltoSdkBridge::GetUserId();
  // An owner missing on either side is no conflict. The returned id may be empty, so a caller that
  // needs a signed-in account must test it.
  if (!owner.empty() && !current.empty() && owner != current) throw InvalidOperationException(refusal);
  return current;
}

// The validated document to change (an empty object when there is none yet), or nullopt when it is invalid;
// the reason is logged after `refusal`.
std::optional<Json> ValidatedForWrite(std::string_view origin, const char* refusal) {
  // No save and a bad save must stay apart: the first starts from an empty object, the second
  // stops the write, which would otherwise replace data that might still be recovered.
  try {
    return VeltoSdkWallet::ReadValidatedRoot(origin).value_or(Json::object());
  } catch (const std::exception& invalid) {
    VeltoSdkLog::Error(std::string(refusal) + invalid.what());
    return std::nullopt;
  }
}

// Shared by CanSaveRedeemReceipt and SaveRedeemReceipt so that both judge the document by the same
// rules.
std::optional<Json> ValidatedForReceipt() {
  return ValidatedForWrite("save redeem receipt", "redeem receipt rejected: local save invalid: ");
}

// Events are raised after the save has been written, so a handler's exception is logged here and
// does not make the completed change look failed to the caller.
template <typename... Args>
void RaiseContained(const char* failure, const engine::Event<Args...>& event, Args... args) {
  try {
    event.Invoke(args...);
  } catch (const std::exception& error) {
    VeltoSdkLog::Error(std::string(failure) + error.what());
  }
}

}  // namespace

std::int64_t VeltoSdkWallet::NowMs() { return engine::Clock::UtcNowMs(); }

// Returns normally for an acceptable document and throws on the first problem. Absent members are
// acceptable, so an empty object passes.
void VeltoSdkWallet::ValidateSnapshotRoot(const Json& root, std::string_view origin) {
  if (!root.is_object()) Fail(origin, ": snapshot is not a JSON object");
  std::int64_t value = 0;
  if (Save::Find(root, KeySchemaVersion)) {
    if (!Save::TryGetStrictLong(root, KeySchemaVersion, value)) Fail(origin, ": schemaVersion is not an integer");
    if (value < 0) Fail(origin, ": schemaVersion is negative");
    if (value > SchemaVersion) {
      // A newer schema has its own exception type, so a caller can tell a save this code is too
      // old for from a malformed one.
      throw UnsupportedVersionException(std::string(origin) + ": schema version " + std::to_string(value) +
                                        " is newer than " + std::to_string(SchemaVersion));
    }
  }
  if (const Json* owner = Save::Find(root, KeyAccountId); owner && !owner->is_string()) {
    Fail(origin, ": SdkAccountId is not a string");
  }
  for (const char* key : NonNegativeIntegerKeys) {
    if (!Save::Find(root, key)) continue;
    if (!Save::TryGetStrictLong(root, key, value) || value < 0) {
      Fail(origin, std::string(": field ") + key + " is not a non-negative integer");
    }
  }
  // The balance needs an upper limit as well: 2147483648 is an integer and not negative, yet does
  // not fit the game's int.
  if (Save::TryGetStrictLong(root, PlayerToken, value) && value > MaxBalance) {
    Fail(origin, ": PlayerToken exceeds int range");
  }
  if (const Json* processed = Save::Find(root, KeyProcessedTx)) {
    if (!processed->is_array()) Fail(origin, ": SdkProcessedTx is not an array");
    // Repeated keys are not refused; AppendProcessed drops them at the next grant.
    for (const Json& entry : *processed) {
      if (!entry.is_string() || entry.get_ref<const std::string&>().empty()) {
        Fail(origin, ": SdkProcessedTx contains a non-string entry");
      }
    }
  }
  // Only the container is checked for the two record ledgers. A malformed record inside does not
  // invalidate the save, and the readers skip it.
  if (const Json* intents = Save::Find(root, KeyPurchaseIntents); intents && !intents->is_object()) {
    Fail(origin, ": SdkPurchaseIntents is not an object");
  }
  if (const Json* receipts = Save::Find(root, KeyRedeemReceipts); receipts && !receipts->is_object()) {
    Fail(origin, ": SdkRedeemReceipts is not an object");
  }
}

// Empty means that there is no save yet; text that cannot be parsed throws, so the two are never
// confused.
std::optional<Json> VeltoSdkWallet::ReadValidatedRoot(std::string_view origin) {
  bool unreadable = false;
  std::optional<Json> root = Save::ReadRoot(&unreadable);
  if (unreadable) Fail(origin, ": local save is not valid JSON");
  if (root) ValidateSnapshotRoot(*root, origin);
  return root;
}

// Grants an order's items once per transaction key. True means that the order is settled, either
// now or earlier, and alreadyProcessed tells which. On false, `error` holds the reason and
// grantedAmount is 0. All changes are made to a private copy, so a refusal halfway through the
// items leaves the stored balance alone.
bool VeltoSdkWallet::ApplyRewards(const std::string& transactionKey, const std::string& accountId,
                                  const VeltoRewardList& items, std::string& error, bool& alreadyProcessed,
                                  std::int64_t& grantedAmount) {
  error.clear();
  alreadyProcessed = false;
  grantedAmount = 0;
  if (transactionKey.empty()) return Refuse(error, "missing_transaction_key");
  if (accountId.empty()) return Refuse(error, "missing_account");
  if (items.empty()) return Refuse(error, "empty_reward");

  std::optional<Json> document = ValidatedForWrite("apply rewards", "reward apply rejected: local save invalid: ");
  if (!document) return Refuse(error, "corrupt_save");
  Json& root = *document;

  // A repeated delivery counts as success without a grant, so the caller can finish the order.
  if (HoldsProcessed(root, transactionKey)) {
    alreadyProcessed = true;
    return true;
  }

  const std::int64_t oldBalance = Save::GetLong(root, PlayerToken, 0);
  std::int64_t balance = oldBalance;
  for (const VeltoRewardItem& item : items) {
    const VeltoRewardEntry* entry = VeltoSdkRewards::Find(item.ItemId);
    if (!entry || entry->DeliverySlot != "wallet") {
      VeltoSdkLog::Warn("reward item skipped: itemId=" + std::to_string(item.ItemId) + " reason=unmapped");
      // An item that does not go to the wallet is passed over without failing the order. If every
      // item is skipped, the key is still recorded and the granted amount is 0.
      continue;
    }
    if (item.Count < 1 || item.Count > VeltoSdkRewards::MaxCount) return Refuse(error, "reward_out_of_range");
    // Tested before adding, in 64 bits: 2147483640 plus 10 would be 2147483650, above the limit,
    // so the whole grant is refused.
    if (balance + item.Count > MaxBalance) return Refuse(error, "reward_overflow");
    balance += item.Count;
  }

  std::int64_t savedAt = 0;
  Save::TryGetStrictLong(root, KeyWalletSavedAt, savedAt);
  // The save time must rise with each grant even if the device clock was set back. With 1000
  // stored, a clock at 900 gives 1001 and a clock at 5000 gives 5000. At the largest 64-bit value
  // it stays put, as adding one would overflow.
  const std::int64_t next = savedAt == std::numeric_limits<std::int64_t>::max() ? savedAt : savedAt + 1;
  root[PlayerToken] = balance;
  root[KeySchemaVersion] = SchemaVersion;
  root[KeyWalletSavedAt] = std::max(NowMs(), next);
  // The key goes into the same write as the new balance, so no save is written with the coins but
  // without the mark that stops a second grant.
  AppendProcessed(root, transactionKey);

  // A write that is not on disk is a failure too: the caller must not finish an order on it.
  if (!Write(std::move(root))) return Refuse(error, "save_write_failed");

  grantedAmount = balance - oldBalance;
  RefreshGameState(true);
  RaiseWalletChanged();
  if (grantedAmount > 0) {
    // Transaction and account appear in the log only as short hashes.
    VeltoSdkLog::Info("reward granted: tx=" + VeltoSdkLog::Hash8(transactionKey) +
                      " account=" + VeltoSdkLog::Hash8(accountId) + " amount=" + std::to_string(grantedAmount));
    RaiseContained("currency granted handler failed: ", CurrencyGranted, grantedAmount);
  }
  return true;
}

// False also covers an empty key and a save that cannot be read, so it does not prove that the
// order is new.
bool VeltoSdkWallet::IsTransactionProcessed(const std::string& transactionKey) {
  if (transactionKey.empty()) return false;
  std::optional<Json> parsed;
  const Json* root = LookAtDocument(parsed);
  return root && HoldsProcessed(*root, transactionKey);
}

// Stores or replaces the intent under its purchase id. The time is stamped here and the caller's
// CreatedAt is ignored; an empty state becomes "pending".
bool VeltoSdkWallet::SavePurchaseIntent(const PurchaseIntent& intent) {
  if (intent.ClientPurchaseId.empty() || intent.ProductId.empty() || intent.AccountId.empty()) return false;
  std::optional<Json> root =
      ValidatedForWrite("save purchase intent", "purchase intent rejected: local save invalid: ");
  if (!root) return false;
  Json& intents = ObjectMember(*root, KeyPurchaseIntents);
  Json record = Json::object();
  record["p"] = intent.ProductId;
  record["a"] = intent.AccountId;
  record["s"] = intent.State.empty() ? "pending" : intent.State;
  record["t"] = NowMs();
  record["r"] = VeltoSdkRewards::ToJson(intent.Rewards);
  record["k"] = intent.TransactionKey;
  intents[intent.ClientPurchaseId] = std::move(record);
  // Runs after the insert so that the new record counts towards the limit. Intents in other
  // states, such as "pending", are kept even above it.
  TrimTerminalOldest(intents, MaxPurchaseIntents, {"canceled", "failed", "verified"});
  (*root)[KeySchemaVersion] = SchemaVersion;
  return Write(std::move(*root));
}

// `intent` is left untouched on false. Members missing from a found record get defaults, with the
// state read as "pending".
bool VeltoSdkWallet::TryLoadPurchaseIntent(const std::string& clientPurchaseId, PurchaseIntent& intent) {
  if (clientPurchaseId.empty()) return false;
  std::optional<Json> parsed;
  const Json* root = LookAtDocument(parsed);
  const Json* record = root ? Record(*root, KeyPurchaseIntents, clientPurchaseId) : nullptr;
  if (!record) return false;
  intent.ClientPurchaseId = clientPurchaseId;
  intent.ProductId = Save::GetString(*record, "p", "");
  intent.AccountId = Save::GetString(*record, "a", "");
  intent.State = Save::GetString(*record, "s", "pending");
  intent.TransactionKey = Save::GetString(*record, "k", "");
  intent.CreatedAt = Save::GetLong(*record, "t", 0);
  intent.Rewards = VeltoSdkRewards::FromJson(Save::GetString(*record, "r", "{}"));
  return true;
}

// Changes an existing intent and never creates one. Its time stays that of the save, so trimming
// still goes by when the intent was stored.
bool VeltoSdkWallet::UpdatePurchaseIntent(const std::string& clientPurchaseId, const std::string& state,
                                          const std::string& transactionKey) {
  if (clientPurchaseId.empty()) return false;
  std::optional<Json> root = ReadDocument();
  Json* record = root ? Record(*root, KeyPurchaseIntents, clientPurchaseId) : nullptr;
  if (!record) return false;
  (*record)["s"] = state;
  // An empty key means no news: the stored one is kept.
  if (!transactionKey.empty()) (*record)["k"] = transactionKey;
  (*root)[KeySchemaVersion] = SchemaVersion;
  return Write(std::move(*root));
}

Json VeltoSdkWallet::NewRedeemReceiptRecord(const std::string& rewardJson, const std::string& accountId) {
  Json record = Json::object();
  // The rewards are stored as the text that was received, and ListPendingRedeemReceipts returns
  // that same text.
  record["r"] = rewardJson;
  record["a"] = accountId;
  record["s"] = "pending";
  record["t"] = NowMs();
  return record;
}

// Writes nothing: it tells beforehand whether the local save would accept a receipt. The later
// write can still fail, so SaveRedeemReceipt's result counts.
bool VeltoSdkWallet::CanSaveRedeemReceipt() { return ValidatedForReceipt().has_value(); }

bool VeltoSdkWallet::SaveRedeemReceipt(const std::string& transactionKey, const std::string& rewardJson,
                                       const std::string& accountId) {
  if (transactionKey.empty() || accountId.empty()) return false;
  std::optional<Json> root = ValidatedForReceipt();
  if (!root) return false;
  Json& receipts = ObjectMember(*root, KeyRedeemReceipts);
  // A receipt already under this key is replaced and starts again as "pending".
  receipts[transactionKey] = NewRedeemReceiptRecord(rewardJson, accountId);
  TrimTerminalOldest(receipts, MaxRedeemReceipts, {"applied", "rejected"});
  (*root)[KeySchemaVersion] = SchemaVersion;
  return Write(std::move(*root));
}

// The state is stored as given. Only "applied" and "rejected" make a receipt eligible for
// trimming, and only "pending" keeps it in the pending list.
bool VeltoSdkWallet::MarkRedeemReceipt(const std::string& transactionKey, const std::string& state) {
  if (transactionKey.empty() || state.empty()) return false;
  std::optional<Json> root = ReadDocument();
  Json* record = root ? Record(*root, KeyRedeemReceipts, transactionKey) : nullptr;
  if (!record) return false;
  (*record)["s"] = state;
  return Write(std::move(*root));
}

bool VeltoSdkWallet::RemoveRedeemReceipt(const std::string& transactionKey) {
  if (transactionKey.empty()) return false;
  std::optional<Json> root = ReadDocument();
  // The record is looked up first because indexing a missing ledger in the erase step would create
  // it, and because a removal that changes nothing should not write the save.
  if (!root || !Record(*root, KeyRedeemReceipts, transactionKey)) return false;
  (*root)[KeyRedeemReceipts].erase(transactionKey);
  return Write(std::move(*root));
}

std::vector<VeltoSdkWallet::RedeemReceipt> VeltoSdkWallet::ListPendingRedeemReceipts() {
  std::vector<RedeemReceipt> pending;
  std::optional<Json> parsed;
  const Json* root = LookAtDocument(parsed);
  const Json* receipts = root ? Save::GetObject(*root, KeyRedeemReceipts) : nullptr;
  if (!receipts) return pending;
  for (const auto& member : receipts->items()) {
    const Json& record = member.value();
    if (!record.is_object()) continue;
    const Json* state = Save::Find(record, "s");
    // A record without a state counts as pending, so an incomplete receipt is still offered for
    // processing. A state that is not text excludes the record.
    if (state && !(state->is_string() && state->get_ref<const std::string&>() == "pending")) continue;
    pending.push_back({member.key(), Save::GetString(record, "r", ""), Save::GetString(record, "a", ""), "pending",
                       Save::GetLong(record, "t", 0)});
  }
  return pending;
}

// Removes the oldest finished records until the map fits the limit, and gives up rather than drop
// an unfinished one. With a limit of 3, five records and one of them finished, the excess is 2 but
// only one goes; four remain and a warning is logged.
void VeltoSdkWallet::TrimTerminalOldest(Json& map, int maxCount,
                                        std::initializer_list<std::string_view> terminalStates) {
  if (!map.is_object() || static_cast<int>(map.size()) <= maxCount) return;
  std::vector<std::pair<std::int64_t, std::string>> terminal;
  for (const auto& member : map.items()) {
    const Json& record = member.value();
    if (!record.is_object()) continue;
    const Json* state = Save::Find(record, "s");
    if (!state || !state->is_string()) continue;
    const std::string& text = state->get_ref<const std::string&>();
    if (std::find(terminalStates.begin(), terminalStates.end(), text) == terminalStates.end()) continue;
    // Keys are copied because erasing while walking the map would upset the iteration. A record
    // without a time counts as 0 and so goes first.
    terminal.emplace_back(Save::GetLong(record, "t", 0), member.key());
  }
  std::stable_sort(terminal.begin(), terminal.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t excess = map.size() - static_cast<std::size_t>(maxCount);
  for (std::size_t i = 0; i < excess && i < terminal.size(); ++i) map.erase(terminal[i].second);
  if (static_cast<int>(map.size()) > maxCount) {
    VeltoSdkLog::Warn("retention limit exceeded but non-terminal records were kept: count=" +
                      std::to_string(map.size()) + " limit=" + std::to_string(maxCount));
  }
}

bool VeltoSdkWallet::HasRecordedWalletActivity() {
  std::optional<Json> root;
  try {
    root = ReadValidatedRoot("wallet activity");
  } catch (const std::exception&) {
    return true;  // a damaged document may hide a balance: never seed over it
  }
  if (!root) return false;
  // Presence is enough, as a balance of 0 is also a recorded one and must not be seeded again.
  if (Save::Find(*root, PlayerToken)) return true;
  return Save::GetLong(*root, KeyWalletSavedAt, 0) > 0;
}

// Clears the stored data, then the game's memory of it, even if the first step failed. The manager
// is reset before its cached pointer is dropped. The result speaks for the stored data only.
bool VeltoSdkWallet::ClearAccountData() {
  const bool cleared = Save::ClearAllAccountData();
  if (Save::IsGameManagerReady()) Save::Manager()->ResetForAccountSwitch();
  Save::ClearCachedManager();
  VeltoSdkLog::Info(std::string("host account data cleared: ") + Flag(cleared));
  return cleared;
}

void VeltoSdkWallet::RefreshGameState(bool animate) {
  if (!Save::IsGameManagerReady() || !NewGamesManagers::HasInstance()) return;
  // Must be read before the game takes over the saved data below, as the old balance is needed as
  // the counter's starting point.
  const int shown = NewGamesDatas::GameToken;
  NewGamesManagers& game = NewGamesManagers::Instance();
  game.GetNewGamesDatas();
  if (animate) game.SetCurToken(shown);  // the counter runs from the old balance to the new one
}

void VeltoSdkWallet::RaiseWalletChanged() { RaiseContained("wallet change handler failed: ", WalletChanged); }

// Returns the stored text unchanged unless it names no owner while somebody is signed in; then the
// account is stamped into the returned copy, not into the local save. Invalid data or another
// account's save throws instead of being uploaded.
std::string VeltoSdkWallet::BuildSnapshot() {
  const std::string text = Save::ReadRawJson();
  if (text.empty()) return "{}";
  std::optional<Json> root = Save::ParseObject(text);
  if (!root) throw FormatException("build snapshot: local save is not valid JSON");
  ValidateSnapshotRoot(*root, "build snapshot");
  const std::string current = CheckOwner(*root, "build snapshot: save belongs to another account");
  if (Save::GetString(*root, KeyAccountId, "").empty() && !current.empty()) {
    (*root)[KeyAccountId] = current;
    return Save::Serialize(*root);
  }
  return text;
}

// Replaces the whole local save with the payload. Every check comes before the write, so a payload
// that is refused leaves the local save as it was.
void VeltoSdkWallet::ApplySnapshot(const std::string& dataJson) {
  std::optional<Json> root = Save::ParseObject(dataJson);
  if (!root) throw FormatException("snapshot apply: payload is not a JSON object");
  ValidateSnapshotRoot(*root, "snapshot apply");
  // A restore still running when its account signed out would otherwise land in the next account's start.
  if (CheckOwner(*root, "snapshot apply: payload belongs to another account").empty()) {
    throw InvalidOperationException("snapshot apply: nobody is signed in");
  }
  (*root)[KeySchemaVersion] = SchemaVersion;
  // Serialized before the write, which takes the document away; the log below still needs the
  // text.
  const std::string text = Save::Serialize(*root);
  if (!Write(std::move(*root))) throw InvalidOperationException("snapshot apply: save data write failed");
  // Not animated, as a restored balance is not a gain to count up to.
  RefreshGameState(false);
  RaiseWalletChanged();
  VeltoSdkLog::Info("snapshot applied: bytes=" + std::to_string(VeltoSdkLog::Utf8Length(text)) +
                    " hash8=" + VeltoSdkLog::Hash8(text));
  VeltoSdkRecoveryNotice::SnapshotApplied();
}

// Brings a snapshot to the current schema by stamping the version; no other member is altered. A
// newer version is refused by the validation.
std::string VeltoSdkWallet::MigrateSnapshot(const std::string& dataJson) {
  std::optional<Json> root = Save::ParseObject(dataJson);
  if (!root) {
    // Asked only once parsing has failed to give an object, so blank text becomes a minimal
    // document while other unusable text throws.
    if (IsBlankSnapshot(dataJson)) return "{\"schemaVersion\":1}";
    throw FormatException("snapshot is not a JSON object");
  }
  ValidateSnapshotRoot(*root, "migrate snapshot");
  const Json* version = Save::Find(*root, KeySchemaVersion);
  // A document already at the current version goes back as the same text, with its formatting
  // intact.
  if (version && version->is_number_integer() && version->get<std::int64_t>() == SchemaVersion) return dataJson;
  (*root)[KeySchemaVersion] = SchemaVersion;
  return Save::Serialize(*root);
}

// Decides whether a snapshot holds progress worth keeping, by comparing it with what a new player
// has. Blank text holds none, but damaged text throws, so it is not mistaken for an empty save.
bool VeltoSdkWallet::HasPersistableData(const std::string& dataJson) {
  std::optional<Json> root = Save::ParseObject(dataJson);
  if (!root) {
    if (IsBlankSnapshot(dataJson)) return false;
    throw FormatException("hasPersistableData: payload is not a JSON object");
  }
  ValidateSnapshotRoot(*root, "hasPersistableData");
  const Json& doc = *root;
  const auto number = [&doc](const char* key) { return Save::GetLong(doc, key, 0); };
  // Presence alone counts here, whatever the member contains, whereas holdsAny also wants at least
  // one entry.
  const auto has = [&doc](const char* key) { return Save::Find(doc, key) != nullptr; };
  const auto holdsAny = [&doc](const char* key) {
    const Json* member = Save::Find(doc, key);
    return member && (member->is_array() || member->is_object()) && !member->empty();
  };
  // The thresholds are a new player's values: level 1 or a GiveToken of 1 is no progress, 2 is. A
  // balance counts only when below the starting amount, which shows spending; grants show through
  // the processed ledger and the wallet's save time instead.
  return number("PlayerScore") > 0 || number("GameMaxNumber") > BaselineMaxNumber || number("PlayerLevel") > 1 ||
         number("PlayerExp") > 0 || number("GiveToken") > 1 || has("ShopData") || has("SignInData") ||
         has("TasksData") || has("PlayerSkins") || (has(PlayerToken) && number(PlayerToken) < BaselineStartToken) ||
         holdsAny(KeyProcessedTx) || holdsAny(KeyRedeemReceipts) || holdsAny(KeyPurchaseIntents) ||
         number(KeyWalletSavedAt) > 0;
}

}  // namespace Brambly::Sdk
