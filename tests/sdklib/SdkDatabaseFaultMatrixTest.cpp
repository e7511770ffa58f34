// The fault matrix of the local SDK's database (docs/reliability.md): two accounts are known, then the library
// starts while the disk fails or after the file was damaged. Each row fixes what the host hears (and so what the
// player sees), what is on disk afterwards, and that both accounts come back once the fault has cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/InteropException.h"
#include "engine/platform/StorageFaultVfs.h"
#include "tests/engine/platform/DatabaseFiles.h"
#include "tests/sdklib/SdkTestSupport.h"

namespace sdktest {
namespace {

using engine::testing::DatabaseFiles;
using Step = engine::StorageFaultVfs::Step;
using Fault = engine::StorageFaultVfs::Fault;
namespace fs = std::filesystem;

// What the library answers the host's start with.
enum class Outcome {
  Signs,    // the last account signs in: the player plays on
  Fails,    // initialize fails: the host shows its panel, "Unable to start online services. Please retry."
  Blocked,  // the sign-in fails with a retryable BootstrapBlocked: the host shows the same panel
};
// What the start leaves in the database's folder.
enum class Disk {
  Unchanged,  // every file byte for byte as before
  InPlace,    // the same files (the journal may have grown), nothing kept aside or removed
  KeptAside,  // the damaged file and its journal kept whole under a new name beside a new database
};

struct Row {
  const char* name;
  bool killed;  // the start finds the files as a killed process leaves them, its journal holding commits
  void (*damage)(const fs::path& db);  // done to the files before the start
  Fault (*plan)(Step step, std::string_view file);  // the disk while the library starts
  Outcome start;
  Disk disk;
};

bool IsNew(std::string_view file) { return !fs::exists(fs::path(file)); }

const Row Rows[] = {
    {"FullDisk", true, nullptr,
     [](Step s, std::string_view) { return s == Step::Write || s == Step::Truncate ? Fault::DiskFull : Fault::None; },
     Outcome::Blocked, Disk::Unchanged},
    {"ReadOnlyFolder", false, nullptr,
     [](Step s, std::string_view f) {
       return (s == Step::Open && IsNew(f)) || s == Step::Write || s == Step::Truncate ? Fault::ReadOnly : Fault::None;
     },
     Outcome::Fails, Disk::Unchanged},
    {"IoErrorOnOpen", true, nullptr,
     [](Step s, std::string_view f) { return s == Step::Open && f.ends_with("sdk.db") ? Fault::IoError : Fault::None; },
     Outcome::Fails, Disk::Unchanged},
    {"IoErrorOnRead", true, nullptr, [](Step s, std::string_view) { return s == Step::Read ? Fault::IoError : Fault::None; },
     Outcome::Fails, Disk::Unchanged},
    {"IoErrorOnWrite", true, nullptr, [](Step s, std::string_view) { return s == Step::Write ? Fault::IoError : Fault::None; },
     Outcome::Blocked, Disk::Unchanged},
    {"IoErrorOnSync", true, nullptr, [](Step s, std::string_view) { return s == Step::Sync ? Fault::IoError : Fault::None; },
     Outcome::Signs, Disk::InPlace},
    {"TruncatedFile", false, [](const fs::path& db) { DatabaseFiles::Truncate(db, DatabaseFiles::Size(db) - 4096); },
     nullptr, Outcome::Signs, Disk::KeptAside},
    {"DamagedHeader", false, [](const fs::path& db) { DatabaseFiles::Overwrite(db, 0, std::string(100, '\x5a')); },
     nullptr, Outcome::Signs, Disk::KeptAside},
    {"DamagedPage", false,
     [](const fs::path& db) { DatabaseFiles::DamagePage(db, DatabaseFiles::RootPage(db, "sqlite_autoindex_accounts_1")); },
     nullptr, Outcome::Signs, Disk::KeptAside},
    {"MissingJournal", true, [](const fs::path& db) { fs::remove(db.string() + "-wal"); }, nullptr, Outcome::Signs,
     Disk::InPlace},
};

class SdkDatabaseFaultMatrixTest : public SdkLibraryTest, public ::testing::WithParamInterface<Row> {
 protected:
  void TearDown() override {
    engine::StorageFaultVfs::SetFilePlan(nullptr);
    SdkLibraryTest::TearDown();
  }
  fs::path Folder() const { return dataDir / "sdk"; }
  fs::path Db() const { return Folder() / "sdk.db"; }

