// The fault matrix of the preference store (docs/reliability.md): the store holds a save document and the
// account archive, flushed; then it opens while the disk fails or after its file was damaged, and the app
// tries to write. Each row fixes what the store does, what is on disk afterwards, and what comes back once the
// fault has cleared: every flushed value, from the live store or, after damage, from the file kept aside.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/LogCapture.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/platform/StorageFaultVfs.h"
#include "tests/engine/platform/DatabaseFiles.h"

namespace engine {
namespace {

using testing::DatabaseFiles;
using Step = StorageFaultVfs::Step;
using Fault = StorageFaultVfs::Fault;
namespace fs = std::filesystem;

const std::map<std::string, std::string> Flushed = {
    {"SaveData", R"({"PlayerToken":850,"SdkAccountId":"alice"})"},
    {"SdkAccountArchives", R"({"4f2c":{"a":"guest","save":"{\"PlayerToken\":420}"}})"},
};

// What the store does while the fault lasts.
enum class Store {
  Works,       // opens the file; writes and flushes work
  Refuses,     // opens the file; every write and flush reports failure, the previous values stay
  InMemory,    // cannot use the file: values live in memory for this session, and it says so
  StartsAnew,  // the damaged file is kept aside whole and a new, empty store starts
};
enum class Disk { Unchanged, InPlace, KeptAside };

struct Row {
  const char* name;
  bool killed;  // the store is left as a killed process leaves it, its journal holding a commit after the flush
  void (*damage)(const fs::path& file);
  Fault (*plan)(Step step, std::string_view file);
  Store store;
  Disk disk;
};

bool IsNew(std::string_view file) { return !fs::exists(fs::path(file)); }

const Row Rows[] = {
    {"FullDisk", true, nullptr,
     [](Step s, std::string_view) { return s == Step::Write || s == Step::Truncate ? Fault::DiskFull : Fault::None; },
     Store::Refuses, Disk::Unchanged},
    {"ReadOnlyFolder", false, nullptr,
     [](Step s, std::string_view f) {
       return (s == Step::Open && IsNew(f)) || s == Step::Write || s == Step::Truncate ? Fault::ReadOnly : Fault::None;
     },
     Store::InMemory, Disk::Unchanged},
    {"IoErrorOnOpen", true, nullptr,
     [](Step s, std::string_view f) { return s == Step::Open && f.ends_with("prefs.db") ? Fault::IoError : Fault::None; },
     Store::InMemory, Disk::Unchanged},
    {"IoErrorOnRead", true, nullptr, [](Step s, std::string_view) { return s == Step::Read ? Fault::IoError : Fault::None; },
     Store::InMemory, Disk::Unchanged},
    {"IoErrorOnWrite", true, nullptr, [](Step s, std::string_view) { return s == Step::Write ? Fault::IoError : Fault::None; },
     Store::Refuses, Disk::Unchanged},
    {"IoErrorOnSync", true, nullptr, [](Step s, std::string_view) { return s == Step::Sync ? Fault::IoError : Fault::None; },
     Store::Refuses, Disk::InPlace},
    {"TruncatedFile", false, [](const fs::path& f) { DatabaseFiles::Truncate(f, DatabaseFiles::Size(f) - 4096); }, nullptr,
     Store::StartsAnew, Disk::KeptAside},
    {"DamagedHeader", false, [](const fs::path& f) { DatabaseFiles::Overwrite(f, 0, std::string(100, '\x5a')); }, nullptr,
     Store::StartsAnew, Disk::KeptAside},
    {"DamagedPage", false, [](const fs::path& f) { DatabaseFiles::DamagePage(f, DatabaseFiles::RootPage(f, "prefs")); },
     nullptr, Store::StartsAnew, Disk::KeptAside},
    {"MissingJournal", true, [](const fs::path& f) { fs::remove(f.string() + "-wal"); }, nullptr, Store::Works,
     Disk::InPlace},
};

class PreferenceStoreFaultMatrixTest : public ::testing::TestWithParam<Row> {
 protected:
  void TearDown() override { StorageFaultVfs::SetFilePlan(nullptr); }

