/*
 * Checks the JSON texts that the host reports as diagnostics, and the conditions under which
 * reports and cloud notices reach the SDK library. The text builders are tested as pure functions,
 * while the sending tests read the calls recorded by the device fixture. That fixture starts
 * initialised, so the tests first see calls go out, then clear the flag and expect no more.
 */
#include "online/host/VeltoSdkDiagnostics.h"

#include <gtest/gtest.h>

#include "online/host/VeltoSdkBridge.h"
#include "online/host/VeltoSdkCloud.h"
#include "tests/online/host/HostDataFixture.h"

namespace Brambly::Sdk {
namespace {

using Diagnostics = VeltoSdkDiagnostics;

// Backslashes have to be doubled before quotes are escaped. A backslash followed by a quote
// becomes three backslashes and a quote; in the reverse order, the backslash added for the quote
// would be doubled too. Carriage return and line feed each become a space, so "\r\n" gives two.
TEST(VeltoSdkDiagnosticsTest, EscapeFollowsItsRulesInOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"a\\b", "a\\\\b"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"line\r\nbreak", "line  break"},
      {"\\\"", "\\\\\\\""},
      {"tab\there", "tab\\u0009here"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(Diagnostics::Escape(input), expected) << input;
}

// The comparison is on exact text, so key order counts. The newline in the reason turns into a
// space before the escaped quotes.
TEST(VeltoSdkDiagnosticsTest, PropertiesAreWrittenExactlyInOrder) {
  EXPECT_EQ(Diagnostics::BuildProperties("host_store_catalog", "revision=7\n\"x\""),
            R"({"phase":"host","event":"host_store_catalog","reason":"revision=7 \"x\"","schema_version":1})");
  EXPECT_EQ(Diagnostics::BuildResultProperties("purchase_result", "granted", "applied", "", 1, 2),
            R"({"reason":"purchase_result","actor":"granted","result":"applied","error_code":"",)"
            R"("valid_rewards":1,"skipped_rewards":2,"schema_version":1})");
}

using DiagnosticsSent = testing::HostDataFixture;

TEST_F(DiagnosticsSent, EventsGoThroughTheBridgeOnlyWhileInitialised) {
  Diagnostics::ReportResult("host_redeem_result", Diagnostics::RedeemResult, "rejected", "failed", "E1", 0, 3);
  ASSERT_EQ(sdk->calls.size(), 1u);
  EXPECT_EQ(sdk->calls[0],
            R"(trackEvent(host_redeem_result,{"reason":"redeem_result","actor":"rejected","result":"failed",)"
            R"("error_code":"E1","valid_rewards":0,"skipped_rewards":3,"schema_version":1}))");

  // Both report methods must respect the flag, so the count stays at the one call sent before it
  // was cleared.
  VeltoSdkBridge::MarkInitialized(false);
  Diagnostics::Report("host_store_catalog", "revision=1");
  Diagnostics::ReportResult("host_purchase_result", Diagnostics::PurchaseResult, "granted", "applied", "", 1, 0);
  EXPECT_EQ(sdk->calls.size(), 1u);
}

using CloudNotices = testing::HostDataFixture;

// SaveNow makes two library calls, the save and then an event that records the request, whereas a
// local write only marks the cloud copy dirty.
TEST_F(CloudNotices, LocalWritesAndSavesAreSentOnlyWhenInitialisedAndNotSuppressed) {
  VeltoSdkCloud::NotifyLocalWrite();
  VeltoSdkCloud::SaveNow("level_complete");
  EXPECT_EQ(sdk->calls, (std::vector<std::string>{
                            "markCloudDirty(business_write)", "saveCloudNow(level_complete)",
                            R"(trackEvent(host_cloud_save_requested,{"phase":"host","event":"host_cloud_save_requested",)"
                            R"("reason":"reason=level_complete","schema_version":1}))"}));

  sdk->calls.clear();
  VeltoSdkCloud::SuppressNotifications = true;
  VeltoSdkCloud::NotifyLocalWrite();
  VeltoSdkCloud::SaveNow("purchase_result");
  // Suppression is lifted before the initialised flag is cleared, so each condition is shown to
  // block both notices by itself.
  VeltoSdkCloud::SuppressNotifications = false;
  VeltoSdkBridge::MarkInitialized(false);
  VeltoSdkCloud::NotifyLocalWrite();
  VeltoSdkCloud::SaveNow("purchase_result");
  EXPECT_TRUE(sdk->calls.empty());
}

}  // namespace
}  // namespace Brambly::Sdk