  // A new guest, then "alice", each with a cloud save; alice signed in last.
  void MakeTwoAccounts() {
    Start();
    BootstrapAndWait();
    guest = Call("getUserId").AsString();
    ASSERT_TRUE(bridge->Sdk()->SwitchAccount("alice"));
    ASSERT_TRUE(listener->WaitFor("BootstrapReady", 2));
    Settle();
    // A new account reaches the file itself on the library's checkpoint thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (DatabaseFiles::Read(Db()).find("alice") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // Ends the library as a killed process would: its files as they are while it runs.
  void Kill() {
    DatabaseFiles scratch;
    for (const char* part : {"", "-wal", "-shm"}) {
      if (fs::exists(Db().string() + part)) fs::copy_file(Db().string() + part, scratch / (std::string("sdk.db") + part));
    }
    bridge.reset();
    Settle();
    for (const char* part : {"", "-wal", "-shm"}) {
      fs::remove(Db().string() + part);
      if (fs::exists(scratch / (std::string("sdk.db") + part)))
        fs::copy_file(scratch / (std::string("sdk.db") + part), Db().string() + part);
    }
  }
  void Close() {
    bridge.reset();
    Settle();
  }
  // Starts the library on the folder as it is; false when initialize failed.
  bool TryStart() {
    try {
      Start();
      return true;
    } catch (const engine::InteropException&) {
      return false;
    }
  }
  // The database's files with their bytes; the shared-memory index only by name, as SQLite rewrites it at every
  // open (it holds no data, only an index of the journal).
  std::map<std::string, std::string> FolderFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(Folder())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("sdk.db")) files[name] = name.ends_with("-shm") ? "" : DatabaseFiles::Read(entry.path());
    }
    return files;
  }
  void ExpectBothAccounts() {
    std::vector<std::string> known;
    for (const auto& account : bridge->Sdk()->KnownAccounts()) known.push_back(account.id);
    EXPECT_NE(std::find(known.begin(), known.end(), guest), known.end()) << "the guest account was lost";
    EXPECT_NE(std::find(known.begin(), known.end(), "alice"), known.end()) << "alice was lost";
    EXPECT_EQ(Call("getUserId").AsString(), "alice") << "the last account does not sign in";
  }

  std::string guest;
};

TEST_P(SdkDatabaseFaultMatrixTest, EachFaultHasItsOutcomeAndNoAccountIsLost) {
  const Row& row = GetParam();
  MakeTwoAccounts();
  if (row.killed) {
    Kill();
    ASSERT_GT(DatabaseFiles::Size(Db().string() + "-wal"), 0u) << "the journal holds the last commits";
  } else {
    Close();
  }
  if (row.damage) row.damage(Db());
  const auto before = FolderFiles();

  if (row.plan) engine::StorageFaultVfs::SetFilePlan(row.plan);
  const bool started = TryStart();
  ASSERT_EQ(started, row.start != Outcome::Fails);
  if (row.start == Outcome::Signs) {
    BootstrapAndWait();
    ExpectBothAccounts();
  } else if (row.start == Outcome::Blocked) {
    Call("bootstrap");
    const auto blocked = listener->WaitFor("BootstrapBlocked");
    ASSERT_TRUE(blocked.has_value());
    EXPECT_EQ((*blocked)["retryable"], true);
    EXPECT_TRUE(listener->Payloads("BootstrapReady").empty());
  }
  Close();
  engine::StorageFaultVfs::SetFilePlan(nullptr);

  const auto after = FolderFiles();
  switch (row.disk) {
    case Disk::Unchanged:
      EXPECT_TRUE(after == before) << "the failing disk changed, moved or removed a file";
      break;
    case Disk::InPlace:
      for (const auto& [name, bytes] : before) EXPECT_TRUE(after.contains(name) || name.ends_with("-wal") || name.ends_with("-shm")) << name;
      EXPECT_TRUE(after.contains("sdk.db"));
      for (const auto& [name, bytes] : after) EXPECT_FALSE(name.starts_with("sdk.db.damaged-")) << name;
      break;
    case Disk::KeptAside: {
      std::string aside;
      for (const auto& [name, bytes] : after) {
        if (name.starts_with("sdk.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) aside = name;
      }
      ASSERT_FALSE(aside.empty()) << "the damaged file was not kept";
      EXPECT_TRUE(after.at(aside) == before.at("sdk.db")) << "the kept file is not the damaged one";
      break;
    }
  }

  ASSERT_TRUE(TryStart()) << "the start fails after the fault cleared";
  BootstrapAndWait();
  ExpectBothAccounts();
}

INSTANTIATE_TEST_SUITE_P(Rows, SdkDatabaseFaultMatrixTest, ::testing::ValuesIn(Rows),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sdktest
