#include "sdklib/AccountDirectory.h"

#include "engine/platform/Clock.h"
#include "engine/platform/Guid.h"
#include "sdklib/SdkError.h"

namespace velto_local {

namespace {

constexpr const char* LastAccountKey = "lastAccount";
constexpr std::size_t MaxAccountIdLength = 64;

}  // namespace

AccountDirectory::SignIn AccountDirectory::SignInLastOrGuest() {
  const std::string last = db.Meta(LastAccountKey);
  if (!last.empty()) {
    if (const auto row = db.QueryOne("SELECT display_name, guest FROM accounts WHERE id = ?1", {last})) {
      return Activate(last, row->Text(0), row->Int(1) != 0);
    }
  }
  const std::string id = "vt" + engine::Guid::NewHex32().substr(0, 16);
  return Activate(id, "Guest " + id.substr(2, 4), true);
}

AccountDirectory::SignIn AccountDirectory::SignInAs(std::string_view accountId) {
  if (!IsValidAccountId(accountId)) throw SdkError("invalid account id");
  const std::string id(accountId);
  const auto row = db.QueryOne("SELECT display_name, guest FROM accounts WHERE id = ?1", {id});
  return row ? Activate(id, row->Text(0), row->Int(1) != 0) : Activate(id, id, false);
}

AccountDirectory::SignIn AccountDirectory::Activate(const std::string& accountId, const std::string& name,
                                                    bool guest) {
  const bool created = db.Transaction([&] {
    db.Exec("INSERT OR IGNORE INTO accounts(id, display_name, guest, created_at) VALUES(?1, ?2, ?3, ?4)",
            {accountId, name, std::int64_t{guest ? 1 : 0}, engine::Clock::UtcNowMs()});
    const bool inserted = db.Changes() > 0;
    db.SetMeta(LastAccountKey, accountId);
    return inserted;
  });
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
