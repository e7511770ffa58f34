#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/platform/PackagedFiles.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

class PackagedFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.Write("config/vtsdk_direct_config.json", R"({"appId":"numble"})");
    PackagedFiles::SetRoot(dir.Path());
  }
  void TearDown() override { PackagedFiles::SetRoot({}); }

  testing::TempDir dir;
};

TEST_F(PackagedFilesTest, ReadsOnTheWorker) {
  const auto read = PackagedFiles::ReadAsync("config/vtsdk_direct_config.json");
  ASSERT_TRUE(read->Wait(5s));
  EXPECT_TRUE(read->Succeeded());
  EXPECT_EQ(read->Error(), "");
  EXPECT_EQ(read->Text(), R"({"appId":"numble"})");
}

TEST_F(PackagedFilesTest, MissingFileFailsWithItsName) {
  const auto read = PackagedFiles::ReadAsync("config/store_fallback.json");
  ASSERT_TRUE(read->Wait(5s));
  EXPECT_FALSE(read->Succeeded());
  EXPECT_EQ(read->Error(), "not found: config/store_fallback.json");
  EXPECT_EQ(read->Text(), "");
}

TEST_F(PackagedFilesTest, PathsLeavingTheFolderFailAtOnce) {
  testing::TempDir outside;
  outside.Write("secret.txt", "secret");
  const auto escape = std::filesystem::relative(outside / "secret.txt", dir.Path()).string();
  ASSERT_NE(escape.find(".."), std::string::npos);
  for (const std::string& path : {escape, (outside / "secret.txt").string(), std::string("config/../../x"),
                                  std::string(""), std::string("..")}) {
    const auto read = PackagedFiles::ReadAsync(path);
    EXPECT_TRUE(read->IsDone()) << path;
    EXPECT_FALSE(read->Succeeded()) << path;
    EXPECT_NE(read->Error(), "") << path;
    EXPECT_EQ(read->Text(), "") << path;
  }
}

// The worker blocks on a named pipe until the test writes to it, so the abort surely lands mid-read.
TEST_F(PackagedFilesTest, AbortEndsTheReadAndDropsTheLateResult) {
  const auto fifo = dir / "config" / "slow.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const auto read = PackagedFiles::ReadAsync("config/slow.json");
  const int writer = ::open(fifo.c_str(), O_WRONLY);  // returns once the worker opened the pipe for reading
  ASSERT_GE(writer, 0);
  EXPECT_FALSE(read->IsDone());
  read->Abort();
  EXPECT_TRUE(read->IsDone());
  EXPECT_FALSE(read->Succeeded());
  EXPECT_EQ(read->Error(), "aborted");

  ASSERT_EQ(::write(writer, "late", 4), 4);
  ::close(writer);
  // Reads run in order: once the next one is done, the aborted one has finished on the worker too.
  const auto next = PackagedFiles::ReadAsync("config/vtsdk_direct_config.json");
  ASSERT_TRUE(next->Wait(5s));
  EXPECT_TRUE(next->Succeeded());
  EXPECT_EQ(read->Error(), "aborted");
  EXPECT_EQ(read->Text(), "");
}

}  // namespace
}  // namespace engine
