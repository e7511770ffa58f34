/*
 * Checks when tracked events reach telemetry.jsonl and when the host hears of it. Events stay
 * buffered until a flush, a pause or the host's destruction writes them out. The work is queued,
 * so each test calls Settle() before it looks at the file or the listener.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/LogCapture.h"

#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using TelemetryTest = SdkLibraryTest;

// A file that doesn't exist gives an empty list, the same as an empty file; a line that isn't
// valid JSON throws and fails the test.
std::vector<Json> Lines(const std::filesystem::path& file) {
  std::vector<Json> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
  return lines;
}

TEST_F(TelemetryTest, TrackedEventsAreAppendedAsJsonLinesOnFlush) {
  Start();
  BootstrapAndWait();
  const auto file = dataDir / "sdk" / "telemetry.jsonl";
  Call("trackEvent", {"host_boot", R"({"attempt":1})"});
  // Text that doesn't parse is kept as it came, under propertiesText instead of properties.
  Call("trackEvent", {"host_note", "not json"});
  Settle();
  EXPECT_TRUE(Lines(file).empty()) << "buffered until a flush";

  Call("flushTelemetry");
  Settle();
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "host_boot");
  EXPECT_EQ(lines[0]["properties"]["attempt"], 1);
  EXPECT_EQ(lines[0]["account"], Call("getUserId").AsString());
  EXPECT_EQ(lines[1]["propertiesText"], "not json");
  EXPECT_EQ(listener->Payloads("TelemetryStateChanged").back()["count"], 2);

  Call("trackEvent", {"host_pause", "{}"});
  Call("onHostPause");
  Settle();
  // Two lines from the first flush plus host_pause make three, so a flush appends and doesn't
  // rewrite.
  EXPECT_EQ(Lines(file).size(), 3u) << "pausing flushes";
}

// A destroyed host's dispatcher is gone: the last flush is written but announced to nobody, without a warning,
// and a host that attaches again hears events as before.
TEST_F(TelemetryTest, TheFlushOfADestroyedHostIsWrittenButNotAnnounced) {
  Start();
  BootstrapAndWait();
  const auto file = dataDir / "sdk" / "telemetry.jsonl";
  Call("trackEvent", {"host_quit", "{}"});
  Settle();
  // The baseline is taken after Settle(), so later counts show just what the destroy and the
  // second attach add.
  const std::size_t announced = listener->Payloads("TelemetryStateChanged").size();
  engine::LogCapture log;
  Call("onHostDestroy");
  Settle();
  EXPECT_EQ(Lines(file).size(), 1u);
  EXPECT_EQ(listener->Payloads("TelemetryStateChanged").size(), announced);
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);

  Call("attachHost", {listener});
  // Nothing was tracked since the last flush, yet this one is still announced, once.
  Call("flushTelemetry");
  Settle();
  EXPECT_EQ(listener->Payloads("TelemetryStateChanged").size(), announced + 1);
}

TEST_F(TelemetryTest, DisabledTelemetryWritesNothing) {
  Start(TestConfig({{"telemetry", {{"enabled", false}}}}));
  Call("trackEvent", {"x", "{}"});
  Call("flushTelemetry");
  Settle();
  // Tests for the file itself, since Lines() couldn't tell a missing file from an empty one.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "sdk" / "telemetry.jsonl"));
}

}  // namespace
}  // namespace sdktest
