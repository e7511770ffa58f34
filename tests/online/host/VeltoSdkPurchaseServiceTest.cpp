/*
 * Runs the purchase service against a fake platform and checks what a purchase leaves behind in
 * the wallet, the platform's finish calls, the toasts, the reports and the log. A purchase starts
 * by saving an intent under a client purchase id. The platform's JSON events, fed in through
 * Deliver, then carry that id back so the intent can be found and its rewards granted. Grants need
 * the game data loaded and the buyer's save active, so tests choose where they call LoadGameData,
 * SignedIn and PrepareForAccount to produce a grant, a wait in the queue or a refusal. The last
 * fixture reaches the same service through the StorePayments front end and a cached catalog.
 */
#include "online/host/VeltoSdkPurchaseService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/PreferenceStore.h"
#include "online/host/StorePayments.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkSaveData.h"
#include "online/host/VeltoSdkStoreBackend.h"
#include "online/host/VeltoSdkStoreConfig.h"
#include "online/host/VeltoSdkToast.h"
#include "online/host/VeltoSdkWallet.h"
#include "tests/online/host/VeltoSdkStoreTestHost.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using Finished = std::pair<std::string, bool>;

// The rewardJson member is a string that itself holds JSON text, not a nested object. Left empty,
// it adds nothing, and the grant comes from the saved intent alone.
std::string Verified(const std::string& tx, const std::string& clientId, const std::string& product = "gems_300",
                     const std::string& rewardJson = "") {
  nlohmann::ordered_json payload = {
      {"transactionKey", tx}, {"productId", product}, {"rewardJson", rewardJson}, {"clientPurchaseId", clientId}};
  return payload.dump();
}

// The id is pasted in without escaping, so it must not contain quotes or backslashes.
std::string WithId(const std::string& clientId) { return "{\"clientPurchaseId\":\"" + clientId + "\"}"; }

// Reward key 1 is the currency that Balance() reads: buying the default entry raises the balance
// by 300.
VeltoSdkStoreEntry Gems(std::int64_t diamonds = 300, const std::string& productId = "gems_300") {
  VeltoSdkStoreEntry entry;
  entry.ProductId = productId;
  entry.PriceUsd = "0.99";
  entry.Rewards = {{1, diamonds}};
  return entry;
}

// The purchase service as the host object wires it: subscribed to the bridge, and every wallet grant shown
// as the currency toast.
class PurchaseServiceTest : public testing::StoreHostFixture {
 protected:
  void SetUp() override {
    StoreHostFixture::SetUp();
    VeltoSdkPurchaseService::Initialize();
    // With this subscription a grant that is not silenced leaves a "coin +N" toast, so an empty
    // toast list after a grant shows that the silent path was taken.
    VeltoSdkWallet::CurrencyGranted.Subscribe([](std::int64_t amount) { VeltoSdkToast::CurrencyGain(amount); });
  }

  // An intent as an earlier run of the game left it in the save document.
  static void EarlierIntent(const std::string& clientId, const std::string& account, std::int64_t diamonds = 300) {
    // Writes to the wallet directly instead of through BeginPurchase, so the service has an intent
    // to match but no active flow for it. A failed ASSERT in here leaves this helper, not the
    // calling test.
    VeltoSdkWallet::PurchaseIntent intent;
    intent.ClientPurchaseId = clientId;
    intent.ProductId = "gems_300";
    intent.AccountId = account;
    intent.State = "pending";
    intent.Rewards = {{1, diamonds}};
    ASSERT_TRUE(VeltoSdkWallet::SavePurchaseIntent(intent));
  }
  static std::string IntentState(const std::string& clientId) {
    VeltoSdkWallet::PurchaseIntent intent;
    return VeltoSdkWallet::TryLoadPurchaseIntent(clientId, intent) ? intent.State : "<none>";
  }
  // The library has signed `account` in: its later events are that account's.
  void SignedIn(const std::string& account) {
    // The platform's current user changes before the event goes out, so a handler that asks the
    // platform during the event sees the same account as the payload.
    platform->userId = account;
    Deliver("LoginStateChanged", nlohmann::ordered_json{{"signedIn", true}, {"userId", account}}.dump());
  }
  // Starts a purchase of `entry` and returns the client purchase id that went to the platform.
  std::string Begin(const VeltoSdkStoreEntry& entry = Gems()) {
    // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
    // If nothing reached the platform, the empty string is returned instead of calling back() on
    // an empty vector.
    EXPECT_TRUE(VeltoSdkPurchaseService::BeginPurchase(&entry));
    return platform->purchasesStarted.empty() ? "" : platform->purchasesStarted.back().second;
  }
};

