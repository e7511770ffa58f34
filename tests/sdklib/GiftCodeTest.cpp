/*
 * Redeems gift codes through the library and checks the results, the use counts and the repeated
 * delivery of accepted results. The fixture starts the library and signs an account in before each
 * test, and Redeem turns the asynchronous answer into a return value. Use counts and
 * unacknowledged results belong to an account and outlive a restart, so several tests restart the
 * library or switch accounts and then look at what the listener received. Such waits count events,
 * which makes it matter when the listener was last emptied.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/platform/Clock.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

class GiftCodeTest : public SdkLibraryTest {
 protected:
  void SetUp() override {
    SdkLibraryTest::SetUp();
    Start();
    BootstrapAndWait();
  }
  void TearDown() override {
    // The clock override is static and would carry over into later tests if it were left set.
    engine::Clock::Reset();
    SdkLibraryTest::TearDown();
  }
  // Waits for one more RedeemResult than were there before the call, so with two already recorded
  // it waits for the third and cannot return an old one. If none comes, the test is marked as
  // failed and a null Json is returned.
  Json Redeem(const std::string& code) {
    const std::size_t before = listener->Payloads("RedeemResult").size();
    Call("redeemCode", {code});
    const auto result = listener->WaitFor("RedeemResult", before + 1);
    EXPECT_TRUE(result) << "no RedeemResult for " << code;
    return result.value_or(Json());
  }
};

TEST_F(GiftCodeTest, SuccessCarriesATransactionKeyAndTheRewards) {
  // Surrounding spaces and lower case are accepted: this input redeems HELLO100.
  const Json result = Redeem("  hello100 ");
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ(result["errorCode"], "");
  EXPECT_EQ(result["rewardJson"], R"({"1":100})");
  // rfind with position 0 can only match at the start, so a result of 0 means the key has this
  // prefix.
  EXPECT_EQ(result["transactionKey"].get<std::string>().rfind("vt_gift_", 0), 0u);
  // TWICE allows two uses by one account, and each use must get a key of its own.
  EXPECT_NE(Redeem("TWICE")["transactionKey"], Redeem("TWICE")["transactionKey"]);
}

struct Rejection {
  const char* name;
  const char* code;
  const char* errorCode;
  const char* message;
};

class GiftCodeRejectionTest : public GiftCodeTest, public ::testing::WithParamInterface<Rejection> {};

TEST_P(GiftCodeRejectionTest, AnswersWithTheServersMessage) {
  // Uses up HELLO100 with one redemption and TWICE with two, so that the cases for used codes meet
  // a spent code. The other cases don't depend on this.
  Redeem("HELLO100");
  Redeem("TWICE");
  Redeem("TWICE");
  const Json result = Redeem(GetParam().code);
  EXPECT_EQ(result["ok"], false);
  EXPECT_EQ(result["errorCode"], GetParam().errorCode);
  EXPECT_EQ(result["message"], GetParam().message);
  EXPECT_EQ(result["transactionKey"], "");
  EXPECT_EQ(result["rewardJson"], "");
}

// The used codes are given in lower case, which shows that the count ignores case. The blank code
// has its own error, EMPTY_INPUT, where the other cases get SERVER_REJECTED.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftCodeRejectionTest,
    ::testing::Values(Rejection{"Unknown", "NOPE", "SERVER_REJECTED", "Gift code not found"},
                      Rejection{"UsedOnce", "hello100", "SERVER_REJECTED", "Gift code already used"},
                      Rejection{"UsedUpTwice", "twice", "SERVER_REJECTED", "Gift code already used"},
                      Rejection{"Expired", "OLD", "SERVER_REJECTED", "Gift code has expired"},
                      Rejection{"EventEnded", "OVER", "SERVER_REJECTED", "Gift code event has ended"},
                      Rejection{"Blank", "   ", "EMPTY_INPUT", "Gift code is required"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GiftCodeTest, UsesAreCountedPerAccountAndSurviveARestart) {
  EXPECT_EQ(Redeem("HELLO100")["ok"], true);
  Restart();
  BootstrapAndWait();
  EXPECT_EQ(Redeem("HELLO100")["message"], "Gift code already used");
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("someone_else"));
  // BootstrapAndWait gave the first BootstrapReady since the restart, so the second one belongs to
  // the switched account.
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  EXPECT_EQ(Redeem("HELLO100")["ok"], true);
}

// "OLD" expires at 1000 ms: the millisecond before it is the last that redeems it.
TEST_F(GiftCodeTest, ACodeExpiresAtItsExpiryMillisecond) {
  engine::Clock::SetOverrideMs(999);
  EXPECT_EQ(Redeem("OLD")["ok"], true);
  // The first account has redeemed OLD by now. A fresh account makes expiry the only reason left
  // for a refusal.
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("someone_else"));
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  engine::Clock::SetOverrideMs(1000);
  EXPECT_EQ(Redeem("OLD")["message"], "Gift code has expired");
}

// The result of a code the server used up is owed until the host says it stored the receipt: each start and
// each sign-in of the redeeming account delivers it again, after BootstrapReady, and only to that account.
TEST_F(GiftCodeTest, AnAcceptedResultIsDeliveredAgainToItsAccountUntilAcknowledged) {
  const std::string redeemer = Call("getUserId").AsString();
  const Json accepted = Redeem("HELLO100");
  ASSERT_EQ(accepted["accountId"], redeemer);
  Redeem("NOPE");  // a rejection uses nothing up and is owed nothing

  Restart();
  BootstrapAndWait();
  // Gives a surplus delivery time to arrive, so that the count of one below also rules out
  // duplicates.
  Settle();
  ASSERT_EQ(listener->Payloads("RedeemResult").size(), 1u);
  Json again = listener->Payloads("RedeemResult")[0];
  EXPECT_EQ(again["redelivered"], true);
  // The marker is the one permitted difference. With it removed, the rest must equal the first
  // delivery, including the transaction key.
  again.erase("redelivered");
  EXPECT_EQ(again, accepted);
  const auto names = listener->Names();
  EXPECT_LT(std::find(names.begin(), names.end(), "BootstrapReady"),
            std::find(names.begin(), names.end(), "RedeemResult"));

  // Restarts the counting: the switch away gives the first BootstrapReady and the switch back the
  // second.
  listener->Clear();
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("someone_else"));
  ASSERT_TRUE(listener->WaitFor("BootstrapReady"));
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount(redeemer));
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  Settle();
  ASSERT_EQ(listener->Payloads("RedeemResult").size(), 1u) << "not to another account, again to the redeemer";

  Call("acknowledgeRedemption", {accepted["transactionKey"].get<std::string>()});
  Call("acknowledgeRedemption", {accepted["transactionKey"].get<std::string>()});  // a second one is harmless
  // Lets the acknowledgements be processed before the library is restarted.
  Settle();
  Restart();
  BootstrapAndWait();
  Settle();
  EXPECT_TRUE(listener->Payloads("RedeemResult").empty());
}

TEST_F(GiftCodeTest, SignedOutRequestIsUnauthorized) {
  ASSERT_TRUE(Call("signOut").AsBool());
  EXPECT_EQ(Redeem("HELLO100")["errorCode"], "UNAUTHORIZED");
}

}  // namespace
}  // namespace sdktest
