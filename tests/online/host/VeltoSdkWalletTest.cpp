/*
 * Checks the wallet's handling of the save document: granting rewards, tracking purchase intents
 * and redeem receipts, and refusing damaged data. Most tests store a JSON document, call the
 * wallet and compare what is stored afterwards, together with log lines and events. The
 * transaction key ties these together, since it is written with the new balance and makes a
 * repeated grant harmless. Times come from an overridable clock starting at StartMs, so timestamps
 * and trimming by age are exact.
 */
#include "online/host/VeltoSdkWallet.h"

#include <gtest/gtest.h>

#include "engine/platform/Clock.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/binding/FormatException.h"
#include "online/host/UnsupportedVersionException.h"
#include "online/host/VeltoSdkLog.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using Wallet = VeltoSdkWallet;
using Json = VeltoSdkWallet::Json;

// Pairs are item id and amount. Item 1 is the one that raises PlayerToken.
const VeltoRewardList Diamonds100 = {{1, 100}};

class WalletTest : public testing::HostDataFixture {
 protected:
  // granted starts at -1 so that a call which leaves the output untouched differs from one that
  // reports 0.
  struct Grant {
    bool ok = false;
    std::string error;
    bool already = false;
    std::int64_t granted = -1;
  };

  static Grant Apply(const std::string& tx, const VeltoRewardList& items, const std::string& account = "acc") {
    Grant g;
    g.ok = Wallet::ApplyRewards(tx, account, items, g.error, g.already, g.granted);
    return g;
  }

  // WalletChanged carries no value, so only its count is kept; CurrencyGranted amounts are
  // collected in order.
  void SetUp() override {
    HostDataFixture::SetUp();
    Wallet::WalletChanged.Subscribe([this] { ++walletChanged; });
    Wallet::CurrencyGranted.Subscribe([this](std::int64_t amount) { granted.push_back(amount); });
  }

  int walletChanged = 0;
  std::vector<std::int64_t> granted;
};

TEST_F(WalletTest, AGrantRaisesTheBalanceAndRecordsTheTransactionInOneWrite) {
  Store(R"({"FirstLogin":0,"PlayerToken":200})");

  const Grant g = Apply("tx-1", Diamonds100);

  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.error, "");
  EXPECT_FALSE(g.already);
  EXPECT_EQ(g.granted, 100);
  // Comparing the raw text also fixes the layout: existing fields keep their place, 200 + 100
  // becomes 300, and the bookkeeping fields are appended. Balance and key share one document, so a
  // stored grant cannot lack its key.
  EXPECT_EQ(Stored(), R"({"FirstLogin":0,"PlayerToken":300,"schemaVersion":1,"SdkWalletSavedAt":)" +
                          std::to_string(StartMs) + R"(,"SdkProcessedTx":["tx-1"]})");
  EXPECT_EQ(walletChanged, 1);
  EXPECT_EQ(granted, std::vector<std::int64_t>{100});
  // The log line carries hashes of the transaction key and account, not the values themselves.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "reward granted: tx=" + VeltoSdkLog::Hash8("tx-1") +
                                               " account=" + VeltoSdkLog::Hash8("acc") + " amount=100"));
  EXPECT_TRUE(Wallet::IsTransactionProcessed("tx-1"));
  EXPECT_FALSE(Wallet::IsTransactionProcessed("tx-2"));
}

TEST_F(WalletTest, AGrantRefreshesTheGameMirrorAndRunsTheCounterFromTheOldBalance) {
  LoadGameStore();
  NewGamesPlayersPrefsManagers::Instance().SaveData("PlayerToken", 200);
  NewGamesManagers& game = NewGamesManagers::Instance();
  game.GetNewGamesDatas();

  ASSERT_TRUE(Apply("tx-1", Diamonds100).ok);

  EXPECT_EQ(NewGamesDatas::GameToken, 300);
  EXPECT_EQ(NewGamesPlayersPrefsManagers::Instance().GetIntData("PlayerToken"), 300);
  // The displayed counter stays at the old 200 while the real balance is already 300, and the
  // update flag lets it run up from there.
  EXPECT_FLOAT_EQ(game.curToken, 200);
  EXPECT_TRUE(game.isUpdateToken);
}

