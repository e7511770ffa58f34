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

// The next account signs in after the rebuild for the previous switch has loaded its scene, before the game
// there has initialised: that game starts while the library already names the newer account.
TEST_F(AccountArchiveFlowTest, ASwitchThatOvertakesTheRebuildOfThePreviousOneMixesNoAccounts) {
  ASSERT_TRUE(SignIn("player-a"));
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
  ASSERT_TRUE(library->SwitchAccount("player-c"));
  ASSERT_TRUE(PumpUntil([&] { return rebuilds() > rebuildsBefore; }));
  engine::Engine::RunFrames(1);  // the rebuild's scene is loaded at the end of this frame; its game starts in the next
  ASSERT_TRUE(library->SwitchAccount("player-d"));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (library->UserId() != "player-d" && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_TRUE(PumpUntil([&] { return readyCount > readyBefore && GameRunning() && Account() == "player-d"; }));

  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << "no account's game data was taken for another's";
  EXPECT_EQ(Document()["SdkAccountId"], "player-d");
  EXPECT_EQ(EntryOf("player-a")["save"].is_string(), true) << "A's progress stays archived";
  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Progress(), progressA);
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
