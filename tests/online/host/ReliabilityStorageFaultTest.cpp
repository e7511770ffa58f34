// The disk failing under the host and the game: every writer of the save document reports the failure its
// way, the stored document (and the game's loaded copy) stays the previous one, and the next write works.
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/platform/PreferenceStore.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "online/binding/InvalidOperationException.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkPurchaseService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::PreferenceStore;
using Fault = PreferenceStore::StorageFault;
using Json = nlohmann::ordered_json;

// The shared starting state, whose numbers the expectations below build on. The balance is 100, so
// a grant of 7 must end at 107, the reward of 50 kept in the intent cp-1 at 150, and the 10 in the
// receipt tx-gift at 110. Both the intent and the receipt are pending, so they can still be moved
// on. Changing a figure here means changing those sums too.
const char* const Document =
    R"({"FirstLogin":0,"PlayerToken":100,"schemaVersion":1,"SdkAccountId":"account-a","SdkWalletSavedAt":5,)"
    R"("SdkProcessedTx":["tx-old"],)"
    R"("SdkPurchaseIntents":{"cp-1":{"p":"gems","a":"account-a","s":"pending","t":1,"r":"{\"1\":50}","k":""}},)"
    R"("SdkRedeemReceipts":{"tx-gift":{"r":"{\"1\":10}","a":"account-a","s":"pending","t":1}}})";

// One writer of the save document. `attempt` runs it once and says whether it reported success.
struct Writer {
  const char* name;
  // The writers report in different ways (a result, an exception, nothing at all), and this turns
  // each into a bool. It runs twice from one test, first on the broken disk and then on the
  // working one, so the second run has to change the document as well.
  std::function<bool()> attempt;
  bool needsGame = false;  // only the loaded game writes this way
};

// Credits 7 of currency 1 to account-a under the given transaction. The error text is copied out
// on success too, which lets a caller check that it is then empty.
bool Grant(const std::string& tx, std::string* errorOut = nullptr) {
  std::string error;
  bool already = false;
  std::int64_t granted = 0;
  const bool ok = VeltoSdkWallet::ApplyRewards(tx, "account-a", {{1, 7}}, error, already, granted);
  if (errorOut) *errorOut = error;
  return ok;
}

// The counter runs on across writers and test cases, so identifiers built from it do not repeat
// within a run. Where its parity picks a status, either choice differs from the pending state that
// Reset puts back.
int attempts = 0;  // makes every attempt change the document

const Writer Writers[] = {
    {"grant", [] { return Grant("tx-" + std::to_string(++attempts)); }},
    {"save purchase intent",
     [] {
       VeltoSdkWallet::PurchaseIntent intent;
       intent.ClientPurchaseId = "cp-" + std::to_string(++attempts);
       intent.ProductId = "gems";
       intent.AccountId = "account-a";
       return VeltoSdkWallet::SavePurchaseIntent(intent);
     }},
    {"update purchase intent",
     [] { return VeltoSdkWallet::UpdatePurchaseIntent("cp-1", ++attempts % 2 ? "canceled" : "failed", ""); }},
    {"save redeem receipt",
     [] { return VeltoSdkWallet::SaveRedeemReceipt("tx-r" + std::to_string(++attempts), "{}", "account-a"); }},
    {"mark redeem receipt",
     [] { return VeltoSdkWallet::MarkRedeemReceipt("tx-gift", ++attempts % 2 ? "applied" : "rejected"); }},
    {"apply snapshot",
     [] {
       // Starting from the same document keeps the owner and the ledgers matching what is stored,
       // so the score is the one difference the snapshot brings.
       Json snapshot = Json::parse(Document);
       snapshot["PlayerScore"] = ++attempts;
       // This writer reports a failed write by throwing. Its one expected exception becomes false
       // with the message checked, and an exception of another type leaves the lambda and fails
       // the test.
       try {
         VeltoSdkWallet::ApplySnapshot(snapshot.dump());
         return true;
       } catch (const VeltoSDK::InvalidOperationException& e) {
         EXPECT_STREQ(e.what(), "snapshot apply: save data write failed");
         return false;
       }
     }},
    {"clear account data", [] { return VeltoSdkSaveData::ClearAllAccountData(); }},
    {"game write",
     [] {
       // The result is judged from the stored text, because this call hands back nothing the
       // writer uses. The new score has to be found in the store for the attempt to count as a
       // success.
       NewGamesPlayersPrefsManagers::Instance().SaveData(NewGamesPlayersPrefsManagers::GameScore, ++attempts);
       return PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey).find(
                  "\"GameScore\":" + std::to_string(attempts)) != std::string::npos;
     },
     true},
};

