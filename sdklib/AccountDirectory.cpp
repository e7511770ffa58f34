/*
 * Keeps the known accounts in the database and the current session in memory. Each sign-in path
 * ends in Activate, which writes the account, its sign-in time and the remembered id in one
 * transaction, and then sets the session fields under the mutex. Signing out leaves the account
 * rows in place, so they can be offered for the next sign-in.
 */
#include "sdklib/AccountDirectory.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Guid.h"
#include "sdklib/SdkError.h"

namespace velto_local {

namespace {

constexpr const char* LastAccountKey = "lastAccount";
constexpr std::size_t MaxAccountIdLength = 64;
constexpr std::size_t MaxLabelLength = 24;  // characters; longer names end in "..."

// A name of 30 keeps its first 21 and gains the three dots, 24 in all; a name of exactly 24 is
// left alone.
std::string ShortLabel(const std::string& name) {
  return name.size() <= MaxLabelLength ? name : name.substr(0, MaxLabelLength - 3) + "...";
}

}  // namespace

AccountDirectory::AccountDirectory(SdkDatabase& db) : db(db) {
  // Kept beside the accounts rather than in them, so databases from before it need no migration.
  db.Exec("CREATE TABLE IF NOT EXISTS account_sign_ins(account TEXT PRIMARY KEY, signed_in_at INTEGER NOT NULL)");
}

// id, display_name, guest of the remembered last account, when it is still known.
std::optional<SdkDatabase::Row> AccountDirectory::LastAccountRow() {
  const std::string last = db.Meta(LastAccountKey);
  if (last.empty()) return std::nullopt;
  // A remembered id without a row in accounts also gives nullopt, so the callers treat the device
  // as having no last account.
  return db.QueryOne("SELECT id, display_name, guest FROM accounts WHERE id = ?1", {last});
}

AccountDirectory::SignIn AccountDirectory::SignInLastOrGuest() {
  if (const auto row = LastAccountRow()) return Activate(row->Text(0), row->Text(1), row->Int(2) != 0);
  return SignInGuest();
}

AccountDirectory::SignIn AccountDirectory::SignInGuest() {
  // The first four hex digits after "vt" become the visible name: an id starting "vt3fa9" shows as
  // "Guest 3fa9".
  const std::string id = "vt" + engine::Guid::NewHex32().substr(0, 16);
  return Activate(id, "Guest " + id.substr(2, 4), true);
}

AccountDirectory::SignIn AccountDirectory::SignInAs(std::string_view accountId) {
  // Checked before the database is touched, so a refused id leaves no row and the session as it
  // was.
  if (!IsValidAccountId(accountId)) throw SdkError("invalid account id");
  const std::string id(accountId);
  const auto row = db.QueryOne("SELECT display_name, guest FROM accounts WHERE id = ?1", {id});
  // An unknown id becomes a non-guest account that uses the id as its display name.
  return row ? Activate(id, row->Text(0), row->Int(1) != 0) : Activate(id, id, false);
}

AccountDirectory::SignIn AccountDirectory::Activate(const std::string& accountId, const std::string& name,
                                                    bool guest) {
  const bool created = db.Transaction([&] {
    db.Exec("INSERT OR IGNORE INTO accounts(id, display_name, guest, created_at) VALUES(?1, ?2, ?3, ?4)",
            {accountId, name, std::int64_t{guest ? 1 : 0}, engine::Clock::UtcNowMs()});
    // Read before the next statement, which would overwrite the count: 1 for a new row, 0 when OR
    // IGNORE met an existing id and kept its stored name and creation time.
    const bool inserted = db.Changes() > 0;
    // Replacing gives the row a new, higher rowid, which Known relies on to order sign-ins with
    // equal times; an in-place update would keep the old one.
    db.Exec("INSERT OR REPLACE INTO account_sign_ins(account, signed_in_at) VALUES(?1, ?2)",
            {accountId, engine::Clock::UtcNowMs()});
    db.SetMeta(LastAccountKey, accountId);
    return inserted;
  });
  // Reached only once the transaction has returned, so a failed write leaves the previous session
  // in place.
  std::lock_guard lock(mutex);
  current = accountId;
  displayName = name;
  return SignIn{accountId, created};
}

void AccountDirectory::SignOut() {
  db.SetMeta(LastAccountKey, "");
  std::lock_guard lock(mutex);
  current.reset();
  displayName.clear();
}

std::vector<AccountDirectory::Account> AccountDirectory::ChoiceOffer(std::size_t limit) {
  if (LastAccountRow()) return {};
  return Known(limit);
}

// Accounts from before sign-in times were kept count as signed in when they were created; equal times (a pinned
// clock) go by the order of the sign-ins.
std::vector<AccountDirectory::Account> AccountDirectory::Known(std::size_t limit) {
  // An account without a sign-in row has a null s.rowid, which SQLite sorts last in descending
  // order, so at equal times it follows those that have one.
  const auto rows = db.Query(
      "SELECT a.id, a.display_name, COALESCE(s.signed_in_at, a.created_at) AS at FROM accounts a "
      "LEFT JOIN account_sign_ins s ON s.account = a.id ORDER BY at DESC, s.rowid DESC LIMIT ?1",
      {static_cast<std::int64_t>(limit)});
  std::vector<Account> accounts;
  for (const auto& row : rows) accounts.push_back(Account{row.Text(0), ShortLabel(row.Text(1)), row.Int(2)});
  return accounts;
}

std::optional<std::string> AccountDirectory::Current() const {
  std::lock_guard lock(mutex);
  return current;
}

std::string AccountDirectory::DisplayName() const {
  std::lock_guard lock(mutex);
  return displayName;
}

bool AccountDirectory::IsValidAccountId(std::string_view accountId) {
  if (accountId.empty() || accountId.size() > MaxAccountIdLength) return false;
  for (const char c : accountId) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-' || c == '.';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace velto_local