TEST_F(WalletTest, TheSameTransactionGrantsOnceAndWritesNothingTheSecondTime) {
  ASSERT_TRUE(Apply("tx-1", Diamonds100).ok);
  const std::string afterFirst = Stored();
  // Reset so that the count below covers the second call alone.
  walletChanged = 0;

  // A repeat counts as success with already set and 0 granted, so a caller must read granted, not
  // ok, to learn whether currency was added.
  const Grant again = Apply("tx-1", Diamonds100);

  EXPECT_TRUE(again.ok);
  EXPECT_TRUE(again.already);
  EXPECT_EQ(again.granted, 0);
  EXPECT_EQ(Stored(), afterFirst);
  EXPECT_EQ(walletChanged, 0);
  EXPECT_EQ(StoredJson()["PlayerToken"], 100);
}

TEST_F(WalletTest, RefusedGrantsReportTheirCodeAndLeaveTheDocumentUnchanged) {
  struct Case {
    const char* tx;
    const char* account;
    VeltoRewardList items;
    const char* error;
  };
  // 2147483648 is one above the largest 32-bit int, so that single amount is refused. 2147483000
  // and 1000 each fit, but their sum of 2147484000 does not, which gives the separate overflow
  // code.
  const Case cases[] = {
      {"", "acc", Diamonds100, "missing_transaction_key"},
      {"tx", "", Diamonds100, "missing_account"},
      {"tx", "acc", {}, "empty_reward"},
      {"tx", "acc", {{1, 0}}, "reward_out_of_range"},
      {"tx", "acc", {{1, 2147483648}}, "reward_out_of_range"},
      {"tx", "acc", {{1, 2147483000}, {1, 1000}}, "reward_overflow"},
  };
  const std::string document = R"({"PlayerToken":500})";
  Store(document);
  // The document is not restored between cases, so a write by one of them would show in the
  // comparison after the loop.
  for (const Case& c : cases) {
    const Grant g = Apply(c.tx, c.items, c.account);
    EXPECT_FALSE(g.ok) << c.error;
    EXPECT_EQ(g.error, c.error);
    EXPECT_EQ(g.granted, 0);
  }
  EXPECT_EQ(Stored(), document);
  EXPECT_EQ(walletChanged, 0);
}

// The key is recorded although nothing was credited, so the same transaction is not processed
// again. PlayerToken is still written, as 0, and CurrencyGranted stays silent.
TEST_F(WalletTest, AGrantOfOnlyUnmappedItemsRecordsTheKeyWithoutCurrency) {
  const Grant g = Apply("tx-9", {{7, 3}});
  EXPECT_TRUE(g.ok);
  EXPECT_EQ(g.granted, 0);
  EXPECT_TRUE(Wallet::IsTransactionProcessed("tx-9"));
  EXPECT_TRUE(granted.empty());
  EXPECT_EQ(StoredJson()["PlayerToken"], 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "reward item skipped: itemId=7 reason=unmapped"));
}

TEST_F(WalletTest, The501stKeyPushesOutTheOldestAndDuplicatesCollapse) {
  // The list holds 501 entries but 500 distinct keys. Dropping the second tx-3 and adding tx-new
  // makes 501, so only tx-0 has to go. Had the duplicate counted, tx-1 would have been pushed out
  // too.
  Json processed = Json::array();
  for (int i = 0; i < 500; ++i) processed.push_back("tx-" + std::to_string(i));
  processed.push_back("tx-3");  // a duplicate is dropped, the first place kept
  Json root = {{"PlayerToken", 1}, {"SdkProcessedTx", processed}};
  Store(root.dump());

  ASSERT_TRUE(Apply("tx-new", Diamonds100).ok);

  const Json list = StoredJson()["SdkProcessedTx"];
  ASSERT_EQ(list.size(), 500u);
  EXPECT_EQ(list.front(), "tx-1");
  EXPECT_EQ(list.back(), "tx-new");
  // A key that was pushed out is no longer known, so protection against repeats reaches back 500
  // keys.
  EXPECT_FALSE(Wallet::IsTransactionProcessed("tx-0"));
}