TEST_F(PurchaseServiceTest, VerifiedPurchaseIsGrantedOnceAndRedeliveryOnlyFinishesAgain) {
  LoadGameData();
  const std::int64_t before = Balance();
  std::vector<bool> busy;
  VeltoSdkPurchaseService::BusyChanged.Subscribe([&](bool value) { busy.push_back(value); });

  const std::string id = Begin();
  ASSERT_THAT(platform->purchasesStarted, ElementsAre(std::make_pair(std::string("gems_300"), id)));
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(IntentState(id), "pending");  // persisted before the platform call
  EXPECT_TRUE(VeltoSdkPurchaseService::IsBusy());

  Deliver("PurchaseStarted", "{\"productId\":\"gems_300\",\"clientPurchaseId\":\"" + id + "\"}");
  Deliver("PurchaseVerified", Verified("tx-1", id));
  EXPECT_EQ(Balance(), before + 300);
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-1", true}));
  EXPECT_EQ(IntentState(id), "verified");
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  // The busy flag rises in Begin and falls at the verification. The PurchaseStarted event in
  // between must not raise a second change.
  EXPECT_THAT(busy, ElementsAre(true, false));
  EXPECT_THAT(platform->cloudSaves, ElementsAre("purchase_result"));
  EXPECT_THAT(ToastTexts(), ElementsAre("coin +300", "Payment successful"));
  ASSERT_EQ(Reports("host_purchase_result").size(), 1u);
  EXPECT_THAT(Reports("host_purchase_result")[0], HasSubstr("\"actor\":\"granted\",\"result\":\"applied\""));

  ClearToasts();
  // The same transaction key comes a second time. The balance stays at +300, yet the order is
  // again finished as handled, so a platform that missed the first answer still gets one.
  Deliver("PurchaseVerified", Verified("tx-1", id));
  EXPECT_EQ(Balance(), before + 300);
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-1", true}, Finished{"tx-1", true}));
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "purchase verified already processed: tx="));
}

TEST_F(PurchaseServiceTest, ExtraServerRewardIsAddedToTheIntentsRewards) {
  LoadGameData();
  const std::int64_t before = Balance();
  const std::string id = Begin();
  // The server's 20 gems land in the same currency as the intent's key 1, giving 300 + 20 = 320.
  // Key "7" is skipped and counted in the report, and it does not block the rest of the grant.
  Deliver("PurchaseVerified", Verified("tx-1", id, "gems_300", "{\"rewards\":{\"gems\":20,\"7\":1}}"));
  EXPECT_EQ(Balance(), before + 320);
  EXPECT_THAT(Reports("host_purchase_result")[0], HasSubstr("\"valid_rewards\":1,\"skipped_rewards\":1"));
}

TEST_F(PurchaseServiceTest, OrderOfAnEarlierRunIsGrantedSilently) {
  LoadGameData();
  EarlierIntent("old-order", "account-a");
  const std::int64_t before = Balance();
  Deliver("PurchaseVerified", Verified("tx-old", "old-order"));
  EXPECT_EQ(Balance(), before + 300);
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-old", true}));
  EXPECT_THAT(ToastTexts(), IsEmpty());  // neither "Payment successful" nor the currency toast
  // The silence must end with the grant, or later toasts in the same run would be swallowed too.
  EXPECT_FALSE(VeltoSdkToast::IsSilent());
}

