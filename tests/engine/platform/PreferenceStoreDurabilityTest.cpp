// What a store call reports as on the disk reached a sync: every file step is recorded through the fault
// layer, and after a flush that returned true no file may hold a write that no sync followed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "engine/platform/PreferenceStore.h"
#include "tests/engine/platform/StorageSteps.h"
#include "tests/engine/platform/TempDir.h"

namespace engine {
namespace {

// Another connection that keeps reading the file as it was (another instance of the app, a backup tool), so a
// checkpoint cannot copy the journal frames written after its snapshot.
class OldSnapshotReader {
 public:
  explicit OldSnapshotReader(const std::filesystem::path& file) {
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr);
  }
  ~OldSnapshotReader() { sqlite3_close(db); }
  OldSnapshotReader(const OldSnapshotReader&) = delete;
  OldSnapshotReader& operator=(const OldSnapshotReader&) = delete;

 private:
  sqlite3* db = nullptr;
};

TEST(PreferenceStoreDurabilityTest, AFlushThatReportsSuccessLeavesNoWriteUnsynced) {
  for (const bool readerHoldsOldSnapshot : {false, true}) {
    SCOPED_TRACE(readerHoldsOldSnapshot ? "a reader holds an older snapshot" : "no other reader");
    testing::TempDir dir;
    const std::filesystem::path file = dir / "prefs.db";
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("SaveData", "{}"));
    ASSERT_TRUE(store.Flush());
    std::optional<OldSnapshotReader> reader;
    if (readerHoldsOldSnapshot) reader.emplace(file);

    testing::StorageSteps steps;
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.SetString("SaveData", std::string(3000, static_cast<char>('a' + i))));
    ASSERT_GT(steps.Writes(), 0);
    ASSERT_FALSE(steps.Unsynced().empty()) << "commits are not synced one by one";
    ASSERT_TRUE(store.Flush());
    EXPECT_TRUE(steps.Unsynced().empty()) << "written but never synced: " << *steps.Unsynced().begin();
  }
}

TEST(PreferenceStoreDurabilityTest, AFlushWhoseSyncsFailReportsFailure) {
  for (const bool readerHoldsOldSnapshot : {false, true}) {
    SCOPED_TRACE(readerHoldsOldSnapshot ? "a reader holds an older snapshot" : "no other reader");
    testing::TempDir dir;
    const std::filesystem::path file = dir / "prefs.db";
    PreferenceStore store(file);
    ASSERT_TRUE(store.SetString("SaveData", "{}"));
    ASSERT_TRUE(store.Flush());
    std::optional<OldSnapshotReader> reader;
    if (readerHoldsOldSnapshot) reader.emplace(file);

    ASSERT_TRUE(store.SetString("SaveData", std::string(3000, 'x')));
    testing::StorageSteps steps(testing::StorageSteps::FailingSyncs::All);
    EXPECT_FALSE(store.Flush());
  }
}

}  // namespace
}  // namespace engine
