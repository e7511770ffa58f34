/*
 * Follows purchases through the library, from the start call over the events it emits to
 * finishPurchase. The configured outcome or a PurchaseDecider settles how an order goes on, and
 * the transactionKey of PurchaseVerified is what a later finishPurchase refers to. An order blocks
 * the next one until it is canceled, has failed or is finished. Orders outlive a restart and
 * belong to the account that made them, so several tests restart or switch accounts midway and
 * look at what is delivered afterwards.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/platform/Clock.h"
#include "sdklib/PurchaseDecider.h"
#include "sdklib/SdkControls.h"
#include "sdklib/LocalSdk.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using velto_local::PurchaseOutcome;

class BillingTest : public SdkLibraryTest {
 protected:
  void StartSignedIn(const Json& config = TestConfig()) {
    Start(config);
    BootstrapAndWait();
    // Drops the events of the sign-in, so tests can check the first recorded event and wait for a
    // BootstrapReady of their own.
    listener->Clear();
  }
  // The result says only whether the order was accepted; how it ends arrives later as events.
  bool Buy(const std::string& productId = "gems_small", const std::string& clientPurchaseId = "cp-1") {
    return Call("startConsumablePurchase", {productId, clientPurchaseId}).AsBool();
  }
  Json Verified() {
    const auto verified = listener->WaitFor("PurchaseVerified");
    // EXPECT, because this function returns a value. Without the event the caller gets an empty
    // Json.
    EXPECT_TRUE(verified) << "no PurchaseVerified";
    return verified.value_or(Json());
  }
};

struct OutcomeCase {
  const char* outcome;
  const char* event;        // emitted after PurchaseStarted
  bool verifiedLater;       // a PurchaseVerified follows
  const char* errorCode;    // of the event, "" for none
};

class PurchaseOutcomeTest : public BillingTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PurchaseOutcomeTest, EmitsTheEventsOfTheConfiguredOutcome) {
  // Every case sets the error code, but only "fail" reports it; a cancel has its own,
  // USER_CANCELED.
  StartSignedIn(TestConfig({{"billing", {{"outcome", GetParam().outcome}, {"failErrorCode", "CARD_DECLINED"}}}}));
  ASSERT_TRUE(Buy());
  const auto result = listener->WaitFor(GetParam().event);
  ASSERT_TRUE(result);
  // Lets a PurchaseVerified that follows arrive, or an unwanted one show up, before the events are
  // counted.
  Settle();

  EXPECT_EQ((*result)["clientPurchaseId"], "cp-1");
  EXPECT_EQ((*result)["productId"], "gems_small");
  // Tests the first character, so an empty string skips the check.
  if (*GetParam().errorCode) {
    EXPECT_EQ((*result)["errorCode"], GetParam().errorCode);
  }
  EXPECT_EQ(listener->Names().front(), "PurchaseStarted");
  EXPECT_EQ(listener->Payloads("PurchaseVerified").size(), GetParam().verifiedLater ? 1u : 0u);
  if (GetParam().verifiedLater) {
    const Json verified = listener->Payloads("PurchaseVerified").front();
    EXPECT_EQ(verified["clientPurchaseId"], "cp-1");
    EXPECT_EQ(verified["productId"], "gems_small");
    EXPECT_FALSE(verified["transactionKey"].get<std::string>().empty());
    EXPECT_TRUE(verified.contains("rewardJson"));
  } else {
    // Checked only after cancel and fail. Approved and pending orders end up verified but not
    // finished here, so they would still block.
    EXPECT_TRUE(Buy("gems_small", "cp-2")) << "a closed order leaves room for the next one";
  }
}

// The last argument names each case after its outcome, such as "approve", instead of a number.
// Googletest needs these names to be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(Outcomes, PurchaseOutcomeTest,
                         ::testing::Values(OutcomeCase{"approve", "PurchaseVerified", true, ""},
                                           OutcomeCase{"pending", "PurchasePending", true, ""},
                                           OutcomeCase{"cancel", "PurchaseCanceled", false, "USER_CANCELED"},
                                           OutcomeCase{"fail", "PurchaseStartFailed", false, "CARD_DECLINED"}),
                         [](const auto& info) { return std::string(info.param.outcome); });

TEST_F(BillingTest, StartIsRefusedForUnsellableProductsAndWhileAnOrderIsOpen) {
  // Start alone signs nobody in; that takes the bootstrap further down.
  Start();
  EXPECT_FALSE(Buy()) << "nobody signed in";
  EXPECT_FALSE(Call("canUsePayments").AsBool());
  BootstrapAndWait();
  EXPECT_TRUE(Call("canUsePayments").AsBool());
  EXPECT_FALSE(Buy("no_such_product"));
  EXPECT_FALSE(Buy("gems_off")) << "disabled in the catalog";
  EXPECT_FALSE(Buy("gems_small", "")) << "no client purchase id";

  ASSERT_TRUE(Buy());
  EXPECT_FALSE(Buy("gems_small", "cp-2")) << "the first order is still open (verified, not finished)";
  const std::string tx = Verified()["transactionKey"];
  Call("finishPurchase", {tx, true});
  // The next purchase waits for this event, since the order blocks until it is finished.
  ASSERT_TRUE(listener->WaitFor("PurchaseFinished"));
  // The id "cp-2" was refused above and is accepted now, so a refused start does not use it up.
  EXPECT_TRUE(Buy("gems_small", "cp-2"));
}

TEST_F(BillingTest, FinishReportsTheFinalizationState) {
  StartSignedIn();
  ASSERT_TRUE(Buy());
  const std::string tx = Verified()["transactionKey"];
  Call("finishPurchase", {tx, false});
  // An unknown key is answered with an event too, so two are awaited; they come in the order of
  // the calls.
  Call("finishPurchase", {"vt_tx_unknown", true});
  ASSERT_TRUE(listener->WaitFor("PurchaseFinished", 2));
  const auto finished = listener->Payloads("PurchaseFinished");
  EXPECT_EQ(finished[0]["transactionKey"], tx);
  EXPECT_EQ(finished[0]["finalizationState"], "declined");
  EXPECT_EQ(finished[0]["clientPurchaseId"], "cp-1");
  EXPECT_EQ(finished[1]["finalizationState"], "unknown_transaction");
}

// Only a verified order is finished: a second finish, either way, leaves the first one's state in place.
TEST_F(BillingTest, AFinishedOrderKeepsItsStateWhenFinishedAgain) {
  StartSignedIn();
  // The first round finishes with true, false, true and expects "consumed" three times; the second
  // with false, true, false and expects "declined" three times.
  for (const bool handled : {true, false}) {
    // Without this, the events of the first round would count towards the three awaited in the
    // second.
    listener->Clear();
    ASSERT_TRUE(Buy("gems_small", handled ? "cp-handled" : "cp-declined"));
    const std::string tx = Verified()["transactionKey"];
    Call("finishPurchase", {tx, handled});
    Call("finishPurchase", {tx, !handled});
    Call("finishPurchase", {tx, handled});
    ASSERT_TRUE(listener->WaitFor("PurchaseFinished", 3));
    const std::string state = handled ? "consumed" : "declined";
    for (const Json& finished : listener->Payloads("PurchaseFinished")) {
      EXPECT_EQ(finished["finalizationState"], state) << "first finished " << (handled ? "handled" : "declined");
    }
  }
}

TEST_F(BillingTest, UnfinishedOrderIsDeliveredAgainAfterTheNextBootstrapReadyUntilFinished) {
  StartSignedIn();
  ASSERT_TRUE(Buy());
  const std::string tx = Verified()["transactionKey"];

  // The order is verified but not finished at this point, so it has to be delivered again with the
  // same key.
  Restart();
  BootstrapAndWait();
  const auto names = listener->Names();
  ASSERT_EQ(listener->Payloads("PurchaseVerified").size(), 1u);
  EXPECT_EQ(listener->Payloads("PurchaseVerified")[0]["transactionKey"], tx);
  // Both searches return the first match, so the smaller iterator belongs to the event that came
  // first. The count above makes sure that PurchaseVerified is present.
  EXPECT_LT(std::find(names.begin(), names.end(), "BootstrapReady"),
            std::find(names.begin(), names.end(), "PurchaseVerified"));

  Call("finishPurchase", {tx, true});
  ASSERT_TRUE(listener->WaitFor("PurchaseFinished"));
  Restart();
  BootstrapAndWait();
  EXPECT_TRUE(listener->Payloads("PurchaseVerified").empty());
}

TEST_F(BillingTest, PendingOrderInterruptedByARestartIsVerifiedAfterBootstrap) {
  // Ten minutes, so the verification cannot come before the restart.
  StartSignedIn(TestConfig({{"billing", {{"outcome", "pending"}, {"pendingVerifyMs", 600000}}}}));
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(listener->WaitFor("PurchasePending"));

  Restart(TestConfig({{"billing", {{"pendingVerifyMs", 0}}}}));
  // 700000 ms ahead is 100000 ms past the 600000 ms the order was given.
  engine::Clock::SetOffsetMs(700000);  // the verification came due while the app was closed
  BootstrapAndWait();
  // The offset is shared by the whole process, so it is taken back before an ASSERT can leave the
  // test.
  engine::Clock::Reset();
  ASSERT_EQ(listener->Payloads("PurchaseVerified").size(), 1u);
  EXPECT_EQ(listener->Payloads("PurchaseVerified")[0]["clientPurchaseId"], "cp-1");
}

TEST_F(BillingTest, OrdersAreDeliveredOnlyToTheirOwnAccount) {
  StartSignedIn();
  const std::string owner = Call("getUserId").AsString();
  // Changes the outcome in the running library, without a restart or a new configuration.
  velto_local::SdkControls::Update([](auto& o) { o.purchaseOutcome = PurchaseOutcome::Pending; });
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("other"));  // switches before the 20 ms verification
  ASSERT_TRUE(listener->WaitFor("BootstrapReady"));
  // Waits past the time of the verification, so an order delivered to the wrong account would be
  // seen.
  Settle();
  EXPECT_TRUE(listener->Payloads("PurchaseVerified").empty());

  ASSERT_TRUE(bridge->Sdk()->SwitchAccount(owner));
  // The order was held back rather than lost: it arrives once its owner is signed in again.
  EXPECT_TRUE(listener->WaitFor("PurchaseVerified"));
}

// A player's answer that comes from another thread, later, as the window's panel gives it.
class ScriptedDecider : public velto_local::PurchaseDecider {
 public:
  // Only stores the request and returns; the order stays undecided until Answer is called.
  void Decide(const Request& request, Decided decided) override {
    std::lock_guard lock(mutex);
    requests.push_back(request);
    pending.push_back(std::move(decided));
  }
  // Answers the oldest open request and removes it, so each request is answered once. One must be
  // waiting, which tests make sure of with Settle.
  void Answer(bool paid) {
    Decided decided;
    {
      std::lock_guard lock(mutex);
      decided = std::move(pending.front());
      pending.erase(pending.begin());
    }
    // The join means the library has received the answer when this returns.
    std::thread([decided, paid] { decided(paid); }).join();
  }
  std::vector<Request> Requests() {
    std::lock_guard lock(mutex);
    return requests;
  }

 private:
  std::mutex mutex;
  std::vector<Request> requests;
  std::vector<Decided> pending;
};

TEST_F(BillingTest, ThePlayersDecisionChoosesBetweenTheConfiguredOutcomeAndCancel) {
  StartSignedIn();
  auto decider = std::make_shared<ScriptedDecider>();
  bridge->Sdk()->SetPurchaseDecider(decider);

  ASSERT_TRUE(Buy("gems_small", "cp-1"));
  ASSERT_TRUE(listener->WaitFor("PurchaseStarted"));
  // The decider may be asked only after PurchaseStarted was emitted, so waiting for the event
  // alone is not enough.
  Settle();
  ASSERT_EQ(decider->Requests().size(), 1u);
  EXPECT_EQ(decider->Requests()[0].priceText, "$0.99");
  EXPECT_EQ(decider->Requests()[0].title, "300 Gems");
  decider->Answer(false);
  ASSERT_TRUE(listener->WaitFor("PurchaseCanceled"));

  // Possible because the cancel closed the first order. Paying then leads to the configured
  // outcome, here a verified purchase.
  ASSERT_TRUE(Buy("gems_small", "cp-2"));
  ASSERT_TRUE(listener->WaitFor("PurchaseStarted", 2));
  Settle();
  decider->Answer(true);
  EXPECT_EQ(Verified()["clientPurchaseId"], "cp-2");
}

TEST_F(BillingTest, AnOrderLeftWithoutADecisionIsCanceledAtTheNextStart) {
  StartSignedIn();
  bridge->Sdk()->SetPurchaseDecider(std::make_shared<ScriptedDecider>());  // never answers
  ASSERT_TRUE(Buy());
  ASSERT_TRUE(listener->WaitFor("PurchaseStarted"));

  // Unlike a pending order, one still waiting for the player's decision is not taken up again
  // after a restart.
  Restart();
  BootstrapAndWait();
  EXPECT_TRUE(listener->Payloads("PurchaseVerified").empty());
  EXPECT_TRUE(Buy("gems_small", "cp-2")) << "the abandoned order no longer blocks";
}

TEST_F(BillingTest, PriceComesFromTheCatalog) {
  StartSignedIn();
  EXPECT_EQ(Call("getLocalizedProductPrice", {"gems_small"}).AsString(), "$0.99");
  // A product missing from the catalog gives null rather than an empty text.
  EXPECT_TRUE(Call("getLocalizedProductPrice", {"nothing"}).IsNull());
}

}  // namespace
}  // namespace sdktest