// The verification of an order reaching the game after its buyer switched away (sent before the library's
// switch reached the game): declined, the order would be lost to its buyer. It waits unfinished, granted to
// nobody, until the buyer's save is active again (the next game start flushes it), and the library's own
// delivery at the buyer's sign-in changes nothing more. The buyer is found in the active save (its intent not
// archived yet) or in the archive.
TEST_F(PurchaseServiceTest, VerificationOfAnAccountSwitchedAwayFromWaitsForItsBuyer) {
  for (const bool archived : {false, true}) {
    SCOPED_TRACE(archived ? "buyer archived" : "buyer's save still active");
    LoadGameData();
    // Both rounds run in one fixture and share its wallet and archive, so each needs its own
    // transaction key. With a shared key, the second order would count as already processed.
    const std::string tx = std::string("tx-") + (archived ? "archived" : "active");
    SignedIn("account-a");
    ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-a"));
    const std::string id = Begin();
    // Sets the user without delivering LoginStateChanged, which reproduces the gap in which the
    // platform is already on B while the service last heard of A.
    platform->userId = "account-b";  // the library has switched; its LoginStateChanged comes after the order's
    if (archived) {
      ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-b"));
      // The active save is now B's, so the game data is loaded again before the balance is read
      // from it.
      LoadGameData();
    }
    const std::int64_t before = Balance();
    ClearToasts();
    platform->purchasesFinished.clear();
    Deliver("PurchaseVerified", Verified(tx, id));
    // B's login event arrives after the order. It must not cause the waiting order to be declined
    // or granted.
    SignedIn("account-b");
    EXPECT_EQ(Balance(), before);
    EXPECT_THAT(platform->purchasesFinished, IsEmpty());
    EXPECT_THAT(ToastTexts(), IsEmpty());
    EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
    EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 1u);
    // The flush looks at the entry and puts it back: the count stays 1 and B's balance does not
    // move.
    VeltoSdkPurchaseService::FlushPendingVerified();  // B's game starts: still not B's
    EXPECT_EQ(Balance(), before);
    EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 1u);

    SignedIn("account-a");
    ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-a"));
    LoadGameData();
    // A fresh baseline, because the balance now comes from A's save and the earlier value may have
    // been B's.
    const std::int64_t buyerBefore = Balance();
    VeltoSdkPurchaseService::FlushPendingVerified();
    EXPECT_EQ(Balance(), buyerBefore + 300);
    EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 0u);
    Deliver("PurchaseVerified", Verified(tx, id));
    EXPECT_EQ(Balance(), buyerBefore + 300);
    // One finish comes from the flush that granted the order, the other from the redelivery that
    // found it processed.
    EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{tx, true}, Finished{tx, true}));
  }
}

// The library has signed the buyer in again and delivered the order, but the game still holds the save of the
// account it switches away from: the order waits for the buyer's save rather than being declined as unknown.
TEST_F(PurchaseServiceTest, VerificationArrivingBeforeTheBuyersSaveIsBackWaitsForIt) {
  LoadGameData();
  SignedIn("account-a");
  ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-a"));
  const std::string id = Begin();
  SignedIn("account-b");
  ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-b"));
  LoadGameData();
  SignedIn("account-a");  // the game has not prepared A's save yet
  platform->purchasesFinished.clear();
  // The signed-in account already matches the buyer, but the active save is still B's. Both must
  // match before a grant, otherwise A's gems would be written into B's save.
  Deliver("PurchaseVerified", Verified("tx-1", id));
  EXPECT_THAT(platform->purchasesFinished, IsEmpty());
  ASSERT_TRUE(VeltoSdkAccountArchive::PrepareForAccount("account-a"));
  LoadGameData();
  const std::int64_t before = Balance();
  VeltoSdkPurchaseService::FlushPendingVerified();
  EXPECT_EQ(Balance(), before + 300);
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-1", true}));
}

// A purchase started in the instant of a switch: the game recorded it for the account it was leaving, the
// library opened the order for the one signing in. Nobody can be sure whose it is, so it is declined and paid
// back rather than granted to either or kept owed for ever.
TEST_F(PurchaseServiceTest, AnOrderTheLibrarySendsForAnotherAccountThanItsIntentIsDeclined) {
  LoadGameData();
  SignedIn("account-a");
  const std::string id = Begin();
  // Here B's login event comes before the order, so the order counts as B's while its intent names
  // A, and it is declined. In the switch test above the order comes before that event, still
  // counts as A's, and waits. The sequence of the two events decides between the outcomes.
  SignedIn("account-b");
  const std::int64_t before = Balance();
  Deliver("PurchaseVerified", Verified("tx-1", id));
  EXPECT_EQ(Balance(), before);
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-1", false}));
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 0u);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "purchase account mismatch: snapshot="));
}

