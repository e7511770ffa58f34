/*
 * Keeps one archive entry per account in the preference store, so that an account switch neither
 * loses a save nor forgets handled orders. An entry holds the account id, a time, optionally the
 * full save, and ledgers of processed transactions, purchase intents and redeem receipts.
 * PrepareForAccount files away another account's active save and brings in the new account's own;
 * the merge methods later fold archived ledgers into the active save. Each change loads the whole
 * store, edits it and writes it back, so two changes must not overlap. preparedAccount links these
 * steps until ResetSessionState.
 */
#include "online/host/VeltoSdkAccountArchive.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/PreferenceStore.h"
#include "engine/platform/Sha256.h"
#include "online/binding/FormatException.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"

namespace Brambly::Sdk {

namespace {

using Json = VeltoSdkAccountArchive::Json;
using Save = VeltoSdkSaveData;
using Archive = VeltoSdkAccountArchive;
using Wallet = VeltoSdkWallet;

// Null, a value of another type and an empty array all count as nothing to keep.
bool NonEmptyArray(const Json* value) { return value && value->is_array() && !value->empty(); }
bool NonEmptyObject(const Json* value) { return value && value->is_object() && !value->empty(); }

std::string Owner(const Json& document) { return Save::GetString(document, Wallet::KeyAccountId, ""); }

// The entry of `accountId`, or null when the store has none (or holds something else under its key).
const Json* FindEntry(const Json& store, std::string_view accountId) {
  const Json* entry = Save::Find(store, Archive::HashAccount(accountId));
  return entry && entry->is_object() ? entry : nullptr;
}

// Makes `document[key]` an object and returns it; true in `replaced` when something else had to give way.
Json& EnsureObject(Json& document, const char* key, bool& replaced) {
  // operator[] adds a null member when the key is absent, so creating a ledger is not reported as
  // a replacement. A string or an array found there is, and its content is dropped.
  Json& member = document[key];
  replaced = !member.is_object() && !member.is_null();
  if (!member.is_object()) member = Json::object();
  return member;
}

// Runs `step`; an error is logged as `failure` + its message and gives false.
template <typename F>
bool Contained(const char* failure, F&& step) {
  try {
    return std::forward<F>(step)();
  } catch (const std::exception& error) {
    VeltoSdkLog::Error(std::string(failure) + error.what());
  } catch (...) {
    VeltoSdkLog::Error(std::string(failure) + "unknown error");
  }
  return false;
}

}  // namespace

std::string VeltoSdkAccountArchive::HashAccount(std::string_view accountId) {
  // Entries are keyed by this hash, which cannot be turned back into the id. Each entry therefore
  // also stores the id under KeyAccount, where IntentOwner reads it.
  return engine::Sha256::Hex(accountId);
}

int VeltoSdkAccountArchive::ReceiptRank(const Json& record) {
  // Ranks decide which of two receipts for one transaction is kept. An applied receipt is not
  // replaced by a rejected or unfinished one, and a record without a state ranks lowest, at 1.
  const std::string state = Save::GetString(record, "s", "");
  if (state == "applied") return 3;
  if (state == "rejected") return 2;
  return 1;
}

Json VeltoSdkAccountArchive::LoadArchiveStore() {
  const std::string text = engine::PreferenceStore::Instance().GetString(ArchivePrefsKey);
  if (text.empty()) return Json::object();
  if (std::optional<Json> store = Save::ParseObject(text)) return std::move(*store);
  // Corrupt text reads as no entries, so callers need no path of their own for it. The stored text
  // stays until the next SaveArchiveStore replaces it.
  VeltoSdkLog::Error("archive store is corrupt; starting with empty archive");
  return Json::object();
}

bool VeltoSdkAccountArchive::SaveArchiveStore(Json& store, std::string_view spared) {
  if (!store.is_object()) return false;
  // May erase entries from the caller's store, so references to entries taken earlier must not be
  // used after this call.
  PruneArchiveStore(store, spared);
  engine::PreferenceStore& prefs = engine::PreferenceStore::Instance();
  // Archived ledgers that a power cut takes back would let a redelivered order be granted twice.
  return prefs.SetString(ArchivePrefsKey, Save::Serialize(store)) && prefs.Flush();
}

void VeltoSdkAccountArchive::PruneArchiveStore(Json& store, std::string_view spared) {
  const auto count = static_cast<int>(store.size());
  if (count <= MaxArchivedAccounts) return;
  // With nobody to spare the key stays empty, which no hash equals.
  const std::string sparedKey = spared.empty() ? std::string() : HashAccount(spared);
  // Keys are copied out first, because erasing from the store while iterating over it would
  // invalidate the iteration.
  std::vector<std::pair<std::int64_t, std::string>> byTime;
  for (const auto& member : store.items()) {
    if (member.key() == sparedKey) continue;
    // An entry that is not an object, or has no time, sorts as 0 and so goes before entries with a
    // real timestamp.
    const std::int64_t time = member.value().is_object() ? Save::GetLong(member.value(), KeyTime, 0) : 0;
    byTime.emplace_back(time, member.key());
  }
  // Stable, so entries of equal time go in the order they were stored.
  std::stable_sort(byTime.begin(), byTime.end(),
                   [](const auto& left, const auto& right) { return left.first < right.first; });
  // Only the excess goes: with a limit of 5, a store of 7 would lose its 2 oldest entries that are
  // not spared. The second bound covers having fewer candidates than excess.
  for (int i = 0; i < count - MaxArchivedAccounts && i < static_cast<int>(byTime.size()); ++i) {
    store.erase(byTime[static_cast<std::size_t>(i)].second);
    VeltoSdkLog::Warn("archive pruned oldest account entry");
  }
}

Json& VeltoSdkAccountArchive::GetOrCreateEntry(Json& store, std::string_view accountId) {
  // Adds the entry when it is absent. A lookup that must leave the store as it is goes through
  // FindEntry.
  Json& entry = store[HashAccount(accountId)];
  if (!entry.is_object()) entry = Json::object();
  return entry;
}

bool VeltoSdkAccountArchive::HasFacts(const Json& entry) {
  // Only the ledgers count as facts; an entry with just a save, an account id or a time has none.
  return NonEmptyArray(Save::Find(entry, KeyTx)) || NonEmptyObject(Save::Find(entry, KeyIntents)) ||
         NonEmptyObject(Save::Find(entry, KeyReceipts));
}

// True when each processed key, intent and receipt of the document is also in the entry. Intents
// and receipts are compared by key only, not by content. A document with t1 and t2 passes against
// an archive of t1, t2 and t3, while one with t1 and t4 fails; a document without ledgers passes.
bool VeltoSdkAccountArchive::LedgersCameFrom(const Json& document, const Json& entry) {
  const Json& archivedKeys = Save::GetArray(entry, KeyTx);
  for (const Json& key : Save::GetArray(document, Wallet::KeyProcessedTx)) {
    if (std::find(archivedKeys.begin(), archivedKeys.end(), key) == archivedKeys.end()) return false;
  }
  for (const auto& [documentKey, entryKey] : {std::pair{Wallet::KeyPurchaseIntents, KeyIntents},
                                              std::pair{Wallet::KeyRedeemReceipts, KeyReceipts}}) {
    const Json* records = Save::Find(document, documentKey);
    if (!records || !records->is_object()) continue;
    const Json* archived = Save::Find(entry, entryKey);
    for (const auto& record : records->items()) {
      if (!archived || !archived->is_object() || !archived->contains(record.key())) return false;
    }
  }
  return true;
}

bool VeltoSdkAccountArchive::HoldsOwnProgress(const std::string& dataJson) {
  if (!Wallet::HasPersistableData(dataJson)) return false;
  Json document = Save::ParseObject(dataJson).value_or(Json::object());
  std::string owner = Owner(document);
  if (owner.empty()) owner = VeltoSdkBridge::GetUserId();
  // Without an account there is no entry to compare with, so the data counts as its own progress.
  if (owner.empty()) return true;
  const Json store = LoadArchiveStore();
  const Json* entry = FindEntry(store, owner);
  if (!entry || !LedgersCameFrom(document, *entry)) return true;
  // Ledgers the archive already holds may have been merged in from there, so they prove no
  // progress of this save. They are taken out and the rest is tested again.
  for (const char* ledger : {Wallet::KeyProcessedTx, Wallet::KeyPurchaseIntents, Wallet::KeyRedeemReceipts}) {
    document.erase(ledger);
  }
  return Wallet::HasPersistableData(Save::Serialize(document));
}

// Replaces whole ledgers rather than merging records. An empty or absent ledger in the document
// leaves the archived one alone, so a fresh save cannot wipe an account's history.
void VeltoSdkAccountArchive::CopyFacts(const Json& document, Json& entry) {
  if (const Json* processed = Save::Find(document, Wallet::KeyProcessedTx); NonEmptyArray(processed)) {
    entry[KeyTx] = *processed;
  }
  if (const Json* intents = Save::Find(document, Wallet::KeyPurchaseIntents); NonEmptyObject(intents)) {
    entry[KeyIntents] = *intents;
  }
  if (const Json* receipts = Save::Find(document, Wallet::KeyRedeemReceipts); NonEmptyObject(receipts)) {
    entry[KeyReceipts] = *receipts;
  }
}

// An empty result means there is no active save. Text that does not give an object throws instead,
// so a caller stops rather than taking a damaged save for an absent one and writing over it. The
// callers run this inside Contained.
std::optional<Json> VeltoSdkAccountArchive::ReadActiveRoot(std::string_view origin) {
  const std::string text = Save::ReadRawJson();
  if (text.empty()) return std::nullopt;
  std::optional<Json> root = Save::ParseObject(Wallet::MigrateSnapshot(text));
  if (!root) throw VeltoSDK::FormatException(std::string(origin) + ": active save is not an object");
  return root;
}

// Unlike ReadActiveRoot, this logs a bad save and reports none, so preparing an account can go on
// with the entry's ledgers. The entry itself is not changed.
std::optional<Json> VeltoSdkAccountArchive::TryReadArchivedSave(const Json* entry) {
  const Json* save = entry ? Save::Find(*entry, KeySave) : nullptr;
  if (!save || !save->is_string() || save->get_ref<const std::string&>().empty()) return std::nullopt;
  try {
    std::optional<Json> root = Save::ParseObject(Wallet::MigrateSnapshot(save->get<std::string>()));
    if (!root) throw VeltoSDK::FormatException("archived save is not an object");
    return root;
  } catch (const std::exception& error) {
    VeltoSdkLog::Error(std::string("archived save is invalid: ") + error.what());
  }
  return std::nullopt;
}

bool VeltoSdkAccountArchive::HasRealData(const Json& document) {
  try {
    return Wallet::HasPersistableData(Save::Serialize(document));
  } catch (...) {
    return true;  // unreadable progress is still kept rather than dropped
  }
}

bool VeltoSdkAccountArchive::ArchiveSave(const std::string& accountId, const Json& document,
                                         std::string_view spared) {
  if (accountId.empty() || !document.is_object()) return false;
  return Contained("archive save failed: ", [&] {
    Json store = LoadArchiveStore();
    Json& entry = GetOrCreateEntry(store, accountId);
    entry[KeyAccount] = accountId;
    entry[KeyTime] = Wallet::NowMs();
    CopyFacts(document, entry);
    // The ledgers are copied in any case, but the save text only when it holds real data, so an
    // empty document does not overwrite an earlier archived save.
    if (HasRealData(document)) entry[KeySave] = Save::Serialize(document);
    return SaveArchiveStore(store, spared);
  });
}

void VeltoSdkAccountArchive::ClearActiveSave() { Wallet::ClearAccountData(); }

bool VeltoSdkAccountArchive::WriteActive(const Json& document) {
  return document.is_object() && Save::WriteRoot(document, true);
}

// Forms the union with the active keys first, then archived keys not seen yet: t1, t2 merged with
// t2, t3 gives t1, t2, t3. Empty keys and values that are not strings are left out.
bool VeltoSdkAccountArchive::MergeProcessed(Json& active, const Json& entry) {
  const Json& current = Save::GetArray(active, Wallet::KeyProcessedTx);
  std::vector<std::string> merged;
  std::set<std::string> seen;
  for (const Json* list : {&current, &Save::GetArray(entry, KeyTx)}) {
    for (const Json& key : *list) {
      if (!key.is_string() || key.get_ref<const std::string&>().empty()) continue;
      if (seen.insert(key.get<std::string>()).second) merged.push_back(key.get<std::string>());
    }
  }
  // Signed, so a list below the limit gives a negative number instead of wrapping to a huge one.
  const auto excess = static_cast<std::ptrdiff_t>(merged.size()) - Wallet::MaxProcessedTransactions;
  if (excess > 0) merged.erase(merged.begin(), merged.begin() + excess);
  if (merged.size() == current.size()) return false;
  active[Wallet::KeyProcessedTx] = merged;
  return true;
}

// Adds archived records that the active save lacks. With byRank, a record already present also
// gives way to an archived one of higher rank: active rejected (2) against archived applied (3) is
// replaced, while the reverse, or a tie, keeps the active record.
bool VeltoSdkAccountArchive::MergeRecords(Json& active, const char* activeKey, const Json& entry,
                                          const char* entryKey, bool byRank) {
  const Json* archived = Save::Find(entry, entryKey);
  // Tested before EnsureObject, which would otherwise add an empty ledger to the active save
  // without reporting a change.
  if (!NonEmptyObject(archived)) return false;
  bool changed = false;
  // Replacing a member of the wrong type already alters the document, so that result is the
  // starting value of changed.
  Json& records = EnsureObject(active, activeKey, changed);
  for (const auto& record : archived->items()) {
    const auto present = records.find(record.key());
    if (present != records.end() && (!byRank || ReceiptRank(*present) >= ReceiptRank(record.value()))) continue;
    records[record.key()] = record.value();
    changed = true;
  }
  return changed;
}

bool VeltoSdkAccountArchive::MergeFacts(Json& active, const Json& entry) {
  if (!active.is_object() || !entry.is_object()) return false;
  // The results are held separately so that all three merges run; chaining the calls with || would
  // stop at the first one that changed something.
  const bool processed = MergeProcessed(active, entry);
  const bool intents = MergeRecords(active, Wallet::KeyPurchaseIntents, entry, KeyIntents, false);
  const bool receipts = MergeRecords(active, Wallet::KeyRedeemReceipts, entry, KeyReceipts, true);
  return processed || intents || receipts;
}

bool VeltoSdkAccountArchive::ArchiveFacts(const std::string& accountId, bool withSave) {
  return Contained("archive facts failed: ", [&] {
    const std::optional<Json> document = ReadActiveRoot("archive facts");
    if (!document) return false;
    // The save and its ledgers are its owner's: a sign-out of an account whose Ready the host never saw (a
    // switch overtaken by the logout) must not file the previous account's save under the new one.
    const std::string owner = Owner(*document);
    const std::string account = owner.empty() ? accountId : owner;
    if (account != accountId && !accountId.empty()) {
      VeltoSdkLog::Warn("archive facts filed under the save's owner: " + VeltoSdkLog::Hash8(owner) +
                        " signed out=" + VeltoSdkLog::Hash8(accountId));
    }
    if (account.empty()) {
      VeltoSdkLog::Warn("archive facts skipped: account is empty");
      return false;
    }
    Json store = LoadArchiveStore();
    Json& entry = GetOrCreateEntry(store, account);
    entry[KeyAccount] = account;
    entry[KeyTime] = Wallet::NowMs();
    CopyFacts(*document, entry);
    // Without withSave, a save archived earlier stays in the entry.
    if (withSave && HasRealData(*document)) entry[KeySave] = Save::Serialize(*document);
    // GetOrCreateEntry may have just added this entry. One with neither ledgers nor a save is
    // removed again, so it takes no place under the account limit; the entry reference is invalid
    // from then on.
    if (!HasFacts(entry) && !entry.contains(KeySave)) store.erase(HashAccount(account));
    return SaveArchiveStore(store);
  });
}

bool VeltoSdkAccountArchive::FileReceipt(const std::string& transactionKey, const Json& record) {
  // The account is read from the record itself, so a receipt reaches its owner's entry whoever is
  // signed in.
  const std::string account = record.is_object() ? Save::GetString(record, "a", "") : "";
  if (transactionKey.empty() || account.empty()) {
    VeltoSdkLog::Warn("archive receipt skipped: transaction or account is empty");
    return false;
  }
  return Contained("archive receipt failed: ", [&] {
    Json store = LoadArchiveStore();
    Json& entry = GetOrCreateEntry(store, account);
    entry[KeyAccount] = account;
    entry[KeyTime] = Wallet::NowMs();
    bool replaced = false;
    Json& receipts = EnsureObject(entry, KeyReceipts, replaced);
    const auto present = receipts.find(transactionKey);
    // A tie keeps what is filed, so filing the same receipt again refreshes only the entry's time.
    if (present == receipts.end() || ReceiptRank(*present) < ReceiptRank(record)) receipts[transactionKey] = record;
    return SaveArchiveStore(store);
  });
}

std::string VeltoSdkAccountArchive::IntentOwner(const std::string& clientPurchaseId) {
  if (clientPurchaseId.empty()) return {};
  // A purchase id does not tell its account, so the entries are searched one by one. The temporary
  // store lives until the loop ends, and the account is returned as a copy.
  for (const Json& entry : LoadArchiveStore()) {
    const Json* intents = entry.is_object() ? Save::Find(entry, KeyIntents) : nullptr;
    if (intents && intents->is_object() && intents->contains(clientPurchaseId)) {
      return Save::GetString(entry, KeyAccount, "");
    }
  }
  return {};
}

bool VeltoSdkAccountArchive::PrepareForAccount(const std::string& accountId) {
  if (accountId.empty()) {
    VeltoSdkLog::Warn("prepare account skipped: account is empty");
    return false;
  }
  // Set before the work starts, so it names this account even when the preparation fails.
  // AccountOfActiveSave and ActiveSaveAccount read it later.
  preparedAccount = accountId;
  return Contained("prepare account failed: ", [&] { return PrepareUnchecked(accountId); });
}

// The order matters: file away another account's active save, pick this account's document, merge
// the ledgers, check the owner, write the active save, and only then delete the archived copy. A
// failure on the way leaves that copy in the archive.
bool VeltoSdkAccountArchive::PrepareUnchecked(const std::string& accountId) {
  std::optional<Json> document = ReadActiveRoot("prepare account");
  if (document) {
    const std::string owner = Owner(*document);
    if (!owner.empty() && owner != accountId) {
      VeltoSdkLog::Warn("active save belongs to another account; archiving: owner=" + VeltoSdkLog::Hash8(owner) +
                        " current=" + VeltoSdkLog::Hash8(accountId));
      // Cleared only once its archive entry is on the disk: a failed write keeps it the active save, whole.
      // The entry of the account signing in is spared: it is about to be read, and may be the oldest.
      if (!ArchiveSave(owner, *document, accountId)) {
        VeltoSdkLog::Error("previous account's save could not be archived; it stays the active save");
        return false;
      }
      ClearActiveSave();
      // The copy in memory has to go too, or the other account's progress would be carried into
      // the steps below.
      document.reset();
    }
  }

  // Loaded only now, because ArchiveSave may have added an entry and pruned others.
  Json store = LoadArchiveStore();
  const Json* entry = FindEntry(store, accountId);
  // Read once: an archived save that fails validation is neither taken nor deleted.
  std::optional<Json> archived = TryReadArchivedSave(entry);
  // Noted separately, as archived itself may be moved from below.
  const bool archivedUsable = archived.has_value();
  bool changed = false;
  // Active progress wins: the archived save is taken only when there is no active save or it holds
  // no real data.
  if (archived && (!document || !HasRealData(*document))) {
    document = std::move(archived);
    changed = true;
  }
  if (!document) {
    // With neither a save nor ledgers there is nothing to bring back, which is a normal outcome
    // for an account and no failure.
    if (!entry || !HasFacts(*entry)) return true;
    // Ledgers exist but no save does, so a minimal document is made to carry them; otherwise
    // orders already handled would be unknown to the active save.
    document = Json{{"FirstLogin", 1}, {Wallet::KeyAccountId, accountId}};
    changed = true;
  }
  if (entry && MergeFacts(*document, *entry)) changed = true;

  const std::string owner = Owner(*document);
  if (owner.empty()) {
    (*document)[Wallet::KeyAccountId] = accountId;
    changed = true;
  } else if (owner != accountId) {
    // Only an archived save can arrive here with another owner, since an active save of another
    // account was filed away above.
    VeltoSdkLog::Error("archived save owner mismatch: " + VeltoSdkLog::Hash8(owner) +
                       " current=" + VeltoSdkLog::Hash8(accountId));
    ClearActiveSave();
    return false;
  }
  (*document)[Wallet::KeySchemaVersion] = Wallet::SchemaVersion;
  // Returning here keeps the archived copy, which may be the only whole one after a failed write.
  if (changed && !WriteActive(*document)) return false;
  if (!entry) return true;
  if (archivedUsable) {
    // The archived save has now been taken, or the active save had real data and was preferred.
    // Removing it keeps an outdated copy from being restored later; the ledgers stay in the entry.
    store[HashAccount(accountId)].erase(KeySave);
    // The result is not passed on: the active save is already in place, and a copy left behind is
    // handled again by the next preparation.
    SaveArchiveStore(store);
  }
  return true;
}

bool VeltoSdkAccountArchive::OnGameDataInitialized() {
  // Passing true also stamps a save without an owner, which MergeArchivedLedgers leaves unstamped.
  return MergeForSignedInAccount(true, "game data account merge failed: ");
}

void VeltoSdkAccountArchive::ResetSessionState() { preparedAccount.clear(); }

// While a switch is on its way the SDK already names the next account, whose preparation is still to come, and
// the active save is the one prepared for the last: a save of either is that account's, and one with no owner
// yet is the prepared account's. The next preparation archives it.
const std::string& VeltoSdkAccountArchive::AccountOfActiveSave(const std::string& owner, const std::string& signedIn) {
  // With A prepared and B signed in, a save without an owner or owned by A gives A, and one owned
  // by B gives B. One owned by C also gives B, which MergeIntoActive then refuses as a mismatch.
  // The result refers to preparedAccount or to signedIn, so that argument must outlive it.
  if (owner.empty()) return preparedAccount.empty() ? signedIn : preparedAccount;
  return owner == preparedAccount ? preparedAccount : signedIn;
}

// Empty stands for no save, a save without an owner, or one that could not be read; the last case
// is logged by Contained.
std::string VeltoSdkAccountArchive::StampedOwner() {
  std::string owner;
  Contained("active save owner check failed: ", [&] {
    const std::optional<Json> document = ReadActiveRoot("owner check");
    if (document) owner = Owner(*document);
    return true;
  });
  return owner;
}

bool VeltoSdkAccountArchive::ActiveSaveOwnedByAnother(const std::string& accountId) {
  const std::string owner = StampedOwner();
  // A save without a readable owner is not counted as someone else's.
  return !owner.empty() && owner != accountId;
}

// Falls back from the stamped owner to the prepared account and then to the signed-in user. A
// stamped owner is returned as it stands, even when it is neither of those.
std::string VeltoSdkAccountArchive::ActiveSaveAccount() {
  std::string owner = StampedOwner();
  if (owner.empty()) owner = preparedAccount;
  return owner.empty() ? VeltoSdkBridge::GetUserId() : owner;
}

bool VeltoSdkAccountArchive::MergeArchivedLedgers() {
  return MergeForSignedInAccount(false, "archived ledger merge failed: ");
}

bool VeltoSdkAccountArchive::MergeForSignedInAccount(bool stampOwner, const char* failure) {
  // Outside the device runtime the merge is skipped and reported as done; without a signed-in
  // account it is reported as not done.
  if (!VeltoSdkBridge::IsDeviceRuntime()) return true;
  const std::string account = VeltoSdkBridge::GetUserId();
  if (account.empty()) return false;
  return Contained(failure, [&] { return MergeIntoActive(account, stampOwner); });
}

bool VeltoSdkAccountArchive::MergeIntoActive(const std::string& signedIn, bool stampOwner) {
  std::optional<Json> document = ReadActiveRoot("game data initialized");
  if (!document) return false;
  const std::string owner = Owner(*document);
  const std::string& accountId = AccountOfActiveSave(owner, signedIn);
  if (!owner.empty() && owner != accountId) {
    VeltoSdkLog::Error("game data owner mismatch: owner=" + VeltoSdkLog::Hash8(owner) +
                       " current=" + VeltoSdkLog::Hash8(accountId));
    return false;
  }
  bool changed = false;
  if (owner.empty() && stampOwner) {
    (*document)[Wallet::KeyAccountId] = accountId;
    changed = true;
  }
  // The archive is only read here and keeps its ledgers, so the merge can be repeated: a second
  // run finds nothing new and skips the write.
  const Json store = LoadArchiveStore();
  if (const Json* entry = FindEntry(store, accountId); entry && MergeFacts(*document, *entry)) changed = true;
  if (!changed) return true;
  (*document)[Wallet::KeySchemaVersion] = Wallet::SchemaVersion;
  return WriteActive(*document);
}

}  // namespace Brambly::Sdk
