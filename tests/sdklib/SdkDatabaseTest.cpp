// The local SDK's database when the disk fails under it or its file is damaged. A disk that fails leaves every
// file as it was, byte for byte, and the database opens with everything once the disk works again; a damaged
// file is kept aside whole, with its journal, and the new one starts with every row that can still be read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/LogCapture.h"
#include "engine/platform/Files.h"
#include "engine/platform/StorageFaultVfs.h"
#include "sdklib/SdkDatabase.h"
#include "sdklib/SdkError.h"
#include "tests/engine/platform/DatabaseFiles.h"

namespace velto_local {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using Step = engine::StorageFaultVfs::Step;
using Fault = engine::StorageFaultVfs::Fault;
using engine::testing::DatabaseFiles;

constexpr int Accounts = 40;

std::string AccountId(int i) { return "acct" + std::to_string(i); }

void AddAccount(sqlite3* db, int i) {
  const std::string sql = "INSERT INTO accounts(id, display_name, guest, created_at) VALUES('" + AccountId(i) +
                          "', '" + std::string(300, static_cast<char>('a' + i % 26)) + "', 0, " +
                          std::to_string(i) + ")";
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
}

std::vector<std::string> AccountIds(SdkDatabase& db) {
  std::vector<std::string> ids;
  for (const auto& row : db.Query("SELECT id FROM accounts ORDER BY created_at")) ids.push_back(row.Text(0));
  return ids;
}

std::vector<std::string> AllAccountIds() {
  std::vector<std::string> ids;
  for (int i = 0; i < Accounts; ++i) ids.push_back(AccountId(i));
  return ids;
}

class SdkDatabaseTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::StorageFaultVfs::SetFilePlan(nullptr); }

  // A database as a killed process leaves it: the accounts spread over several pages of the file, the last
  // of them committed only to its journal.
  void Populate() {
    { SdkDatabase created(file); }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    for (int i = 0; i + 1 < Accounts; ++i) AddAccount(db, i);
    ASSERT_EQ(sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr), SQLITE_OK);
    AddAccount(db, Accounts - 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_GT(DatabaseFiles::Size(file.string() + "-wal"), 0u);
  }

  DatabaseFiles folder;
  std::filesystem::path file = folder.Path() / "sdk.db";
};

// How a failing disk shows while the database opens. `journal` says whether the database is left with its
// journal (a killed process) or closed cleanly (a read-only folder only bites when a journal must be made).
struct DiskFault {
  const char* name;
  bool journal;
  Fault (*plan)(Step step, std::string_view file);
};

const DiskFault DiskFaults[] = {
    {"UnableToOpen", true,
     [](Step step, std::string_view path) { return step == Step::Open && path.ends_with("sdk.db") ? Fault::IoError : Fault::None; }},
    {"IoErrorOnOpen", true, [](Step step, std::string_view) { return step == Step::Read ? Fault::IoError : Fault::None; }},
    {"ReadOnlyFolder", false,
     [](Step step, std::string_view path) {
       const bool creates = step == Step::Open && !std::filesystem::exists(std::filesystem::path(path));
       return creates || step == Step::Write || step == Step::Truncate ? Fault::ReadOnly : Fault::None;
     }},
};

class SdkDatabaseDiskFaultTest : public SdkDatabaseTest, public ::testing::WithParamInterface<DiskFault> {};

TEST_P(SdkDatabaseDiskFaultTest, LeavesEveryFileAsItWasAndOpensWithAllAccountsOnceTheDiskWorks) {
  Populate();
  if (!GetParam().journal) SdkDatabase(file).Exec("SELECT 1");  // closing the last connection empties the journal
  const auto before = folder.Snapshot();
  {
    LogCapture log;
    engine::StorageFaultVfs::SetFilePlan(GetParam().plan);
    EXPECT_THROW(SdkDatabase{file}, SdkError);
    engine::StorageFaultVfs::SetFilePlan(nullptr);
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "kept as"));
    EXPECT_FALSE(log.Contains(LogLevel::Error, "moved"));
  }
  EXPECT_EQ(folder.Snapshot(), before) << "a failing disk changed, moved or deleted files";
  SdkDatabase reopened(file);
  EXPECT_EQ(AccountIds(reopened), AllAccountIds());
}

