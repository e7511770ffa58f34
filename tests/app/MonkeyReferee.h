#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/app/ConsoleSession.h"
#include "tests/app/SdkLedger.h"

namespace numble::testing {

// The monkey's model of the game: after every action it is shown what the app shows and stores, and says
// which invariant the app broke, if any. Diamonds are accounted per account from what the monkey did (its
// spends) and what the local SDK committed (its ledger), never from the game's own books.
class MonkeyReferee {
 public:
  using Json = ConsoleSession::Json;
  struct Observation {
    Json state;               // the console's `state`
    bool idle = false;        // no timer and no tween pending
    Json save;                // the stored save document ({} when there is none)
    std::string errors;       // error lines logged since the previous observation
    std::vector<SdkLedger::Grant> ledger;
    std::map<std::string, std::uintmax_t> keptAside;  // files a recovery kept aside, by path, with their sizes
  };

  // The app as it is before the first action: its current account's grants so far count as given.
  explicit MonkeyReferee(const Observation& first);
  // The first invariant that `after` (seen once `action` ran) breaks.
  std::optional<std::string> Check(const std::string& action, const Observation& after);
  // Every grant the signed-in account is owed has reached it (once the SDK has settled).
  std::optional<std::string> CheckAllGranted(const Observation& settled) const;
  // Accounts other than the signed-in one that the ledger owes grants not seen in their balance.
  std::vector<std::string> AccountsOwed(const Observation& seen) const;
  static std::string Owner(const Observation& seen);

 private:
  struct Account {
    int balance = 0;
    int revivesLeft = 2;
    std::set<std::string> granted;
    Json progress;  // [level, experience, best score]: never falls
    // The action during which another account took over: it may have spent on this one, unseen until it
    // comes back. Cleared once a balance of this account is explained.
    std::string unseenAction;
  };
  struct Round {  // what a stored game in play holds
    Json board, hand, score, diamonds;
    bool operator==(const Round&) const = default;
    std::string Text() const;
  };

  Account& AccountOf(const Observation& seen);
  static Json Progress(const Json& save);
  static std::optional<Round> StoredRound(const Json& save);
  static std::optional<std::string> CheckPages(const Json& state, bool idle);
  std::optional<std::string> CheckBalance(const std::string& action, const Observation& after, Account& account,
                                          int& spent);
  std::optional<std::string> CheckRevives(const std::string& action, const Observation& after, Account& account,
                                          int spent);
  std::optional<std::string> CheckRest(const Observation& after);
  static std::optional<std::string> CheckProgress(const Observation& after, Account& account);
  std::optional<std::string> CheckKeptAside(const Observation& after);
  static std::optional<std::string> CheckLog(const Observation& after);

  std::map<std::string, Account> accounts;
  std::optional<Round> resumeExpected;  // the round stored when the app was last restarted
  std::string lastOwner;
  Json lastSave;  // the stored document at the previous observation
  // The game had started for its account at the previous observation. Before that (a boot, a sign-in or the
  // rebuild for one still running) the account's cloud restore may yet land, across a restart too.
  bool gameWasUp = false;
  std::map<std::string, std::uintmax_t> keptAside;
};

}  // namespace numble::testing