// The disk fails while it lives: every file operation, or (`syncsOnly`) only the syncs, so writes commit but
// nothing reaches the disk.
class BrokenDisk {
 public:
  explicit BrokenDisk(Fault fault, bool syncsOnly = false) {
    // The plan is static state of the store, not of one instance, so it applies to whatever
    // touches the store while this object lives.
    PreferenceStore::SetStorageFaultPlan([fault, syncsOnly](PreferenceStore::StorageStep step) {
      // The condition groups as (not syncsOnly, or a sync step) before the choice, so a full
      // failure hits any step and a syncs-only one lets opens and writes through.
      return !syncsOnly || step == PreferenceStore::StorageStep::Sync ? fault : Fault::None;
    });
  }
  // Leaving the scope repairs the disk. Retries in the tests therefore stand after the closing
  // brace, and moving them inside would make them fail again.
  ~BrokenDisk() { PreferenceStore::SetStorageFaultPlan(nullptr); }
  // A copy would clear the shared plan when it is destroyed, ending the fault while the first
  // object is still alive.
  BrokenDisk(const BrokenDisk&) = delete;
  BrokenDisk& operator=(const BrokenDisk&) = delete;
};

struct Setting {
  Fault fault;
  bool gameLoaded;  // writes go through the game's player data store, or straight into the store
};

class StorageFaultTest : public testing::StoreHostFixture, public ::testing::WithParamInterface<Setting> {
 protected:
  // The base fixture has to be up first, since Reset runs frames and writes to the store it
  // prepares.
  void SetUp() override {
    StoreHostFixture::SetUp();
    Reset();
  }
  void TearDown() override {
    // The plan goes before the base teardown, so that the cleanup runs on a working disk even when
    // a test was left early.
    PreferenceStore::SetStorageFaultPlan(nullptr);
    StoreHostFixture::TearDown();
  }
  // The order matters: the old game data and the cached manager are dropped, then the document is
  // written, and the game loads last so that it reads this text. Loading before the write would
  // leave its copy out of step with the store.
  void Reset() {
    NewGamesPlayersPrefsManagers::ResetInstance();
    VeltoSdkSaveData::ClearCachedManager();
    RunFrames(1);
    PreferenceStore::Instance().SetString(VeltoSdkSaveData::PrefsKey, Document);
    if (GetParam().gameLoaded) LoadGameData();
  }
  // Reads the store itself and bypasses the game's loaded copy. Tests compare this with
  // ReadRawJson and Balance to see that the two have not drifted apart.
  static std::string Stored() { return PreferenceStore::Instance().GetString(VeltoSdkSaveData::PrefsKey); }
};

TEST_P(StorageFaultTest, EveryWriterReportsTheFailureAndKeepsThePreviousDocument) {
  for (const Writer& writer : Writers) {
    if (writer.needsGame && !GetParam().gameLoaded) continue;
    SCOPED_TRACE(writer.name);
    Reset();
    // The baseline is taken after Reset instead of using Document directly, so anything that
    // loading the game may write is already part of it.
    const std::string before = Stored();
    const std::string loaded = VeltoSdkSaveData::ReadRawJson();
    {
      BrokenDisk disk(GetParam().fault);
      EXPECT_FALSE(writer.attempt()) << "the failure is reported";
    }
    EXPECT_EQ(Stored(), before);
    if (!writer.needsGame) {
      EXPECT_EQ(VeltoSdkSaveData::ReadRawJson(), loaded) << "the loaded copy agrees";
    }
    EXPECT_TRUE(writer.attempt()) << "the next write works";
    // A reported success is not enough: the stored text must really have moved on from the
    // baseline.
    EXPECT_NE(Stored(), before);
  }
}

