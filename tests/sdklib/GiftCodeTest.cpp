#include <gtest/gtest.h>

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
    engine::Clock::Reset();
    SdkLibraryTest::TearDown();
  }
  Json Redeem(const std::string& code) {
    const std::size_t before = listener->Payloads("RedeemResult").size();
    Call("redeemCode", {code});
    const auto result = listener->WaitFor("RedeemResult", before + 1);
    EXPECT_TRUE(result) << "no RedeemResult for " << code;
    return result.value_or(Json());
  }
};

TEST_F(GiftCodeTest, SuccessCarriesATransactionKeyAndTheRewards) {
  const Json result = Redeem("  hello100 ");
  EXPECT_EQ(result["ok"], true);
  EXPECT_EQ(result["errorCode"], "");
  EXPECT_EQ(result["rewardJson"], R"({"1":100})");
  EXPECT_EQ(result["transactionKey"].get<std::string>().rfind("vt_gift_", 0), 0u);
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
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  EXPECT_EQ(Redeem("HELLO100")["ok"], true);
}

// "OLD" expires at 1000 ms: the millisecond before it is the last that redeems it.
TEST_F(GiftCodeTest, ACodeExpiresAtItsExpiryMillisecond) {
  engine::Clock::SetOverrideMs(999);
  EXPECT_EQ(Redeem("OLD")["ok"], true);
  ASSERT_TRUE(bridge->Sdk()->SwitchAccount("someone_else"));
  ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
  engine::Clock::SetOverrideMs(1000);
  EXPECT_EQ(Redeem("OLD")["message"], "Gift code has expired");
}

TEST_F(GiftCodeTest, SignedOutRequestIsUnauthorized) {
  ASSERT_TRUE(Call("signOut").AsBool());
  EXPECT_EQ(Redeem("HELLO100")["errorCode"], "UNAUTHORIZED");
}

}  // namespace
}  // namespace sdktest