  // The flushed values, spread over a few pages; a killed store also has one commit after the flush.
  void Fill(bool killed) {
    std::optional<PreferenceStore> store(std::in_place, file);
    for (const auto& [key, value] : Flushed) ASSERT_TRUE(store->SetString(key, value));
    for (int i = 0; i < 12; ++i) ASSERT_TRUE(store->SetString("Filler" + std::to_string(i), std::string(900, 'f')));
    ASSERT_TRUE(store->Flush());
    if (!killed) return;
    ASSERT_TRUE(store->SetString("AfterFlush", "in the journal only"));
    DatabaseFiles copy;
    for (const char* part : {"", "-wal", "-shm"}) fs::copy_file(file.string() + part, copy / (std::string("p") + part));
    store.reset();  // closing checkpoints; the copies are the files as a kill leaves them
    for (const char* part : {"", "-wal", "-shm"}) {
      fs::remove(file.string() + part);
      fs::copy_file(copy / (std::string("p") + part), file.string() + part);
    }
  }
  // The store's files with their bytes; the shared-memory index by name only (it holds no data).
  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      const std::string name = entry.path().filename().string();
      files[name] = name.ends_with("-shm") ? "" : DatabaseFiles::Read(entry.path());
    }
    return files;
  }
  static void ExpectFlushedValues(PreferenceStore& store) {
    for (const auto& [key, value] : Flushed) EXPECT_EQ(store.Get(key), value) << key;
  }

  DatabaseFiles folder;
  fs::path file = folder / "prefs.db";
};

TEST_P(PreferenceStoreFaultMatrixTest, EachFaultHasItsOutcomeAndNothingFlushedIsLost) {
  const Row& row = GetParam();
  Fill(row.killed);
  if (row.damage) row.damage(file);
  const auto before = Files();

  {
    LogCapture log;
    if (row.plan) StorageFaultVfs::SetFilePlan(row.plan);
    PreferenceStore store(file);
    EXPECT_EQ(store.IsInMemory(), row.store == Store::InMemory);
    const bool wrote = store.SetString("DuringFault", "x");
    const bool flushed = store.Flush();
    switch (row.store) {
      case Store::Works:
        ExpectFlushedValues(store);
        EXPECT_TRUE(wrote && flushed);
        break;
      case Store::Refuses:
        ExpectFlushedValues(store);
        EXPECT_FALSE(wrote && flushed) << "a write that cannot last is reported as lasting";
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Preference store"));
        break;
      case Store::InMemory:
        EXPECT_TRUE(log.Contains(LogLevel::Error, "memory"));
        EXPECT_FALSE(flushed);
        break;
      case Store::StartsAnew:
        EXPECT_FALSE(store.HasKey("SaveData"));
        EXPECT_TRUE(wrote && flushed);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged file kept as"));
        break;
    }
  }
  StorageFaultVfs::SetFilePlan(nullptr);

  const auto after = Files();
  fs::path aside;
  for (const auto& [name, bytes] : after) {
    if (name.starts_with("prefs.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) aside = folder / name;
  }
  switch (row.disk) {
    case Disk::Unchanged:
      EXPECT_TRUE(after == before) << "the failing disk changed, moved or removed a file";
      break;
    case Disk::InPlace:
      EXPECT_TRUE(aside.empty());
      EXPECT_TRUE(after.contains("prefs.db"));
      break;
    case Disk::KeptAside:
      ASSERT_FALSE(aside.empty()) << "the damaged file was not kept";
      EXPECT_TRUE(after.at(aside.filename().string()) == before.at("prefs.db")) << "the kept file is not the damaged one";
      break;
  }

  PreferenceStore reopened(file);
  EXPECT_FALSE(reopened.IsInMemory());
  if (row.disk != Disk::KeptAside) {
    ExpectFlushedValues(reopened);
    if (row.killed && !row.damage) {
      EXPECT_EQ(reopened.Get("AfterFlush"), "in the journal only");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, PreferenceStoreFaultMatrixTest, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