INSTANTIATE_TEST_SUITE_P(Faults, SdkDatabaseDiskFaultTest, ::testing::ValuesIn(DiskFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// A damage done to a closed database, and which of its accounts the new database still has.
enum class Kept { All, AllButOnePage, Some };
struct Damage {
  const char* name;
  void (*make)(const std::filesystem::path& file);
  Kept kept;
};

const Damage Damages[] = {
    {"Header", [](const std::filesystem::path& f) { DatabaseFiles::Overwrite(f, 0, std::string(100, 'x')); }, Kept::All},
    // The file lost its last page: the rows on the pages before it are still there.
    {"Truncated", [](const std::filesystem::path& f) { DatabaseFiles::Truncate(f, DatabaseFiles::Size(f) - 4096); },
     Kept::Some},
    // The index of the accounts' keys is rebuilt from the table, so nothing is lost.
    {"IndexPage",
     [](const std::filesystem::path& f) { DatabaseFiles::DamagePage(f, DatabaseFiles::RootPage(f, "sqlite_autoindex_accounts_1")); },
     Kept::All},
    // A damaged page in the middle of a table costs the rows on it, and only those.
    {"TablePage", [](const std::filesystem::path& f) { DatabaseFiles::DamagePage(f, DatabaseFiles::MiddleLeaf(f, "accounts")); },
     Kept::AllButOnePage},
};

class SdkDatabaseDamageTest : public SdkDatabaseTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(SdkDatabaseDamageTest, IsKeptAsideWithItsJournalAndTheNewDatabaseHoldsWhatCouldBeRead) {
  Populate();
  SdkDatabase(file).Exec("SELECT 1");  // a clean close: every account in the file itself
  GetParam().make(file);
  // A journal that a damaged file leaves behind belongs to it and moves with it.
  DatabaseFiles::Write(file.string() + "-wal", "");
  DatabaseFiles::Write(file.string() + "-shm", "");
  const auto damaged = folder.Snapshot();

  LogCapture log;
  SdkDatabase reopened(file);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "is damaged"));
  const std::string aside = folder.OnlyNameStartingWith("sdk.db.damaged-");
  ASSERT_FALSE(aside.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "kept as " + (folder.Path() / aside).string()));
  const auto now = folder.Snapshot();
  for (const char* part : {"", "-wal", "-shm"}) ASSERT_TRUE(now.contains(aside + part)) << "missing " << aside + part;
  // The shared-memory index holds no data (SQLite rebuilds it from the journal); the rest must be untouched.
  EXPECT_EQ(now.at(aside), damaged.at("sdk.db"));
  EXPECT_EQ(now.at(aside + "-wal"), damaged.at("sdk.db-wal"));
  EXPECT_FALSE(now.contains("sdk.db.rebuilding"));
  EXPECT_FALSE(now.contains("sdk.db.header-repair"));

  const auto ids = AccountIds(reopened);
  switch (GetParam().kept) {
    case Kept::All: EXPECT_EQ(ids, AllAccountIds()); break;
    case Kept::Some:
      ASSERT_FALSE(ids.empty());
      EXPECT_LT(ids.size(), static_cast<std::size_t>(Accounts));
      EXPECT_EQ(ids.front(), AccountId(0));
      break;
    case Kept::AllButOnePage:
      ASSERT_GT(ids.size(), Accounts / 2u) << "more than the damaged page was lost";
      EXPECT_LT(ids.size(), static_cast<std::size_t>(Accounts));
      EXPECT_EQ(ids.front(), AccountId(0));
      EXPECT_EQ(ids.back(), AccountId(Accounts - 1)) << "rows after the damaged page were not carried over";
      break;
  }
  reopened.Exec("INSERT INTO meta(key, value) VALUES('after', 'works')");
  EXPECT_EQ(reopened.Meta("after"), "works");
}

INSTANTIATE_TEST_SUITE_P(Damages, SdkDatabaseDamageTest, ::testing::ValuesIn(Damages),
                         [](const auto& info) { return std::string(info.param.name); });

// When the replacement cannot be written (the disk filled up), the damaged file stays where it was, so that
// the next start tries again instead of starting over without its accounts.
TEST_F(SdkDatabaseTest, ADamagedFileThatCannotBeReplacedNowStaysInPlace) {
  Populate();
  SdkDatabase(file).Exec("SELECT 1");
  DatabaseFiles::DamagePage(file, DatabaseFiles::MiddleLeaf(file, "accounts"));
  const auto damaged = folder.Snapshot();
  engine::StorageFaultVfs::SetFilePlan(
      [](Step step, std::string_view) { return step == Step::Write ? Fault::DiskFull : Fault::None; });
  EXPECT_THROW(SdkDatabase{file}, SdkError);
  engine::StorageFaultVfs::SetFilePlan(nullptr);
  EXPECT_EQ(folder.Snapshot(), damaged);

  SdkDatabase reopened(file);
  EXPECT_FALSE(folder.OnlyNameStartingWith("sdk.db.damaged-").empty());
  EXPECT_GT(AccountIds(reopened).size(), Accounts / 2u);
}

// A database closed for a process that ends leaves its journal for the next opening; one closed otherwise is a
// single file. The request belongs to the database it was made on: a newer one on the same file (the library
// started again) still closes to a single file, with the rows both wrote.
TEST_F(SdkDatabaseTest, ClosingForExitLeavesTheJournalOnlyForTheDatabaseAskedAndKeepsEveryRow) {
  const std::string journal = file.string() + "-wal";
  {
    SdkDatabase db(file);
    db.SetMeta("first", "kept");
    db.KeepJournalAtClose();
  }
  EXPECT_GT(DatabaseFiles::Size(journal), 0u);
  {
    auto leaving = std::make_unique<SdkDatabase>(file);
    EXPECT_EQ(leaving->Meta("first"), "kept");
    leaving->KeepJournalAtClose();
    SdkDatabase current(file);
    leaving->SetMeta("older", "written");
    leaving.reset();
    current.SetMeta("newer", "written");
  }
  EXPECT_FALSE(std::filesystem::exists(journal));
  SdkDatabase reopened(file);
  for (const char* key : {"first", "older", "newer"}) EXPECT_NE(reopened.Meta(key), "") << key;
}

}  // namespace
}  // namespace velto_local