// One refused verification. The payload is a template because the parameters are built before the
// test body runs, while the client purchase id exists only after Begin.
struct RejectionCase {
  const char* name;
  std::string payload;    // "{id}" stands for the active client purchase id
  bool activeFlow;        // the payload names the flow started in this run, so the player is told
  std::string errorCode;  // in the report; "" when none is sent
  std::string logLine;
  // gtest prints a parameter through this operator, so a failing case shows its name.
  friend std::ostream& operator<<(std::ostream& out, const RejectionCase& c) { return out << c.name; }
};

class PurchaseVerificationRejections : public PurchaseServiceTest,
                                       public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(PurchaseVerificationRejections, FinishAsNotHandledWithoutGrant) {
  LoadGameData();
  const std::string id = Begin();
  const std::int64_t before = Balance();
  std::string payload = GetParam().payload;
  // Replaces the first "{id}", four characters long. Each payload must contain the token: without
  // it find returns npos and replace throws. That is why the NoClientId case carries it in an
  // unrelated member.
  payload.replace(payload.find("{id}"), 4, id);
  Deliver("PurchaseVerified", payload);
  EXPECT_EQ(Balance(), before);
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-1", false}));
  if (GetParam().activeFlow) {
    EXPECT_THAT(ToastTexts(), ElementsAre("Payment failed. Please contact Customer Support"));
  } else {
    EXPECT_THAT(ToastTexts(), IsEmpty());
  }
  // The busy flag falls in every case, even where the payload does not name the running flow.
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  // A refusal leaves the intent as it was saved; it is not marked failed.
  EXPECT_EQ(IntentState(id), "pending");
  if (!GetParam().errorCode.empty()) {
    EXPECT_THAT(Reports("host_purchase_result").at(0), HasSubstr("\"error_code\":\"" + GetParam().errorCode + "\""));
  }
  // The cases log at different levels, so either one is accepted.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, GetParam().logLine) || log.Contains(LogLevel::Error, GetParam().logLine));
}

// UnknownClientId sends "not-" plus the real id, which matches no intent. NoClientId has the id
// under the wrong member name. MergeOverflow adds 2147483647 to the intent's 300, and the sum
// 2147483947 is past the 32-bit signed maximum. Its reward text has no "rewards" wrapper, unlike
// the extra reward test, and the amounts are read all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseVerificationRejections,
    ::testing::Values(
        RejectionCase{"UnknownClientId", Verified("tx-1", "not-{id}"), false, "SNAPSHOT_MISSING",
                      "purchase verified without matching snapshot: tx="},
        RejectionCase{"NoClientId",
                      "{\"transactionKey\":\"tx-1\",\"productId\":\"gems_300\",\"other\":\"{id}\"}", false,
                      "SNAPSHOT_MISSING", "purchase verified without matching snapshot"},
        RejectionCase{"OtherProduct", Verified("tx-1", "{id}", "gems_9000"), true, "",
                      "purchase product mismatch: snapshot=gems_300 verified=gems_9000"},
        RejectionCase{"MergeOverflow", Verified("tx-1", "{id}", "gems_300", "{\"1\":2147483647}"), true, "",
                      "purchase reward merge rejected: reward_overflow"}),
    [](const ::testing::TestParamInfo<RejectionCase>& info) { return info.param.name; });

TEST_F(PurchaseServiceTest, VerificationWithoutTransactionKeyIsKeptUnfinished) {
  LoadGameData();
  const std::string id = Begin();
  // With no key there is nothing to finish the order by, so no finish call is made. The id still
  // names the active flow, so the player is told and the busy flag is cleared.
  Deliver("PurchaseVerified", Verified("", id));
  EXPECT_THAT(platform->purchasesFinished, IsEmpty());
  EXPECT_THAT(ToastTexts(), ElementsAre("Payment failed. Please contact Customer Support"));
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  // Text that cannot be parsed yields neither key nor id; it is logged as an error and nothing is
  // finished.
  Deliver("PurchaseVerified", "not json");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "purchase verified payload invalid"));
  EXPECT_THAT(platform->purchasesFinished, IsEmpty());
}