// The stamp is the clock time or the last stamp plus one, whichever is larger. With the clock a
// minute back, the second grant gets StartMs + 1; at StartMs + 5000 the clock leads again.
TEST_F(WalletTest, SavedAtIncreasesEvenWhenTheClockGoesBack) {
  ASSERT_TRUE(Apply("tx-1", Diamonds100).ok);
  engine::Clock::SetOverrideMs(StartMs - 60'000);
  ASSERT_TRUE(Apply("tx-2", Diamonds100).ok);
  EXPECT_EQ(StoredJson()["SdkWalletSavedAt"], StartMs + 1);
  engine::Clock::SetOverrideMs(StartMs + 5'000);
  ASSERT_TRUE(Apply("tx-3", Diamonds100).ok);
  EXPECT_EQ(StoredJson()["SdkWalletSavedAt"], StartMs + 5'000);
}

TEST_F(WalletTest, ADamagedDocumentBlocksValidatedWritesButNotTheUnvalidatedOnes) {
  // A fraction, a negative number and a quoted number each break the balance rule. The document is
  // stored anew on each pass because the updates at the end of the loop rewrite it.
  for (const char* token : {"2.5", "-1", "\"200\""}) {
    const std::string document = std::string(R"({"PlayerToken":)") + token +
                                 R"(,"SdkPurchaseIntents":{"cp":{"p":"gems","a":"acc","s":"pending","t":1,"r":"{}","k":""}},)"
                                 R"("SdkRedeemReceipts":{"rx":{"r":"{}","a":"acc","s":"pending","t":1}}})";
    Store(document);
    const Grant g = Apply("tx", Diamonds100);
    EXPECT_EQ(g.error, "corrupt_save") << token;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "reward apply rejected: local save invalid: apply rewards: field "
                                              "PlayerToken is not a non-negative integer"));
    EXPECT_FALSE(Wallet::SavePurchaseIntent({"cp2", "gems", "acc", "", "", 0, {}}));
    EXPECT_FALSE(Wallet::SaveRedeemReceipt("rx2", "{}", "acc"));
    EXPECT_TRUE(Wallet::HasRecordedWalletActivity());
    // This must come before the two updates below, which do change the document.
    EXPECT_EQ(Stored(), document);

    // State changes of existing records skip validation, so a purchase or redemption already under
    // way can still advance while new grants and new records are refused.
    EXPECT_TRUE(Wallet::UpdatePurchaseIntent("cp", "verified", "tx-k"));
    EXPECT_TRUE(Wallet::MarkRedeemReceipt("rx", "applied"));
    EXPECT_EQ(StoredJson()["SdkPurchaseIntents"]["cp"]["s"], "verified");
    EXPECT_EQ(StoredJson()["SdkPurchaseIntents"]["cp"]["k"], "tx-k");
    EXPECT_EQ(StoredJson()["SdkRedeemReceipts"]["rx"]["s"], "applied");
  }
}

struct ValidationCase {
  const char* document;
  const char* message;  // after the origin
};

class ValidationTable : public ::testing::TestWithParam<ValidationCase> {};

// An exception of another type is not caught here and fails the test. FAIL returns from the test
// rather than throwing, so the catch cannot swallow it.
TEST_P(ValidationTable, TheFirstFailingRuleNamesTheProblem) {
  const ValidationCase& c = GetParam();
  const Json root = Json::parse(c.document);
  try {
    Wallet::ValidateSnapshotRoot(root, "origin");
    FAIL() << "accepted " << c.document;
  } catch (const VeltoSDK::FormatException& error) {
    EXPECT_EQ(std::string(error.what()), std::string("origin") + c.message);
  }
}

// Many rows hold a second fault that must not be the one reported, which pins the order of the
// rules: schemaVersion, SdkAccountId, PlayerToken, SdkProcessedTx, SdkPurchaseIntents, then
// SdkRedeemReceipts. PlayerLevel 1.5 is not what its row reports.
INSTANTIATE_TEST_SUITE_P(
    Rules, ValidationTable,
    ::testing::Values(
        ValidationCase{"[]", ": snapshot is not a JSON object"},
        ValidationCase{R"({"schemaVersion":"1","SdkAccountId":5})", ": schemaVersion is not an integer"},
        ValidationCase{R"({"schemaVersion":-1,"SdkAccountId":5})", ": schemaVersion is negative"},
        ValidationCase{R"({"SdkAccountId":null,"PlayerToken":-1})", ": SdkAccountId is not a string"},
        ValidationCase{R"({"PlayerLevel":1.5,"PlayerToken":-1})", ": field PlayerToken is not a non-negative integer"},
        ValidationCase{R"({"PlayerToken":1,"SdkWalletSavedAt":true})",
                       ": field SdkWalletSavedAt is not a non-negative integer"},
        ValidationCase{R"({"PlayerToken":2147483648,"SdkProcessedTx":5})", ": PlayerToken exceeds int range"},
        ValidationCase{R"({"SdkProcessedTx":{},"SdkPurchaseIntents":[]})", ": SdkProcessedTx is not an array"},
        ValidationCase{R"({"SdkProcessedTx":["a",""]})", ": SdkProcessedTx contains a non-string entry"},
        ValidationCase{R"({"SdkProcessedTx":["a",1]})", ": SdkProcessedTx contains a non-string entry"},
        ValidationCase{R"({"SdkPurchaseIntents":[],"SdkRedeemReceipts":[]})", ": SdkPurchaseIntents is not an object"},
        ValidationCase{R"({"SdkRedeemReceipts":"x"})", ": SdkRedeemReceipts is not an object"}));

// A newer schema has its own exception type, so callers can tell it from damaged data.
TEST(WalletValidation, ANewerSchemaIsAnUnsupportedVersionAndValidDocumentsPass) {
  try {
    Wallet::ValidateSnapshotRoot(Json::parse(R"({"schemaVersion":2})"), "migrate snapshot");
    FAIL();
  } catch (const UnsupportedVersionException& error) {
    EXPECT_STREQ(error.what(), "migrate snapshot: schema version 2 is newer than 1");
  }
  EXPECT_NO_THROW(Wallet::ValidateSnapshotRoot(Json::object(), "x"));
  // Whole numbers written as 1.0 or 5.0 count as integers, and 2147483647 is the largest balance
  // accepted. The empty object above passes because no field is required.
  EXPECT_NO_THROW(Wallet::ValidateSnapshotRoot(
      Json::parse(R"({"schemaVersion":1.0,"SdkAccountId":"a","PlayerToken":2147483647,"SdkWalletSavedAt":5.0,)"
                  R"("SdkProcessedTx":["t"],"SdkPurchaseIntents":{},"SdkRedeemReceipts":{}})"),
      "x"));
}

TEST_F(WalletTest, AnUnreadableDocumentIsAFormatErrorForValidatedReads) {
  Store("{not json");
  // The inner catch checks the text and rethrows, since EXPECT_THROW would otherwise see no
  // exception and fail.
  EXPECT_THROW(
      {
        try {
          Wallet::ReadValidatedRoot("apply rewards");
        } catch (const VeltoSDK::FormatException& e) {
          EXPECT_STREQ(e.what(), "apply rewards: local save is not valid JSON");
          throw;
        }
      },
      VeltoSDK::FormatException);
  // The same damage reaches callers differently: a grant returns an error code, while the two
  // lookups answer false and empty without throwing.
  EXPECT_EQ(Apply("tx", Diamonds100).error, "corrupt_save");
  EXPECT_FALSE(Wallet::IsTransactionProcessed("tx"));
  EXPECT_TRUE(Wallet::ListPendingRedeemReceipts().empty());
}

TEST_F(WalletTest, PurchaseIntentsRoundTripAndUpdate) {
  // State and creation time are passed empty and filled in on saving, as "pending" and the current
  // time. The rewards are stored as JSON text inside a string, hence the escaped quotes.
  ASSERT_TRUE(Wallet::SavePurchaseIntent({"cp-1", "gems_100", "acc", "", "", 0, {{1, 100}}}));
  EXPECT_EQ(StoredJson()["SdkPurchaseIntents"]["cp-1"].dump(),
            R"({"p":"gems_100","a":"acc","s":"pending","t":)" + std::to_string(StartMs) + R"(,"r":"{\"1\":100}","k":""})");
  EXPECT_EQ(StoredJson()["schemaVersion"], 1);

  ASSERT_TRUE(Wallet::UpdatePurchaseIntent("cp-1", "verified", "tx-7"));
  Wallet::PurchaseIntent loaded;
  ASSERT_TRUE(Wallet::TryLoadPurchaseIntent("cp-1", loaded));
  EXPECT_EQ(loaded.ProductId, "gems_100");
  EXPECT_EQ(loaded.AccountId, "acc");
  EXPECT_EQ(loaded.State, "verified");
  EXPECT_EQ(loaded.TransactionKey, "tx-7");
  EXPECT_EQ(loaded.CreatedAt, StartMs);
  EXPECT_EQ(loaded.Rewards, Diamonds100);

  EXPECT_FALSE(Wallet::TryLoadPurchaseIntent("cp-missing", loaded));
  // An update does not create a missing record, and the save below is refused for its empty
  // product id.
  EXPECT_FALSE(Wallet::UpdatePurchaseIntent("cp-missing", "failed", ""));
  EXPECT_FALSE(Wallet::SavePurchaseIntent({"cp-2", "", "acc", "", "", 0, {}}));
}

TEST_F(WalletTest, IntentTrimmingDropsTheOldestTerminalRecordsAndKeepsThoseInFlight) {
  // One millisecond between saves gives these records distinct ages. All 24 are pending and fill
  // the limit, so the next save goes over it and nothing may be removed.
  for (int i = 0; i < 24; ++i) {
    engine::Clock::SetOverrideMs(StartMs + i);
    ASSERT_TRUE(Wallet::SavePurchaseIntent({"cp-" + std::to_string(i), "gems", "acc", "", "", 0, {}}));
  }
  ASSERT_TRUE(Wallet::SavePurchaseIntent({"cp-24", "gems", "acc", "", "", 0, {}}));
  EXPECT_EQ(StoredJson()["SdkPurchaseIntents"].size(), 25u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning,
                           "retention limit exceeded but non-terminal records were kept: count=25 limit=24"));

  // Finished records go, oldest first, and no more of them than the excess.
  ASSERT_TRUE(Wallet::UpdatePurchaseIntent("cp-3", "failed", ""));
  ASSERT_TRUE(Wallet::UpdatePurchaseIntent("cp-1", "canceled", ""));
  ASSERT_TRUE(Wallet::UpdatePurchaseIntent("cp-5", "verified", ""));
  // This is the 26th record saved, two above the limit of 24. Removing cp-1 and cp-3 is enough;
  // cp-0 is older than both but stays because it is still pending.
  ASSERT_TRUE(Wallet::SavePurchaseIntent({"cp-25", "gems", "acc", "", "", 0, {}}));

  const Json intents = StoredJson()["SdkPurchaseIntents"];
  EXPECT_EQ(intents.size(), 24u);
  EXPECT_FALSE(intents.contains("cp-1"));
  EXPECT_FALSE(intents.contains("cp-3"));
  EXPECT_TRUE(intents.contains("cp-5"));
  EXPECT_TRUE(intents.contains("cp-0"));
}