TEST_P(StorageFaultTest, AGrantHitAtAnyFileOperationReportsExactlyWhatWasStored) {
  // Up the file operations of one grant, one failing at a time, until the grant makes fewer.
  bool swept = false;
  // The number of the file operation that fails in this round. If a grant makes 6 operations,
  // rounds 1 to 6 each hit one of them and round 7 finds no seventh, so its grant runs undisturbed
  // and ends the sweep.
  int step = 1;
  for (; !swept; ++step) {
    SCOPED_TRACE("failing file operation " + std::to_string(step));
    // Bounds the loop, which would not end if the number of operations kept up with the step.
    ASSERT_LT(step, 200);
    Reset();
    int operations = 0;
    int granted = 0;
    VeltoSdkWallet::CurrencyGranted.Subscribe([&](std::int64_t) { ++granted; });
    // The fault is captured by value, but the counters by reference, so this plan must be removed
    // before the round's locals go out of scope. Steps of any kind are counted alike.
    PreferenceStore::SetStorageFaultPlan([&, fault = GetParam().fault](PreferenceStore::StorageStep) {
      return ++operations == step ? fault : Fault::None;
    });
    std::string error;
    const bool ok = Grant("tx-new", &error);
    // Removed before the checks, so that their reads and the second grant are neither counted nor
    // made to fail.
    PreferenceStore::SetStorageFaultPlan(nullptr);
    // Fewer operations than the step means the fault did not fire in this round.
    swept = operations < step;
    // Without this, handlers would pile up from round to round and write to counters that no
    // longer exist. It also keeps the second grant below out of this round's count.
    VeltoSdkWallet::CurrencyGranted.Clear();

    // The default of -1 tells a missing balance from a real one.
    const std::int64_t balance = VeltoSdkSaveData::GetLong(Json::parse(Stored()), "PlayerToken", -1);
    // The test does not demand that a hit operation fails the grant. It demands that the answer
    // matches the store: 107 when success was reported, 100 when not, with the ledger, event and
    // error text in agreement.
    EXPECT_EQ(balance, ok ? 107 : 100);
    EXPECT_EQ(VeltoSdkWallet::IsTransactionProcessed("tx-new"), ok);
    EXPECT_EQ(Balance(), balance) << "the loaded copy agrees with the store";
    EXPECT_EQ(granted, ok ? 1 : 0);
    EXPECT_EQ(error, ok ? "" : "save_write_failed");
    // Redelivered after the failure, the grant happens once.
    EXPECT_TRUE(Grant("tx-new"));
    // Either way the end is 107 and not 114. If the first grant was stored, the second is
    // recognised by its transaction and still reports success.
    EXPECT_EQ(VeltoSdkSaveData::GetLong(Json::parse(Stored()), "PlayerToken", -1), 107);
  }
  EXPECT_GT(step, 4) << "a grant writes and syncs several times";
  // The last round runs without a fault and the loop adds one more, so step is two above the
  // number swept: with 6 operations it ends at 8.
  std::cout << "[ grant faults ] " << step - 2 << " file operations swept\n";
}

TEST_P(StorageFaultTest, AGrantThatDoesNotReachTheDiskFailsAndLeavesThePreviousDocument) {
  int granted = 0;
  VeltoSdkWallet::CurrencyGranted.Subscribe([&](std::int64_t) { ++granted; });
  const std::string before = Stored();
  const std::string loaded = VeltoSdkSaveData::ReadRawJson();
  std::string error;
  {
    // With syncs alone failing, the write itself commits and the failure comes afterwards. This is
    // the case where the wallet has to undo something already stored.
    BrokenDisk syncs(GetParam().fault, true);
    EXPECT_FALSE(Grant("tx-new", &error));
  }
  EXPECT_EQ(error, "save_write_failed");
  EXPECT_EQ(Stored(), before) << "the committed grant was put back";
  EXPECT_EQ(VeltoSdkSaveData::ReadRawJson(), loaded);
  EXPECT_FALSE(VeltoSdkWallet::IsTransactionProcessed("tx-new"));
  // The event must wait until the grant is certain, or listeners would show a credit that was then
  // taken back.
  EXPECT_EQ(granted, 0);

  EXPECT_TRUE(Grant("tx-new"));
  EXPECT_EQ(Balance(), 107);
  EXPECT_EQ(granted, 1);
}

