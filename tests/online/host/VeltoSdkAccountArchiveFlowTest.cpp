// Accounts taking turns on one device, through the whole game in device mode over the local SDK library.
#include "online/host/VeltoSdkAccountArchive.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/NewGamesDatas.h"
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
