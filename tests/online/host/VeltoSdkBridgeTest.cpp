/*
 * Checks the static bridge between host code and the SDK client in two settings: an editor host
 * without the SDK runtime, and a device host backed by `sdk`, which records library calls and can
 * be told which of them fail. The tests call the bridge, then compare return values, recorded
 * calls and captured log lines. Events travel the other way, from the client's Emit through the
 * attached pump to the EventReceived subscribers. The bridge keeps its flags in static state, so a
 * test that depends on a cold start has to reset it first.
 */
#include "online/host/VeltoSdkBridge.h"

#include <gtest/gtest.h>

#include <functional>

#include "online/binding/VeltoSdkClient.h"
#include "online/host/VeltoSdkLog.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;
using Bridge = VeltoSdkBridge;

using OffDevice = testing::EditorHostFixture;

// The single warning names initialize, which shows that the notice is given once and then held
// back: Initialize triggers it, and the calls that follow return their safe values without logging
// it again.
TEST_F(OffDevice, EveryCallIsANoOpWithItsSafeValueAndOneEditorWarning) {
  EXPECT_FALSE(Bridge::IsDeviceRuntime());
  EXPECT_FALSE(Bridge::Initialize("{\"cfg\":1}"));
  Bridge::AttachEventPump();
  EXPECT_FALSE(Bridge::IsEventPumpAttached());
  EXPECT_FALSE(Bridge::IsInitialized());
  EXPECT_EQ(Bridge::GetUserId(), "");
  EXPECT_FALSE(Bridge::IsSignedIn());
  EXPECT_FALSE(Bridge::CanUsePayments());
  EXPECT_FALSE(Bridge::SignOut());
  EXPECT_FALSE(Bridge::RestartApplication());
  EXPECT_FALSE(Bridge::InstallBuiltinUi());
  EXPECT_FALSE(Bridge::StartConsumablePurchase("p", "c"));
  Bridge::Bootstrap();
  Bridge::FinishPurchase("tx", true);
  Bridge::TrackEvent("e", "{}");
  Bridge::SetSnapshotProvider();

  // Safe return values alone would not prove that the library was left alone, so the recorded
  // calls must be empty as well.
  EXPECT_TRUE(sdk->calls.empty());
  int warnings = 0;
  for (const auto& [level, line] : log.Lines()) {
    // The search leaves out the operation name in parentheses, so a second warning raised by
    // another call would be counted too.
    if (line.find("sdk runtime is unavailable in editor") != std::string::npos) ++warnings;
  }
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[VeltoSDK Host] sdk runtime is unavailable in editor (initialize); "
                                              "online features stay offline"));
}

// No frame runs between the request and the comparison, so a callback put off until later would
// leave `result` empty and fail here.
TEST_F(OffDevice, AStoreCatalogRequestCompletesBeforeItReturns) {
  std::string result;
  Bridge::RequestStoreCatalog([&result](const std::string& json) { result = json; });
  EXPECT_EQ(result, Bridge::StoreCatalogUnavailableJson);
  EXPECT_NE(result.find("\"message\":\"unavailable\""), std::string::npos);
  Bridge::RequestStoreCatalog(nullptr);  // nobody to tell: nothing happens
}

using OnDevice = testing::HostDataFixture;

TEST_F(OnDevice, AnEmptyConfigurationIsNeverHandedToTheClient) {
  // The device fixture starts out initialised, so without this reset the last check would see the
  // flag left by the fixture rather than the effect of the refused call.
  Bridge::ResetForColdStart();
  EXPECT_FALSE(Bridge::Initialize(""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "initialize skipped: config is empty"));
  EXPECT_FALSE(Bridge::IsInitialized());
}

