#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/LogCapture.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Files.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

class BrowserTest : public ::testing::Test {
 protected:
  // The launcher is static state, so it is reset for later tests.
  void TearDown() override { Browser::SetLauncher({}); }

  // A launcher that records its last argument in record (complete once it appears) and chats on stdout.
  void RecordInto(const std::filesystem::path& record) {
    // With sh -c, the record path becomes $0 and the URL appended by Open becomes $1. The rename
    // makes the record appear only when fully written.
    Browser::SetLauncher({"/bin/sh", "-c",
                          R"(echo launcher chatter; printf '%s' "$1" > "$0.part" && mv "$0.part" "$0")",
                          record.string()});
  }

  // The launcher runs detached; wait for its record instead of its exit.
  static std::optional<std::string> AwaitRecord(const std::filesystem::path& record) {
    // Waits about 5 seconds at most, so a launcher that never writes fails the comparison instead
    // of hanging.
    for (int i = 0; i < 500 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Files::Read(record);
  }

  testing::TempDir dir;
};

TEST_F(BrowserTest, UrlReachesTheLauncherAsOneUntouchedArgument) {
  const std::vector<std::string> urls = {
      "https://store.example/app?id=numble&ref=settings",
      "https://example.com/a b 'c' \"d\"",
      "https://example.com/;touch injected;$(touch injected2)`touch injected3`",
      "-not-an-option",
  };
  ::testing::internal::CaptureStdout();
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // A new name per URL keeps an earlier record from ending the wait.
    const auto record = dir / ("record" + std::to_string(i));
    RecordInto(record);
    ASSERT_TRUE(Browser::Open(urls[i])) << urls[i];
    EXPECT_EQ(AwaitRecord(record), urls[i]);
  }
  // The script echoes before it writes its record, so any leaked chatter is already captured here.
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "standard output belongs to the console";
  for (const char* name : {"injected", "injected2", "injected3"}) EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(BrowserTest, FailsWithoutAUrlOrALauncher) {
  EXPECT_FALSE(Browser::Open(""));
  Browser::SetLauncher({(dir / "no-such-launcher").string()});
  LogCapture log;
  EXPECT_FALSE(Browser::Open("https://example.com"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no-such-launcher"));
}

}  // namespace
}  // namespace engine
