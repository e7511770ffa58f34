/*
 * Runs the logging helper under a captured engine log and compares the captured lines with the
 * expected ones. The other tests check its two text helpers directly: the short hash and the
 * length in bytes.
 */
#include "online/host/VeltoSdkLog.h"

#include <gtest/gtest.h>

#include "engine/core/LogCapture.h"

namespace Brambly::Sdk {
namespace {

using engine::LogLevel;

TEST(VeltoSdkLogTest, WritesPrefixedLinesDownToInfoButNoVerbose) {
  engine::LogCapture log;
  VeltoSdkLog::Verbose("v-line");
  VeltoSdkLog::Info("i-line");
  VeltoSdkLog::Warn("w-line");
  VeltoSdkLog::Error("e-line");

  // The whole captured list is compared, so this also proves that v-line is absent: an extra line,
  // another order or a missing prefix would fail it.
  const std::vector<engine::LogCapture::Line> expected = {{LogLevel::Info, "[VeltoSDK Host] i-line"},
                                                          {LogLevel::Warning, "[VeltoSDK Host] w-line"},
                                                          {LogLevel::Error, "[VeltoSDK Host] e-line"}};
  EXPECT_EQ(log.Lines(), expected);
}

TEST(VeltoSdkLogTest, Hash8IsTheDigestPrefixAndNoneForEmptyText) {
  EXPECT_EQ(VeltoSdkLog::Hash8(""), "none");
  EXPECT_EQ(VeltoSdkLog::Hash8("abc"), "ba7816bf");  // SHA-256("abc") = ba7816bf8f01...
  EXPECT_EQ(VeltoSdkLog::Hash8("account-a"), VeltoSdkLog::Hash8("account-a"));
  EXPECT_NE(VeltoSdkLog::Hash8("account-a"), VeltoSdkLog::Hash8("account-b"));
}

TEST(VeltoSdkLogTest, Utf8LengthCountsBytes) {
  EXPECT_EQ(VeltoSdkLog::Utf8Length(""), 0);
  EXPECT_EQ(VeltoSdkLog::Utf8Length("ab"), 2);
  // The first character takes two bytes and the second three, so 2 + 3 = 5, where a count of
  // characters would give 2.
  EXPECT_EQ(VeltoSdkLog::Utf8Length("\xC3\xA9\xE2\x82\xAC"), 5);  // e-acute, euro sign
}

}  // namespace
}  // namespace Brambly::Sdk