TEST_F(WalletTest, ReceiptsWithoutAStateArePendingAndNeverTrimmed) {
  Json receipts = Json::object();
  // Time 0 makes this the oldest receipt, so it would be the first to go if a missing state did
  // not count as pending.
  receipts["no-state"] = {{"r", R"({"1":5})"}, {"a", "acc"}, {"t", 0}};
  for (int i = 0; i < 64; ++i) receipts["done-" + std::to_string(i)] = {{"s", "applied"}, {"t", i + 1}};
  Store(Json{{"SdkRedeemReceipts", receipts}}.dump());

  // The new receipt makes 66 against a limit of 64, so the two oldest applied ones, done-0 and
  // done-1, are dropped.
  ASSERT_TRUE(Wallet::SaveRedeemReceipt("rx-new", R"({"1":9})", "acc"));

  const Json kept = StoredJson()["SdkRedeemReceipts"];
  EXPECT_EQ(kept.size(), 64u);
  EXPECT_TRUE(kept.contains("no-state"));
  EXPECT_FALSE(kept.contains("done-0"));
  EXPECT_FALSE(kept.contains("done-1"));
  EXPECT_TRUE(kept.contains("done-2"));

  const std::vector<Wallet::RedeemReceipt> pending = Wallet::ListPendingRedeemReceipts();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0].TransactionKey, "no-state");
  EXPECT_EQ(pending[0].State, "pending");
  EXPECT_EQ(pending[0].RewardJson, R"({"1":5})");
  EXPECT_EQ(pending[1].TransactionKey, "rx-new");
  EXPECT_EQ(pending[1].ReceivedAt, StartMs);

  // A rejected receipt leaves the pending list just as an applied one would, and marking an
  // unknown key reports false.
  ASSERT_TRUE(Wallet::MarkRedeemReceipt("rx-new", "rejected"));
  EXPECT_EQ(Wallet::ListPendingRedeemReceipts().size(), 1u);
  EXPECT_FALSE(Wallet::MarkRedeemReceipt("rx-missing", "applied"));
}