TEST_P(StorageFaultTest, APurchaseWhoseIntentCannotBeStoredIsNotStarted) {
  VeltoSdkPurchaseService::Initialize();
  VeltoSdkStoreEntry entry;
  entry.ProductId = "gems";
  entry.PriceUsd = "0.99";
  entry.Rewards = {{1, 100}};
  const std::string before = Stored();
  {
    BrokenDisk disk(GetParam().fault);
    EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(&entry));
  }
  EXPECT_TRUE(platform->purchasesStarted.empty());
  // The failed start must also release the busy state, or the service would seem occupied by a
  // purchase that did not begin.
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_EQ(Stored(), before);
  EXPECT_TRUE(VeltoSdkPurchaseService::BeginPurchase(&entry)) << "the next attempt works";
  EXPECT_EQ(platform->purchasesStarted.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Faults, StorageFaultTest,
                         ::testing::Values(Setting{Fault::DiskFull, true}, Setting{Fault::IoError, true},
                                           Setting{Fault::DiskFull, false}, Setting{Fault::IoError, false}),
                         [](const auto& info) {
                           // Builds names such as DiskFullThroughTheGame. The second half is
                           // needed because each fault appears twice, and test names in a suite
                           // must be unique.
                           return std::string(info.param.fault == Fault::DiskFull ? "DiskFull" : "IoError") +
                                  (info.param.gameLoaded ? "ThroughTheGame" : "BeforeTheGameLoads");
                         });

// The services on top of a grant whose flush fails, with the game's data loaded as they require.
class UnflushedGrantTest : public StorageFaultTest {};

TEST_P(UnflushedGrantTest, APurchaseIsNotFinishedAsHandledAndItsRedeliveryGrantsOnce) {
  VeltoSdkPurchaseService::Initialize();
  // The reward field is empty, so the 50 has to come from the stored intent cp-1, which the
  // clientPurchaseId points to.
  const std::string verified =
      R"({"transactionKey":"tx-buy","productId":"gems","rewardJson":"","clientPurchaseId":"cp-1"})";
  {
    BrokenDisk syncs(GetParam().fault, true);
    Deliver("PurchaseVerified", verified);
  }
  EXPECT_EQ(Balance(), 100);
  ASSERT_EQ(platform->purchasesFinished.size(), 1u);
  // The false beside the key says the purchase was not handled, which leaves room for the
  // redelivery below.
  EXPECT_EQ(platform->purchasesFinished[0], std::make_pair(std::string("tx-buy"), false));
  ASSERT_EQ(Reports("host_purchase_result").size(), 1u);
  EXPECT_NE(Reports("host_purchase_result")[0].find(
                R"("actor":"apply_failed","result":"failed","error_code":"save_write_failed")"),
            std::string::npos)
      << Reports("host_purchase_result")[0];

  Deliver("PurchaseVerified", verified);
  EXPECT_EQ(Balance(), 150);
  EXPECT_EQ(platform->purchasesFinished.back(), std::make_pair(std::string("tx-buy"), true));
  Deliver("PurchaseVerified", verified);
  // A third delivery of the same transaction adds nothing: the balance stays 150 and does not
  // become 200.
  EXPECT_EQ(Balance(), 150);
}

TEST_P(UnflushedGrantTest, AGiftReceiptStaysPendingUntilARecoveryGrantsIt) {
  VeltoSdkGiftCodeService::AttachRunner(runner);
  VeltoSdkGiftCodeService::Initialize();
  {
    BrokenDisk syncs(GetParam().fault, true);
    VeltoSdkGiftCodeService::RecoverPendingReceipts();
  }
  EXPECT_EQ(Balance(), 100);
  EXPECT_EQ(VeltoSdkWallet::ListPendingRedeemReceipts().size(), 1u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "error=save_write_failed"));

  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  // The second recovery finds no pending receipt, so the balance is 110 and not 120.
  VeltoSdkGiftCodeService::RecoverPendingReceipts();
  EXPECT_EQ(Balance(), 110);
  EXPECT_TRUE(VeltoSdkWallet::ListPendingRedeemReceipts().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, UnflushedGrantTest,
                         ::testing::Values(Setting{Fault::DiskFull, true}, Setting{Fault::IoError, true}),
                         [](const auto& info) {
                           return std::string(info.param.fault == Fault::DiskFull ? "DiskFull" : "IoError");
                         });

}  // namespace
}  // namespace Brambly::Sdk