TEST_F(PurchaseServiceTest, FailedGrantFinishesAsNotHandled) {
  LoadGameData();
  // The small order puts 5 into the wallet first. The large purchase would fit into an empty
  // balance, so the overflow depends on something being there already, which the ASSERT_GT below
  // confirms.
  EarlierIntent("small-order", "account-a", 5);
  Deliver("PurchaseVerified", Verified("tx-small", "small-order"));
  const std::int64_t before = Balance();
  ASSERT_GT(before, 0);
  const std::string id = Begin(Gems(2147483647));  // the balance cannot take this much
  Deliver("PurchaseVerified", Verified("tx-1", id));
  EXPECT_EQ(Balance(), before);
  // The refused grant must leave the balance untouched and report the order as not handled, while
  // the small order before it stays finished as handled.
  EXPECT_THAT(platform->purchasesFinished, ElementsAre(Finished{"tx-small", true}, Finished{"tx-1", false}));
  EXPECT_THAT(ToastTexts(), ElementsAre("Payment failed. Please contact Customer Support"));
  EXPECT_THAT(Reports("host_purchase_result").back(),
              HasSubstr("\"actor\":\"apply_failed\",\"result\":\"failed\",\"error_code\":\"reward_overflow\""));
}

// The queue holds 16 orders. Order i is worth i + 1, so the final sum shows which orders were
// granted: 1 to 16 make 136, and the dropped tx-16 would have added 17.
TEST_F(PurchaseServiceTest, SeventeenVerificationsBeforeGameDataAreQueuedReplayedAndOneDropped) {
  for (int i = 0; i < 17; ++i) EarlierIntent("order-" + std::to_string(i), "account-a", i + 1);
  for (int i = 0; i < 17; ++i) {
    Deliver("PurchaseVerified", Verified("tx-" + std::to_string(i), "order-" + std::to_string(i)));
  }
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 16u);
  EXPECT_THAT(platform->purchasesFinished, IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "purchase verified queued until game data is ready: count=16"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "purchase verified queue full; keeping orders for next launch"));

  // Flushing too early must keep the entries, or paid orders would be lost before they could be
  // granted.
  VeltoSdkPurchaseService::FlushPendingVerified();  // not ready yet: nothing happens
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 16u);
  LoadGameData();
  const std::int64_t before = Balance();
  VeltoSdkPurchaseService::FlushPendingVerified();
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 0u);
  // An ASSERT, because the loop below indexes 16 entries. The replay keeps the order of arrival.
  ASSERT_EQ(platform->purchasesFinished.size(), 16u);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(platform->purchasesFinished[i], (Finished{"tx-" + std::to_string(i), true}));
  EXPECT_EQ(Balance(), before + 16 * 17 / 2);  // 1 + 2 + ... + 16
  // The dropped order is neither recorded as processed nor finished, so a later delivery of it can
  // still be granted.
  EXPECT_FALSE(VeltoSdkWallet::IsTransactionProcessed("tx-16"));
  EXPECT_THAT(ToastTexts(), IsEmpty());
}

// The game data is not loaded here, so the verification goes into the queue and no finish call is
// made by the service. The busy flag then waits for the platform's PurchaseFinished event, which
// is matched by transaction key.
TEST_F(PurchaseServiceTest, ActiveVerificationQueuedBeforeDataKeepsBusyUntilFinished) {
  const std::string id = Begin();
  Deliver("PurchaseVerified", Verified("tx-1", id));
  EXPECT_TRUE(VeltoSdkPurchaseService::IsBusy());
  Deliver("PurchaseFinished", "{\"transactionKey\":\"tx-1\",\"finalizationState\":\"deferred\"}");
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "finalization=deferred"));
  // The flow ended with the verification: a new purchase may start.
  EXPECT_NE(Begin(), id);
}

