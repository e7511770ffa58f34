// The store's checkpoint policy: writes never copy the journal themselves; a thread of the store's own does
// once the journal has grown past a few megabytes, and the journal stays bounded however long a writer runs.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

std::uintmax_t SizeOf(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(file, error);
  return error ? 0 : size;
}

std::filesystem::path Journal(const std::filesystem::path& file) { return file.string() + "-wal"; }

// 20 KB that differ from the previous write's in every page (SQLite skips rewriting unchanged overflow pages).
std::string Document(int i) { return std::to_string(i) + std::string(20 * 1024, static_cast<char>('a' + i % 26)); }

TEST(PreferenceStoreCheckpointTest, TheJournalReachesTheDatabaseFileWithoutAFlushAndStaysBounded) {
  testing::TempDir dir;
  const std::filesystem::path file = dir / "prefs.db";
  PreferenceStore store(file);
  ASSERT_TRUE(store.SetString("SaveData", Document(0)));
  const std::uintmax_t start = SizeOf(file);

  // A few hundred writes of a 20 KB document: past the background threshold, below the blocking one.
  for (int i = 1; i <= 300; ++i) ASSERT_TRUE(store.SetString("SaveData", Document(i)));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (SizeOf(file) <= start && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(SizeOf(file), start) << "a background checkpoint copied the journal into the database file";

  // A writer that never pauses still finds the journal bounded.
  std::uintmax_t peak = 0;
  for (int i = 0; i < 2500; ++i) {
    ASSERT_TRUE(store.SetString("SaveData", Document(i)));
    peak = std::max(peak, SizeOf(Journal(file)));
  }
  EXPECT_LT(peak, 24u * 1024 * 1024);
  EXPECT_EQ(store.Get("SaveData"), Document(2499));

  ASSERT_TRUE(store.Flush());
  PreferenceStore reopened(file);
  EXPECT_EQ(reopened.Get("SaveData"), Document(2499));
}

}  // namespace
}  // namespace engine
