// Hashing, random identifiers, the device id and the UTC clock.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <set>

#include "engine/core/LogCapture.h"
#include "engine/platform/Clock.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Files.h"
#include "engine/platform/Guid.h"
#include "engine/platform/Sha256.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// Accepts exactly 32 lower-case hex digits; upper case, dashes or a trailing newline fail.
bool IsHex32(const std::string& text) {
  return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(Sha256Test, KnownDigests) {
  // The lengths exercise padding: the 56-byte text leaves no room for the marker and length in its
  // 64-byte block, so a second is needed, and a million bytes fill 15625 blocks exactly.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [input, digest] : cases) EXPECT_EQ(Sha256::Hex(input), digest) << input.substr(0, 10);
  // The explicit length keeps the NUL, showing that text and byte vectors hash alike and that
  // hashing does not stop at it.
  const std::string withNul("a\0b", 3);
  const std::vector<std::uint8_t> bytes{'a', 0, 'b'};
  EXPECT_EQ(Sha256::Hex(withNul), Sha256::Hex(bytes));
  EXPECT_NE(Sha256::Hex(withNul), Sha256::Hex("a"));
}

TEST(GuidTest, RandomLowerHexIdentifiers) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string id = Guid::NewHex32();
    ASSERT_TRUE(IsHex32(id)) << id;
    seen.insert(id);
  }
  // The set drops duplicates, so a full count means no identifier came twice.
  EXPECT_EQ(seen.size(), 1000u);
}

class DeviceIdTest : public ::testing::Test {
 protected:
  void TearDown() override { DataDirectory::Set(previous); }

  // Read when the fixture is built, before a test changes the process-wide directory, and put back
  // in TearDown.
  std::filesystem::path previous = DataDirectory::Path();
  testing::TempDir dir;
};

TEST_F(DeviceIdTest, StablePerDataDirectory) {
  DataDirectory::Set(dir / "a");
  const std::string a = DeviceId::Get();
  ASSERT_TRUE(IsHex32(a)) << a;
  DataDirectory::Set(dir / "b");
  const std::string b = DeviceId::Get();
  EXPECT_NE(a, b);
  // Returning to the first directory must give its own id again, not the one last used for b.
  DataDirectory::Set(dir / "a");
  EXPECT_EQ(DeviceId::Get(), a);
  EXPECT_EQ(Files::Read(dir / "a" / DeviceId::FileName), a + "\n");
}

TEST_F(DeviceIdTest, DamagedFileIsReplaced) {
  // Nine characters that are not all hex cannot pass for an id, as after a write cut short.
  dir.Write(std::filesystem::path("c") / DeviceId::FileName, "half-writ");
  DataDirectory::Set(dir / "c");
  LogCapture log;
  const std::string id = DeviceId::Get();
  EXPECT_TRUE(IsHex32(id)) << id;
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged"));
  EXPECT_EQ(Files::Read(dir / "c" / DeviceId::FileName), id + "\n");
}

TEST_F(DeviceIdTest, WithoutDataDirectoryLastsForTheProcessAndWritesNothing) {
  DataDirectory::Set({});
  const auto cwd = std::filesystem::current_path();
  // The empty temp folder becomes the working directory, so a stray file written to a relative
  // path would show up in it.
  std::filesystem::current_path(dir.Path());
  const std::string id = DeviceId::Get();
  EXPECT_TRUE(IsHex32(id)) << id;
  EXPECT_EQ(DeviceId::Get(), id);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
  std::filesystem::current_path(cwd);
}

// Processes starting together on a fresh data directory agree on one id.
TEST_F(DeviceIdTest, ProcessesRacingOnAFreshDirectoryAgree) {
  // Set before forking, so the children inherit the same directory, and no id is requested
  // beforehand that they could inherit too.
  DataDirectory::Set(dir / "shared");
  int ids[2];
  ASSERT_EQ(::pipe(ids), 0);
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Each child sends its id in one small write, which a pipe keeps whole, so ids do not
      // interleave. Leaving by _exit skips the test runner's exit handlers.
      const std::string id = DeviceId::Get();
      ::_exit(::write(ids[1], id.data(), id.size()) == static_cast<ssize_t>(id.size()) ? 0 : 1);
    }
    children.push_back(child);
  }
  ::close(ids[1]);
  // Waiting before reading cannot block the children, as 8 ids of 32 bytes fit in the pipe's
  // buffer.
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::string all;
  char buffer[512];
  // The read returns 0 at the end because the parent closed its write end and the children have
  // exited.
  for (ssize_t n; (n = ::read(ids[0], buffer, sizeof buffer)) > 0;)
    all.append(buffer, static_cast<std::size_t>(n));
  ::close(ids[0]);
  ASSERT_EQ(all.size(), 8u * 32);
  for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(all.substr(i * 32, 32), all.substr(0, 32));
  // The parent, asking last, must adopt the id the children settled on.
  EXPECT_EQ(DeviceId::Get(), all.substr(0, 32));
  for (const auto& entry : std::filesystem::directory_iterator(dir / "shared"))
    EXPECT_EQ(entry.path().filename(), DeviceId::FileName) << "left behind: " << entry.path();
}

TEST(ClockTest, OverrideAndOffsetShiftUtcTime) {
  Clock::SetOverrideMs(1'700'000'000'123);
  EXPECT_EQ(Clock::UtcNowMs(), 1'700'000'000'123);
  // Clearing the override lets the system clock show through, so the offset of minus one day can
  // be measured.
  Clock::SetOverrideMs(std::nullopt);
  Clock::SetOffsetMs(-86'400'000);
  const auto system = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  // The two clocks are read at slightly different moments, hence the tolerance of a second.
  EXPECT_NEAR(static_cast<double>(Clock::UtcNowMs()), static_cast<double>(system - 86'400'000), 1000.0);
  Clock::Reset();
  EXPECT_NEAR(static_cast<double>(Clock::UtcNowMs()), static_cast<double>(system), 1000.0);
}

TEST(DataDirectoryTest, SetCreatesTheFolderOrReportsWhyNot) {
  const std::filesystem::path previous = DataDirectory::Path();
  testing::TempDir dir;
  EXPECT_TRUE(DataDirectory::Set(dir / "nested" / "data"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "nested" / "data"));
  EXPECT_EQ(DataDirectory::Path(), dir / "nested" / "data");

  // A plain file cannot hold a subfolder, so creating the directory beneath it must fail.
  const auto blocker = dir.Write("blocker", "a file");
  LogCapture log;
  EXPECT_FALSE(DataDirectory::Set(blocker / "data"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "blocker"));
  DataDirectory::Set(previous);
}

}  // namespace
}  // namespace engine