// The product id is logged as it stands, while the client purchase id and the transaction key
// appear only as Hash8 digests. Both test ids contain the word "secret", so the one search over
// the log below catches either of them leaking.
TEST_F(OnDevice, SuccessfulCallsLogIdentifiersOnlyAsDigests) {
  EXPECT_TRUE(Bridge::StartConsumablePurchase("gems_100", "client-secret-id"));
  Bridge::FinishPurchase("tx-secret", false);
  EXPECT_TRUE(Bridge::SignOut());

  EXPECT_TRUE(log.Contains(LogLevel::Info, "start consumable purchase=True product=gems_100 clientPurchaseId=" +
                                               VeltoSdkLog::Hash8("client-secret-id")));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "finish purchase: tx=" + VeltoSdkLog::Hash8("tx-secret") + " handled=False"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "sign out=True"));
  for (const auto& [level, line] : log.Lines()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
  }
  // Only the log gets digests; the library must still receive the raw ids. The recorder writes the
  // word "bool" in place of the flag, so its value is pinned by the handled=False log line
  // instead.
  EXPECT_EQ(sdk->Count("startConsumablePurchase(gems_100,client-secret-id)"), 1);
  EXPECT_EQ(sdk->Count("finishPurchase(tx-secret,bool)"), 1);
}

// One row of the failure table: the library method made to throw, the bridge call that reaches it,
// and the log line expected from that call.
struct FailureCase {
  const char* method;  // library method that fails
  // For bridge methods that return something, the lambda also checks that the value is the one
  // given off device.
  std::function<void()> call;
  LogLevel level;
  const char* line;  // nullptr: verbose, not written at the host's level
};

// Errors from the library must not escape the bridge. Each row makes one method fail and expects
// the call to return normally, with a log line at that row's level.
TEST_F(OnDevice, ALibraryErrorIsLoggedAndGivesTheOffDeviceValue) {
  const FailureCase cases[] = {
      {"installBuiltinUi", [] { EXPECT_FALSE(Bridge::InstallBuiltinUi()); }, LogLevel::Error, "install builtin ui threw: "},
      {"bootstrap", [] { Bridge::Bootstrap(); }, LogLevel::Error, "bootstrap threw: "},
      {"isSignedIn", [] { EXPECT_FALSE(Bridge::IsSignedIn()); }, LogLevel::Warning, "isSignedIn threw: "},
      {"getUserId", [] { EXPECT_EQ(Bridge::GetUserId(), ""); }, LogLevel::Warning, "getUserId threw: "},
      {"canUsePayments", [] { EXPECT_FALSE(Bridge::CanUsePayments()); }, LogLevel::Warning, "canUsePayments threw: "},
      {"startConsumablePurchase", [] { EXPECT_FALSE(Bridge::StartConsumablePurchase("p", "c")); }, LogLevel::Error,
       "start consumable purchase threw: "},
      {"finishPurchase", [] { Bridge::FinishPurchase("t", true); }, LogLevel::Error, "finish purchase threw: "},
      {"acknowledgeRedemption", [] { Bridge::AcknowledgeRedemption("t"); }, LogLevel::Error,
       "acknowledge redemption threw: "},
      {"redeemCode", [] { Bridge::RedeemCode("c"); }, LogLevel::Error, "redeem code threw: "},
      {"signOut", [] { EXPECT_FALSE(Bridge::SignOut()); }, LogLevel::Error, "sign out threw: "},
      {"markCloudDirty", [] { Bridge::MarkCloudDirty("r"); }, LogLevel::Warning, "mark cloud dirty threw: "},
      {"saveCloudNow", [] { Bridge::SaveCloudNow("r"); }, LogLevel::Warning, "save cloud now threw: "},
      {"setSnapshotProvider", [] { Bridge::SetSnapshotProvider(); }, LogLevel::Error,
       "register snapshot provider failed: "},
      {"onHostResume", [] { Bridge::ForwardResume(); }, LogLevel::Warning, "onHostResume threw: "},
      {"onHostPause", [] { Bridge::ForwardPause(); }, LogLevel::Warning, "onHostPause threw: "},
      {"onHostStop", [] { Bridge::ForwardStop(); }, LogLevel::Warning, "onHostStop threw: "},
      {"onHostDestroy", [] { Bridge::ForwardDestroy(); }, LogLevel::Warning, "onHostDestroy threw: "},
      {"trackEvent", [] { Bridge::TrackEvent("e", "{}"); }, LogLevel::Info, nullptr},
  };
  for (const FailureCase& c : cases) {
    // The assignment replaces the previous set, so exactly one method fails in each round.
    sdk->failing = {c.method};
    // Without clearing, a line left by an earlier row could satisfy the checks; "library down" in
    // particular is expected from nearly every row.
    log.Clear();
    c.call();
    if (c.line) {
      EXPECT_TRUE(log.Contains(c.level, std::string(c.line))) << c.method;
      // The library's own error text has to follow the bridge's prefix at the same level, so that
      // the cause is not lost.
      EXPECT_TRUE(log.Contains(c.level, "library down")) << c.method;
    } else {
      // For trackEvent, silence is the expected result, so the level given in its row is not
      // looked at.
      EXPECT_TRUE(log.Lines().empty()) << c.method;
    }
  }
}