struct BeginRejection {
  const char* name;
  // Spoils one precondition just before the purchase starts. It gets the fake platform, which
  // cases that change other state ignore.
  std::function<void(testing::FakePlatformState&)> arrange;
  const char* logLine;
};

class PurchaseStartRejections : public PurchaseServiceTest, public ::testing::WithParamInterface<BeginRejection> {};

TEST_P(PurchaseStartRejections, ToastAndNoPlatformCall) {
  GetParam().arrange(*platform);
  const VeltoSdkStoreEntry entry = Gems();
  EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(&entry));
  EXPECT_THAT(platform->purchasesStarted, IsEmpty());
  EXPECT_THAT(ToastTexts(), ElementsAre("Unable to start payment"));
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  // The toast is the same for each refusal, so the log line is what proves that the intended check
  // stopped the purchase.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, GetParam().logLine) || log.Contains(LogLevel::Error, GetParam().logLine));
}

// Each case breaks one condition and leaves the others as the fixture set them up, so an earlier
// check cannot hide the one under test.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseStartRejections,
    ::testing::Values(
        BeginRejection{"NotReady", [](auto&) { VeltoSdkBridge::SetReady(false); }, "purchase rejected: sdk not ready"},
        BeginRejection{"NoBilling", [](auto& p) { p.canUsePayments = false; }, "purchase rejected: billing unavailable"},
        BeginRejection{"NoAccount", [](auto& p) { p.userId = ""; }, "purchase rejected: current account is empty"},
        // A save document that fails validation cannot take the intent, so nothing is started.
        BeginRejection{"IntentNotSaved",
                       [](auto&) { engine::PreferenceStore::Instance().SetString("SaveData", "{\"PlayerToken\":-1}"); },
                       "purchase rejected: failed to persist purchase snapshot"}),
    [](const ::testing::TestParamInfo<BeginRejection>& info) { return info.param.name; });

TEST_F(PurchaseServiceTest, InvalidEntriesAndASecondFlowAreRefused) {
  EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(nullptr));
  VeltoSdkStoreEntry noRewards = Gems();
  noRewards.Rewards.clear();
  EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(&noRewards));
  // Toasts of one channel in quick succession take over each other.
  EXPECT_THAT(ToastTexts(), ElementsAre("Unable to start payment"));
  ClearToasts();
  Begin();
  // A different product, to show that the limit is one flow at a time and not one per product.
  // This refusal is logged without a toast, as the first purchase is still running.
  const VeltoSdkStoreEntry other = Gems(650, "gems_650");
  EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(&other));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "purchase rejected: another payment flow is active"));
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_EQ(platform->purchasesStarted.size(), 1u);
}

TEST_F(PurchaseServiceTest, PlatformStartFailureMarksTheIntentFailed) {
  platform->startPurchaseResult = false;
  const VeltoSdkStoreEntry entry = Gems();
  EXPECT_FALSE(VeltoSdkPurchaseService::BeginPurchase(&entry));
  // The fake records the call even when it reports failure, which gives the test the id of the
  // intent. That intent was saved before the call and must not stay pending after it.
  ASSERT_EQ(platform->purchasesStarted.size(), 1u);
  EXPECT_EQ(IntentState(platform->purchasesStarted[0].second), "failed");
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_THAT(ToastTexts(), ElementsAre("Unable to start payment"));
}

struct EndCase {
  const char* name;
  const char* eventName;
  // Spliced in just before the closing brace, so a non-empty value has to start with a comma.
  std::string extraMembers;
  const char* toast;
  const char* intentState;
};

class PurchaseFlowEnds : public PurchaseServiceTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(PurchaseFlowEnds, ClearBusyToastAndRecordTheIntent) {
  const std::string id = Begin();
  Deliver(GetParam().eventName, "{\"clientPurchaseId\":\"" + id + "\"" + GetParam().extraMembers + "}");
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_THAT(ToastTexts(), ElementsAre(GetParam().toast));
  EXPECT_EQ(IntentState(id), GetParam().intentState);
  // Begin expects to succeed, which it could not while the old flow was active. The different id
  // shows that a new intent was made.
  EXPECT_NE(Begin(), id);  // the flow is over
}

