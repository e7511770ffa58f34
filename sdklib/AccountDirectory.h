#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdklib/SdkDatabase.h"
#include "sdklib/SignInDecider.h"

namespace velto_local {

// Accounts known to the local "server" and the device's session: who is signed in now, who was signed in last
// (kept across restarts, so the next bootstrap signs the same account in again) and when each account last
// signed in (what a signed-out device offers to sign in again).
class AccountDirectory {
 public:
  struct SignIn {
    std::string accountId;
    bool isNewUser = false;  // the account was created by this sign-in
  };

  using Account = SignInDecider::Account;

  explicit AccountDirectory(SdkDatabase& db);

  // The last signed-in account, or a new guest account when there is none.
  SignIn SignInLastOrGuest();
  SignIn SignInGuest();
  // Signs `accountId` in, creating it when unknown. Throws SdkError for an id that is not 1 to 64 characters
  // of letters, digits, '_', '-' and '.'.
  SignIn SignInAs(std::string_view accountId);
  // Ends the session; the next bootstrap asks who signs in (ChoiceOffer).
  void SignOut();

  // The accounts to ask about before the next sign-in, newest sign-in first and at most `limit`: none when the
  // device remembers its last account (it signs in again) or knows no account yet (a new guest starts).
  std::vector<Account> ChoiceOffer(std::size_t limit);
  // Every known account, newest sign-in first, at most `limit`.
  std::vector<Account> Known(std::size_t limit);

  std::optional<std::string> Current() const;
  std::string DisplayName() const;  // "" when nobody is signed in

  static bool IsValidAccountId(std::string_view accountId);

 private:
  SignIn Activate(const std::string& accountId, const std::string& displayName, bool guest);
  std::optional<SdkDatabase::Row> LastAccountRow();

  SdkDatabase& db;
  mutable std::mutex mutex;
  std::optional<std::string> current;
  std::string displayName;
};

}  // namespace velto_local
