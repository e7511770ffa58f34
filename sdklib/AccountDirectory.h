#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sdklib/SdkDatabase.h"

namespace velto_local {

// Accounts known to the local "server" and the device's session: who is signed in now, and who was signed in
// last (kept across restarts, so the next bootstrap signs the same account in again).
class AccountDirectory {
 public:
  struct SignIn {
    std::string accountId;
    bool isNewUser = false;  // the account was created by this sign-in
  };

  explicit AccountDirectory(SdkDatabase& db) : db(db) {}

  // The last signed-in account, or a new guest account when there is none.
  SignIn SignInLastOrGuest();
  // Signs `accountId` in, creating it when unknown. Throws SdkError for an id that is not 1 to 64 characters
  // of letters, digits, '_', '-' and '.'.
  SignIn SignInAs(std::string_view accountId);
  // Ends the session; the next bootstrap makes a new guest.
  void SignOut();

  std::optional<std::string> Current() const;
  std::string DisplayName() const;  // "" when nobody is signed in

  static bool IsValidAccountId(std::string_view accountId);

 private:
  SignIn Activate(const std::string& accountId, const std::string& displayName, bool guest);

  SdkDatabase& db;
  mutable std::mutex mutex;
  std::optional<std::string> current;
  std::string displayName;
};

}  // namespace velto_local
