// Accounts taking turns on one device, through the whole game in device mode over the local SDK library.
#include "online/host/VeltoSdkAccountArchive.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "game/core/NewGamesDatas.h"
#include "sdklib/LocalSdk.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using Archive = VeltoSdkAccountArchive;
constexpr const char* Diamonds300 = "kestrix_numble_diamonds_300";

class AccountArchiveFlowTest : public testing::DeviceGameFixture {
 protected:
  void SetUp() override {
    DeviceGameFixture::SetUp();
    ASSERT_TRUE(StartGame());
  }
  static Json EntryOf(const std::string& account) {
    const Json store = ArchiveStore();
    const auto found = store.find(Archive::HashAccount(account));
    return found == store.end() ? Json() : *found;
  }
  // What an account's own progress is made of.
  static Json Progress() {
    const Json document = Document();
    return Json{{"board", document.value("MergeNumberList", Json())},
                {"hand", document.value("CardNumberList", Json())},
                {"balance", document.value("PlayerToken", 0)},
                {"processed", document.value("SdkProcessedTx", Json::array())}};
  }
  // Returns A's progress from before the switches.
  Json OvertakeTheRebuildFor(const std::string& next);
  void SwitchBackOverTheRebuild();
};

TEST_F(AccountArchiveFlowTest, EachAccountKeepsItsOwnSaveAndLedgersAcrossSignIns) {
  ASSERT_TRUE(SignIn("player-a"));
  PlayAMerge();
  ASSERT_TRUE(Buy(Diamonds300));
  const Json progressA = Progress();
  ASSERT_EQ(progressA["processed"].size(), 1u);

  ASSERT_TRUE(SignIn("player-b"));
  const Json entryA = EntryOf("player-a");
  ASSERT_TRUE(entryA.contains("save")) << "A's progress went to its archive entry";
  EXPECT_EQ(entryA["tx"], progressA["processed"]);
  EXPECT_EQ(Document()["SdkAccountId"], "player-b");
  EXPECT_EQ(Document().value("SdkProcessedTx", Json::array()), Json::array()) << "B starts without A's ledgers";
  EXPECT_NE(Progress()["balance"], progressA["balance"]);
  EXPECT_EQ(NewGamesDatas::GameToken, Balance()) << "the game shows B's balance";

  PlayAMerge();
  const Json progressB = Progress();
  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Document()["SdkAccountId"], "player-a");
  EXPECT_EQ(Progress(), progressA) << "A's own save came back, not B's";
  EXPECT_EQ(NewGamesDatas::GameToken, progressA["balance"].get<int>());
  EXPECT_FALSE(EntryOf("player-a").contains("save")) << "a restored save leaves the archive";

  ASSERT_TRUE(SignIn("player-b"));
  EXPECT_EQ(Progress(), progressB);
  EXPECT_EQ(readyCount, 5) << "the first sign-in and four switches, each prepared";
}

// Player A with progress switches to a new account C; `next` signs in after the rebuild for C has loaded its
// scene, before the game there has initialised, which then starts while the library already names `next`.
AccountArchiveFlowTest::Json AccountArchiveFlowTest::OvertakeTheRebuildFor(const std::string& next) {
  EXPECT_TRUE(SignIn("player-a"));
  PlayAMerge();
  const Json progressA = Progress();
  const auto rebuilds = [this] {
    int count = 0;
    for (const auto& line : log.Lines()) count += line.second.find("rebuilding the game for the signed-in") != std::string::npos;
    return count;
  };
  const int rebuildsBefore = rebuilds();
  const int readyBefore = readyCount;
  const std::shared_ptr<velto_local::LocalSdk> library = velto_local::LocalSdk::Active();
  EXPECT_TRUE(library->SwitchAccount("player-c"));
  EXPECT_TRUE(PumpUntil([&] { return rebuilds() > rebuildsBefore; }));
  engine::Engine::RunFrames(1);  // the rebuild's scene is loaded at the end of this frame; its game starts in the next
  EXPECT_TRUE(library->SwitchAccount(next));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (library->UserId() != next && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Until the library is idle too: the account's cloud restore and its Ready come after its sign-in.
  EXPECT_TRUE(PumpUntil([&] { return readyCount > readyBefore && Settled() && Account() == next; }));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "no account's game data was taken for another's";
  EXPECT_EQ(Document()["SdkAccountId"], next);
  return progressA;
}

TEST_F(AccountArchiveFlowTest, ASwitchThatOvertakesTheRebuildOfThePreviousOneMixesNoAccounts) {
  const Json progressA = OvertakeTheRebuildFor("player-d");
  EXPECT_EQ(EntryOf("player-a")["save"].is_string(), true) << "A's progress stays archived";
  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Progress(), progressA);
}

void AccountArchiveFlowTest::SwitchBackOverTheRebuild() {
  const Json progressA = OvertakeTheRebuildFor("player-a");
  EXPECT_EQ(Progress(), progressA);
  EXPECT_EQ(NewGamesDatas::GameToken, progressA["balance"].get<int>()) << "the game shows A's own save";
}

TEST_F(AccountArchiveFlowTest, ASwitchBackThatOvertakesTheRebuildFindsTheAccountsOwnGame) { SwitchBackOverTheRebuild(); }

// The same with cloud saves as shipped: the switch to C uploads A's owed save, and A's sign-in restores it while
// the rebuild for C runs.
class AccountArchiveCloudFlowTest : public AccountArchiveFlowTest {
 protected:
  void SetUp() override {
    configPatch = Json{{"cloud", {{"enabled", true}, {"debounceMs", 1500}}}};
    AccountArchiveFlowTest::SetUp();
  }
};

TEST_F(AccountArchiveCloudFlowTest, ASwitchBackThatOvertakesTheRebuildFindsTheAccountsOwnGame) {
  SwitchBackOverTheRebuild();
}

TEST_F(AccountArchiveFlowTest, AFifthArchivedAccountPrunesTheOldest) {
  const std::string guest = Account();
  for (const char* account : {"p1", "p2", "p3", "p4", "p5", "p6"}) {
    ASSERT_TRUE(SignIn(account)) << account;
    PlayAMerge();
  }
  // Archived in turn: the guest, p1, ..., p5; the two oldest gave way.
  EXPECT_EQ(ArchiveStore().size(), 4u);
  EXPECT_TRUE(EntryOf(guest).is_null());
  EXPECT_TRUE(EntryOf("p1").is_null());
  for (const char* kept : {"p2", "p3", "p4", "p5"}) EXPECT_TRUE(EntryOf(kept).contains("save")) << kept;
}

}  // namespace
}  // namespace Brambly::Sdk
