/*
 * Checks the two places where log lines end up: a capture that listens for as long as it exists,
 * and a file that is rotated when opened.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/LogCapture.h"
#include "tests/engine/core/EngineFixture.h"

namespace engine::testing {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogTest, CaptureCollectsLinesWhileItLives) {
  const int subscribersBefore = Log::Messages.Count();
  // Held in an optional so that the capture can be ended in the middle of the test with reset.
  std::optional<LogCapture> capture(std::in_place);
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  EXPECT_TRUE(capture->Contains(LogLevel::Warning, "two"));
  EXPECT_FALSE(capture->Contains(LogLevel::Info, "two"));
  EXPECT_EQ(capture->Count(LogLevel::Error), 1);
  EXPECT_EQ(capture->Lines().size(), 3u);
  capture.reset();
  Log::Info("after");  // no subscriber left behind to write into the freed capture
  EXPECT_EQ(Log::Messages.Count(), subscribersBefore);
}

TEST(LogTest, TheFileKeepsThePreviousRunAside) {
  TempDir dir;
  const auto file = dir.Path() / "numble.log";
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Warning("first run");
  // Opening the same path again moves the first run's file to numble.log.1 and starts an empty
  // one, so each line is found in just one of them.
  ASSERT_TRUE(Log::OpenFile(file));
  Log::Error("second run");
  Log::CloseFile();
  EXPECT_NE(ReadAll(file).find("ERROR second run"), std::string::npos);
  EXPECT_EQ(ReadAll(file).find("first run"), std::string::npos);
  EXPECT_NE(ReadAll(dir.Path() / "numble.log.1").find("WARN first run"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
