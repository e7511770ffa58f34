// What the player sees when the local SDK's database fails, through the real numble: a database that cannot be
// opened now blocks the start with the host's panel and leaves every file where it is, and Retry signs the same
// account back in once the file can be opened; a damaged database is kept aside, and the same account plays on
// at once from the rows that could still be read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/AppSessionFixture.h"

namespace numble::testing {
namespace {

namespace fs = std::filesystem;
using Json = AppSessionFixture::Json;

constexpr const char* RetryButton = "VeltoSdkHostErrorPanel/Card/Button_Retry";

class StorageFaultFlowTest : public AppSessionFixture {
 protected:
  fs::path SdkFolder() { return work / "data" / "sdk"; }
  fs::path SdkDb() { return SdkFolder() / "sdk.db"; }
  std::string Account() { return Send("sdk state").value("account", std::string()); }
  // The databases kept aside (their journal files beside them aside).
  std::vector<std::string> KeptAside() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SdkFolder())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("sdk.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) names.push_back(name);
    }
    return names;
  }
  // A first run that makes an account and leaves the app; its account. The app leaves its journal at exit; it is
  // copied into the database file here, so the file alone holds every row and the tests' faults hit it.
  std::string FirstRun() {
    Launch();
    const std::string account = Account();
    EXPECT_FALSE(account.empty());
    Close();
    EXPECT_TRUE(fs::exists(SdkDb().string() + "-wal")) << "the app copied its journal in at exit";
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(SdkDb().c_str(), &db), SQLITE_OK);
    // The last connection to close checkpoints, once it has read the file and so knows its journal.
    EXPECT_EQ(sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_FALSE(fs::exists(SdkDb().string() + "-wal"));
    return account;
  }
  // Starts the app again on the same data without waiting for the start page.
  void Relaunch() {
    session = std::make_unique<ConsoleSession>(
        std::vector<std::string>{"--seed", seed, "--data-dir", (work / "data").string(), "--log-level", "warning"},
        work.Path());
  }
  // Quits; the run logged the database's trouble as errors, so only the exit is checked.
  void Quit() {
    EXPECT_EQ(session->Quit(), 0) << session->Errors();
    session.reset();
  }
};

TEST_F(StorageFaultFlowTest, ADatabaseThatCannotBeOpenedShowsThePanelAndRetrySignsTheSameAccountIn) {
  const std::string account = FirstRun();
  // The journal's name is taken by a folder: SQLite cannot open the database (as on an I/O error or a folder
  // that cannot be written), and the file itself is sound.
  fs::create_directories(SdkDb().string() + "-wal");
  Relaunch();
  WaitFor([this](const Json&) { return Shows(RetryButton); }, "frames 30", 200);
  EXPECT_FALSE(HasPage(State(), StartPage)) << "the game went on without its account";
  EXPECT_TRUE(KeptAside().empty()) << "a sound database was moved aside";
  EXPECT_TRUE(fs::is_directory(SdkDb().string() + "-wal"));

  fs::remove(SdkDb().string() + "-wal");
  Send(std::string("click ") + RetryButton);
  PlayUntil(StartPage, 600000);
  EXPECT_EQ(Account(), account);
  EXPECT_EQ(SaveDocument()["SdkAccountId"], account);
  EXPECT_FALSE(Shows(RetryButton));
  Quit();
}

TEST_F(StorageFaultFlowTest, ADamagedDatabaseIsKeptAsideAndTheSameAccountPlaysOn) {
  const std::string account = FirstRun();
  // The third page holds the key index of the first table (its rows are on the second); damage there fails
  // the integrity check, and every row can still be read.
  std::string bytes(4096, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ (i * 31));
  {
    std::fstream file(SdkDb(), std::ios::binary | std::ios::in | std::ios::out);
    file.seekp(2 * 4096);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  Relaunch();
  PlayUntil(StartPage, 600000);
  EXPECT_EQ(Account(), account);
  EXPECT_EQ(KeptAside().size(), 1u);
  EXPECT_NE(session->Errors().find("is damaged"), std::string::npos) << session->Errors();
  Quit();
}

}  // namespace
}  // namespace numble::testing
