// Random sequences of sign-ins, play, purchases, switches in the middle of a purchase and sign-outs, through
// the whole game in device mode over the local SDK library. After every step the active save belongs to the
// signed-in account, each account's save holds exactly the grants made to it, and no transaction is granted
// twice.
#include "online/host/VeltoSdkAccountArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>

#include "engine/ui/UiConsoleCommands.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/host/VeltoSdkLog.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "sdklib/SdkWorker.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

constexpr const char* Product = "kestrix_numble_diamonds_300";
constexpr const char* Accounts[] = {"player-a", "player-b"};
constexpr int MaxLogouts = 2;  // with A, B and the first guest, so no archive entry is pruned

struct Grant {
  std::string account;  // Hash8 of the account credited
  std::int64_t amount = 0;
};

class AccountArchivePropertyTest : public testing::DeviceGameFixture,
                                   public ::testing::WithParamInterface<unsigned> {
 protected:
  // Lets the library finish what it was asked and the host handle what it answered.
  void Settle() {
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(velto_local::SdkWorker::Library().WaitIdle(std::chrono::seconds(5)));
      RunFrames(2);
    }
    ASSERT_TRUE(PumpUntil(GameRunning));
  }
  static void RunFrames(int count) { PumpUntil([&count] { return --count <= 0; }); }

  // Grants written to the log so far, by transaction digest; fails on a transaction granted twice.
  std::map<std::string, Grant> Grants() {
    static const std::regex line(R"(reward granted: tx=([0-9a-f]{8}) account=([0-9a-f]{8}|none) amount=(\d+))");
    std::map<std::string, Grant> grants;
    for (const auto& [level, text] : log.Lines()) {
      std::smatch match;
      if (!std::regex_search(text, match, line)) continue;
      const bool fresh = grants.emplace(match[1], Grant{match[2], std::stoll(match[3])}).second;
      EXPECT_TRUE(fresh) << "transaction " << match[1] << " granted twice";
    }
    return grants;
  }

  // The invariants, checked with the game at rest.
  void Check(const std::string& step) {
    SCOPED_TRACE(step);
    const std::string account = Account();
    ASSERT_FALSE(account.empty());
    const Json document = Document();
    ASSERT_TRUE(document.is_object()) << "the signed-in account has a save";
    EXPECT_EQ(document.value("SdkAccountId", ""), account) << "the active save belongs to the signed-in account";

    const std::string hash = VeltoSdkLog::Hash8(account);
    std::set<std::string> ledger;
    for (const Json& key : document.value("SdkProcessedTx", Json::array())) {
      EXPECT_TRUE(ledger.insert(VeltoSdkLog::Hash8(key.get<std::string>())).second) << "a key recorded twice";
    }
    std::int64_t granted = 0;
    for (const auto& [tx, grant] : Grants()) {
      EXPECT_EQ(ledger.count(tx) == 1, grant.account == hash)
          << "transaction " << tx << (grant.account == hash ? " missing from its account's ledger"
                                                            : " in the ledger of an account it was not granted to");
      if (grant.account == hash) granted += grant.amount;
    }
    if (const auto known = knownBalance.find(account); known != knownBalance.end()) {
      EXPECT_EQ(Balance(), known->second.first + granted - known->second.second) << "grants since last seen";
    }
    knownBalance[account] = {Balance(), granted};
  }

  bool SwitchTo(const std::string& account) {
    const std::string previous = Account();
    if (previous == account) return true;
    if (!SignIn(account)) return false;
    // A save without progress is not archived; its balance starts again when the account returns.
    const Json entry = ArchiveStore().value(VeltoSdkAccountArchive::HashAccount(previous), Json());
    if (!entry.contains(VeltoSdkAccountArchive::KeySave)) knownBalance.erase(previous);
    return true;
  }

  static void TryPlay() {
    NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::GameCourse, 1);
    if (NewGamesAutomations::State()["state"] == "Start") {
      engine::UiConsoleCommands::Click("NewvsUIsGamesStarts:Anchors_Down/Button_Start");
      PumpUntil(NewGamesAutomations::IsIdle);
    }
    NewGamesAutomations::Drop(2, 2);
    PumpUntil(NewGamesAutomations::IsIdle);
  }

  static bool StartPurchase() {
    std::optional<VeltoSdkStoreEntry> entry;
    VeltoSdkStoreConfig::TryGetEntry(Product, entry);
    return entry && VeltoSdkPurchaseService::BeginPurchase(&*entry);
  }

  // account -> (balance when last seen, diamonds granted to it by then)
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> knownBalance;
};

TEST_P(AccountArchivePropertyTest, RandomAccountSwitchesNeverMixSavesLoseLedgersOrGrantTwice) {
  ASSERT_TRUE(StartGame());
  std::mt19937 random(GetParam());
  int logouts = 0;
  std::string trail;
  for (int step = 0; step < 12; ++step) {
    const std::string other = Accounts[random() % 2];
    switch (random() % 6) {
      case 0:
      case 1:
        trail += " signin:" + other;
        ASSERT_TRUE(SwitchTo(other)) << trail;
        break;
      case 2:
        trail += " play";
        TryPlay();
        break;
      case 3:
        trail += " buy";
        if (StartPurchase()) PumpUntil([] { return !VeltoSdkPurchaseService::IsBusy(); });
        break;
      case 4:
        trail += " buy+switch:" + other;
        StartPurchase();
        ASSERT_TRUE(SwitchTo(other)) << trail;
        break;
      default:
        if (logouts == MaxLogouts) continue;
        ++logouts;
        trail += " logout";
        knownBalance.erase(Account());  // the save is deleted; only its ledgers are kept
        VeltoSdkLogoutService::RequestLogout();
        ASSERT_TRUE(PumpUntil([] { return GameRunning() && !VeltoSdkLogoutService::IsBusy(); })) << trail;
        break;
    }
    Settle();
    Check(trail);
  }
  // Each account once more, so verifications it was still owed are delivered to it.
  for (const char* account : Accounts) {
    ASSERT_TRUE(SwitchTo(account)) << trail;
    Settle();
    Check(trail + " | final " + account);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AccountArchivePropertyTest, ::testing::Range(1u, 9u));

}  // namespace
}  // namespace Brambly::Sdk