// This call stands apart from the table above, whose rows expect a bridge log line or an empty
// log; here only the false result is checked.
TEST_F(OnDevice, RestartErrorsAreReportedByTheClientAndGiveFalse) {
  sdk->failing = {"restartApplication"};
  EXPECT_FALSE(Bridge::RestartApplication());
}

// Beginning a session raises the generation by one and clears the ready flag. A cold start clears
// ready and initialised, in the client as well as in the bridge.
TEST_F(OnDevice, SessionsAndColdStartResetTheFlags) {
  Bridge::SetReady(true);
  const int first = Bridge::BeginSession();
  // The generation is compared with the first one rather than a fixed number, so sessions begun
  // earlier in the same process do not matter.
  EXPECT_EQ(Bridge::BeginSession(), first + 1);
  EXPECT_FALSE(Bridge::IsReady());
  EXPECT_EQ(Bridge::SessionGeneration(), first + 1);

  // BeginSession has just cleared the flag. Unless it is set again, the IsReady check after the
  // cold start would pass even if the reset did nothing.
  Bridge::SetReady(true);
  ASSERT_TRUE(Bridge::IsInitialized());
  Bridge::ResetForColdStart();
  EXPECT_FALSE(Bridge::IsReady());
  EXPECT_FALSE(Bridge::IsInitialized());
  EXPECT_FALSE(VeltoSDK::VeltoSdkClient::IsInitialized());
}

TEST_F(OnDevice, ThePumpSubscribesOnceAndAgainAfterADetach) {
  std::vector<std::string> seen;
  Bridge::EventReceived.Subscribe([&seen](const std::string& name, const std::string& payload) {
    seen.push_back(name + payload);
  });
  Bridge::AttachEventPump();
  Bridge::AttachEventPump();
  VeltoSDK::VeltoSdkClient::Emit("BootstrapReady", "{}");
  // Comparing the whole vector catches a double subscription: if the second attach had subscribed
  // again, the one event would appear twice.
  EXPECT_EQ(seen, std::vector<std::string>{"BootstrapReady{}"});

  Bridge::DetachEventPump();
  VeltoSDK::VeltoSdkClient::Emit("BootstrapReady", "{}");
  // The size staying at one shows that the event emitted after the detach was dropped, not merely
  // delayed.
  EXPECT_EQ(seen.size(), 1u);

  Bridge::AttachEventPump();
  VeltoSDK::VeltoSdkClient::Emit("SdkLog", "{}");
  EXPECT_EQ(seen.back(), "SdkLog{}");
}

// Subscribers run in the order they subscribed. For "Bad" the second one throws, so the third is
// skipped; "Good" then reaches all three, which gives two plus three entries.
TEST_F(OnDevice, AThrowingSubscriberStopsOnlyThatEventAndIsLogged) {
  std::vector<std::string> order;
  Bridge::EventReceived.Subscribe([&order](const std::string& name, const std::string&) { order.push_back("1" + name); });
  Bridge::EventReceived.Subscribe([&order](const std::string& name, const std::string&) {
    order.push_back("2" + name);
    if (name == "Bad") throw std::runtime_error("subscriber broke");
  });
  Bridge::EventReceived.Subscribe([&order](const std::string& name, const std::string&) { order.push_back("3" + name); });
  Bridge::AttachEventPump();

  VeltoSDK::VeltoSdkClient::Emit("Bad", "{}");
  VeltoSDK::VeltoSdkClient::Emit("Good", "{}");

  EXPECT_EQ(order, (std::vector<std::string>{"1Bad", "2Bad", "1Good", "2Good", "3Good"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "sdk event handler failed: event=Bad error=subscriber broke"));
}

}  // namespace
}  // namespace Brambly::Sdk
