/*
 * Checks that reading a file returns its exact bytes, or none and a reason.
 */
#include "engine/platform/Files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/engine/platform/TempDir.h"

namespace engine::testing {
namespace {

TEST(FilesTest, AFileIsReadWholeAndExactlyWhateverItsSize) {
  TempDir dir;
  std::string large;
  // 7 and 256 share no factor, so each byte value turns up, NUL and line ends included.
  for (int i = 0; i < 200'000; ++i) large.push_back(static_cast<char>(i * 7 % 256));  // three blocks and a part
  // The explicit length 3 keeps the NULs, where a plain literal would stop at the first.
  for (const std::string& bytes : {std::string(), std::string("\0x\0", 3), large}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(Files::Read(dir.Write("file.bin", bytes)), bytes);
  }
}

TEST(FilesTest, AMissingFileIsNoneWithTheReason) {
  TempDir dir;
  std::string error;
  EXPECT_EQ(Files::Read(dir.Path() / "absent", &error), std::nullopt);
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
}  // namespace engine::testing
