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

// A store whose first save is flushed, with or without an older reader holding the file's snapshot from then.
struct FlushedStore {
  explicit FlushedStore(bool readerHoldsOldSnapshot) : store(dir / "prefs.db") {
    EXPECT_TRUE(store.SetString("SaveData", "{}"));
    EXPECT_TRUE(store.Flush());
    if (readerHoldsOldSnapshot) reader.emplace(dir / "prefs.db");
  }
  testing::TempDir dir;
  PreferenceStore store;
  std::optional<OldSnapshotReader> reader;
};

TEST(PreferenceStoreDurabilityTest, AFlushThatReportsSuccessLeavesNoWriteUnsynced) {
  for (const bool readerHoldsOldSnapshot : {false, true}) {
    SCOPED_TRACE(readerHoldsOldSnapshot ? "a reader holds an older snapshot" : "no other reader");
    FlushedStore flushed(readerHoldsOldSnapshot);
    PreferenceStore& store = flushed.store;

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
    FlushedStore flushed(readerHoldsOldSnapshot);
    PreferenceStore& store = flushed.store;

    ASSERT_TRUE(store.SetString("SaveData", std::string(3000, 'x')));
    testing::StorageSteps steps(testing::StorageSteps::FailingSyncs::All);
    EXPECT_FALSE(store.Flush());
  }
}

}  // namespace
}  // namespace engine