// A stored balance counts even at 0, while SdkWalletSavedAt counts only above 0 and FirstLogin not
// at all. A root that is not an object counts as activity, so a damaged save is not mistaken for
// an unused wallet.
TEST_F(WalletTest, WalletActivityFollowsTheBalanceAndPastGrants) {
  EXPECT_FALSE(Wallet::HasRecordedWalletActivity());
  Store(R"({"FirstLogin":1})");
  EXPECT_FALSE(Wallet::HasRecordedWalletActivity());
  Store(R"({"SdkWalletSavedAt":0})");
  EXPECT_FALSE(Wallet::HasRecordedWalletActivity());
  Store(R"({"SdkWalletSavedAt":3})");
  EXPECT_TRUE(Wallet::HasRecordedWalletActivity());
  Store(R"({"PlayerToken":0})");
  EXPECT_TRUE(Wallet::HasRecordedWalletActivity());
  Store("[]");
  EXPECT_TRUE(Wallet::HasRecordedWalletActivity());
}

TEST_F(WalletTest, ClearAccountDataDeletesTheSaveAndResetsTheLoadedStore) {
  // Loading the store first gives the game a live copy, which must drop from 100 to 0 along with
  // the deleted save.
  LoadGameStore();
  ASSERT_TRUE(Apply("tx-1", Diamonds100).ok);
  ASSERT_TRUE(Wallet::ClearAccountData());
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(NewGamesPlayersPrefsManagers::Instance().GetIntData("PlayerToken"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "host account data cleared: True"));
}

// The balance is already written when listeners run, so an exception from one must not turn the
// grant into a failure or keep CurrencyGranted from being raised.
TEST_F(WalletTest, AThrowingListenerIsContainedAndLogged) {
  Wallet::WalletChanged.Subscribe([] { throw std::runtime_error("boom"); });
  EXPECT_TRUE(Apply("tx-1", Diamonds100).ok);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "wallet change handler failed: boom"));
  EXPECT_EQ(granted, std::vector<std::int64_t>{100});
}

}  // namespace
}  // namespace Brambly::Sdk