// Pending clears the busy flag and shows an error toast but leaves the intent "pending", so a
// later verification can still grant it. The other two endings record a final state.
INSTANTIATE_TEST_SUITE_P(
    Cases, PurchaseFlowEnds,
    ::testing::Values(EndCase{"Pending", "PurchasePending", "", "Payment Error", "pending"},
                      EndCase{"Canceled", "PurchaseCanceled", "", "Payment canceled", "canceled"},
                      EndCase{"StartFailed", "PurchaseStartFailed", ",\"errorCode\":\"BILLING_DOWN\"",
                              "Unable to start payment", "failed"}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST_F(PurchaseServiceTest, PendingOrderIsGrantedSilentlyWhenVerifiedLater) {
  LoadGameData();
  const std::int64_t before = Balance();
  const std::string id = Begin();
  // The pending event ends the active flow, so the verification that follows is treated like an
  // order of an earlier run and granted without toasts.
  Deliver("PurchasePending", WithId(id));
  ClearToasts();
  Deliver("PurchaseVerified", Verified("tx-late", id));
  EXPECT_EQ(Balance(), before + 300);
  EXPECT_THAT(ToastTexts(), IsEmpty());
  // The first report belongs to the pending event, which counts as failed even though the order is
  // granted afterwards.
  EXPECT_THAT(Reports("host_purchase_result")[0], HasSubstr("\"actor\":\"pending\",\"result\":\"failed\""));
}

TEST_F(PurchaseServiceTest, EventsOfOtherFlowsAreSilentAndLeaveTheActiveFlow) {
  const std::string id = Begin();
  // The id matches no flow of this run. If this event ended the active flow, the real cancellation
  // below would arrive unmatched and show no toast.
  Deliver("PurchaseCanceled", WithId("someone-else"));
  EXPECT_THAT(ToastTexts(), IsEmpty());
  // The active flow is still the one this run started: its own end is toasted.
  Deliver("PurchaseCanceled", WithId(id));
  EXPECT_THAT(ToastTexts(), ElementsAre("Payment canceled"));
}

TEST_F(PurchaseServiceTest, BusyHandlerErrorIsContained) {
  // The exception must not leave BeginPurchase: Begin still expects success, and the flag stays
  // set although its listener failed.
  VeltoSdkPurchaseService::BusyChanged.Subscribe([](bool) { throw std::runtime_error("screen gone"); });
  Begin();
  EXPECT_TRUE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "purchase busy handler failed: screen gone"));
}

TEST_F(PurchaseServiceTest, ShutdownStopsListeningAndForgetsTheQueue) {
  const std::string id = Begin();
  Deliver("PurchaseVerified", Verified("tx-1", id));
  ASSERT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 1u);
  VeltoSdkPurchaseService::Shutdown();
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 0u);
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  // The game data is still not loaded, so a service that was still listening would queue this
  // order. A count of zero therefore proves that the subscription is gone.
  Deliver("PurchaseVerified", Verified("tx-2", id));
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 0u);
}

TEST_F(PurchaseServiceTest, SessionResetFreesTheNextAccountAndKeepsWhatThePreviousOneLeft) {
  const std::string queuedId = Begin();
  Deliver("PurchaseVerified", Verified("tx-queued", queuedId));  // game data not loaded: queued, still busy
  // Ends the first flow's busy state so that a second purchase can start. The queued verification
  // stays, as the count of 1 after the reset shows.
  Deliver("PurchaseFinished", "{\"transactionKey\":\"tx-queued\"}");
  const std::string aId = Begin();
  std::vector<bool> busy;
  // Subscribed after Begin, so the list holds just the change made by the reset.
  const auto watch = VeltoSdkPurchaseService::BusyChanged.Subscribe([&](bool value) { busy.push_back(value); });

  platform->userId = "account-b";
  // The reset drops the active flow and the busy flag but not the queue or the saved intents,
  // which belong to the previous account's paid orders.
  VeltoSdkPurchaseService::ResetSessionState();
  EXPECT_FALSE(VeltoSdkPurchaseService::IsBusy());
  EXPECT_THAT(busy, ElementsAre(false));
  EXPECT_EQ(VeltoSdkPurchaseService::PendingVerifiedCount(), 1u);
  EXPECT_EQ(IntentState(aId), "pending");

  const std::string bId = Begin();
  EXPECT_NE(bId, aId);
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "another payment flow is active"));
  // A's order arriving late is no longer the active flow: handled silently and not granted to B.
  LoadGameData();
  const std::int64_t before = Balance();
  ClearToasts();
  Deliver("PurchaseVerified", Verified("tx-a", aId));
  EXPECT_EQ(Balance(), before);
  EXPECT_THAT(ToastTexts(), IsEmpty());
  // The handler holds a reference to the local vector, so it is removed before that vector goes
  // out of scope.
  VeltoSdkPurchaseService::BusyChanged.Unsubscribe(watch);
}

class StorePaymentsTest : public PurchaseServiceTest {
 protected:
  void SetUp() override {
    PurchaseServiceTest::SetUp();
    // The catalog has to be in the preference store before Initialize reads it. It holds one
    // enabled product and one disabled, so a refusal can come from the flag as well as from a
    // missing entry.
    engine::PreferenceStore::Instance().SetString(
        VeltoSdkStoreConfig::CacheKey,
        "{\"revision\":1,\"iap\":[{\"productId\":\"gems_300\",\"priceUsd\":\"0.99\",\"rewards\":{\"1\":300}},"
        "{\"productId\":\"retired\",\"priceUsd\":\"0.99\",\"enabled\":false,\"rewards\":{\"1\":5}}]}");
    VeltoSdkStoreConfig::AttachRunner(nullptr);
    VeltoSdkStoreConfig::Initialize();
    StorePayments::SetBackend(std::make_shared<VeltoSdkStoreBackend>());
  }
  void TearDown() override {
    // The backend is shared static state and is cleared before the base fixture is torn down, so
    // it does not carry over into the next test.
    StorePayments::SetBackend(nullptr);
    PurchaseServiceTest::TearDown();
  }
};

TEST_F(StorePaymentsTest, BuysEnabledCatalogProductsOnly) {
  StorePayments::Purchase("gems_300", 0.99, 0);
  EXPECT_EQ(platform->purchasesStarted.size(), 1u);
  EXPECT_TRUE(VeltoSdkPurchaseService::IsBusy());
  // Ends the first flow, so the refusals below come from the catalog check and not from another
  // payment being active.
  Deliver("PurchaseCanceled", WithId(platform->purchasesStarted[0].second));
  ClearToasts();
  for (const char* product : {"retired", "unknown"}) StorePayments::Purchase(product, 0.99, 0);
  EXPECT_EQ(platform->purchasesStarted.size(), 1u);
  EXPECT_THAT(ToastTexts(), ElementsAre("Unable to start payment"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "legacy purchase rejected: product not in store config: retired"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "legacy purchase rejected: product not in store config: unknown"));
}

TEST_F(StorePaymentsTest, RestoreChangesNothing) {
  // Comparing the whole raw save document catches any write, not just a changed balance.
  const std::string before = VeltoSdkSaveData::ReadRawJson();
  StorePayments::Restore("gems_300");
  EXPECT_EQ(VeltoSdkSaveData::ReadRawJson(), before);
  EXPECT_THAT(platform->purchasesStarted, IsEmpty());
  EXPECT_THAT(ToastTexts(), IsEmpty());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "restore request ignored"));
}

TEST_F(StorePaymentsTest, WithoutBackendThePlayerIsTold) {
  StorePayments::SetBackend(nullptr);
  StorePayments::Purchase("gems_300", 0.99, 0);
  StorePayments::Restore("gems_300");
  // Purchase and restore each leave their own toast here; these two do not replace one another as
  // the payment toasts do.
  EXPECT_THAT(ToastTexts(), ElementsAre("Payment service is not connected.", "Payment service is not connected."));
  EXPECT_THAT(platform->purchasesStarted, IsEmpty());
}

}  // namespace
}  // namespace Brambly::Sdk
