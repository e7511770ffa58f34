// An account's cloud save coming back to the device, through the whole game in device mode over the local SDK
// library with its cloud on: after a sign-out, and after the archive has let go of the account's entry.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/LogCapture.h"
#include "game/core/NewGamesAutomations.h"
#include "game/core/NewGamesDatas.h"
#include "online/host/VeltoSdkAccountArchive.h"
#include "online/host/VeltoSdkGiftCodeService.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "sdklib/LocalSdk.h"
#include "sdklib/SdkWorker.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using Archive = VeltoSdkAccountArchive;
using Logout = VeltoSdkLogoutService;
constexpr const char* Diamonds300 = "kestrix_numble_diamonds_300";

class CloudRestoreFlowTest : public testing::CloudGameFixture {
 protected:
  // The signed-in account's latest cloud save and its revision.
  static Json CloudSave() {
    const auto library = velto_local::LocalSdk::Active();
    const std::string data = library->CachedRemoteSnapshot().value_or("");
    return Json{{"revision", library->State()["cloudRevision"]},
                {"balance", VeltoSdkSaveData::GetLong(VeltoSdkSaveData::ParseObject(data).value_or(Json()),
                                                      "PlayerToken", -1)}};
  }
  static bool Redeem(const std::string& code) {
    const std::int64_t before = Balance();
    return VeltoSdkGiftCodeService::Submit(code) && PumpUntil([before] { return Balance() > before; });
  }
  // Signs `account` in while the game runs and waits until its sign-in has settled.
  bool SignInSettled(const std::string& account) { return SignIn(account) && PumpUntil(Settled); }
  // What the account finds on the device and in the cloud after signing in again.
  void ExpectBack(const Json& cloudBefore) {
    EXPECT_EQ(Balance(), cloudBefore["balance"]) << "the account's own cloud save came back";
    EXPECT_EQ(NewGamesDatas::GameToken, Balance()) << "and the game shows it";
    EXPECT_EQ(CloudSave(), cloudBefore) << "the cloud save was not overwritten";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "upload skipped"));
  }
};

TEST_F(CloudRestoreFlowTest, SigningBackInAfterASignOutRestoresTheCloudSaveAndKeepsTheLedgers) {
  ASSERT_TRUE(SignInSettled("player-a"));
  ASSERT_TRUE(Redeem("NUMBLE100"));
  ASSERT_TRUE(PumpUntil(Settled));
  const Json cloudA = CloudSave();
  ASSERT_EQ(cloudA["balance"], 300);
  const Json processedA = Document()["SdkProcessedTx"];
  ASSERT_EQ(processedA.size(), 1u);

  Logout::RequestLogout();  // the restart is refused: the game is rebuilt in place and a guest comes in
  ASSERT_TRUE(PumpUntil([] { return Settled() && !Logout::IsBusy(); }));
  ASSERT_NE(Account(), "player-a");
  // The guest's save is still the active one when A's restore is first tried; the retry after A's Ready lands
  // before A's game starts, so no frame shows A on a new player's save.
  int framesOnAFreshSave = 0;
  ASSERT_TRUE(velto_local::LocalSdk::Active()->SwitchAccount("player-a"));
  ASSERT_TRUE(PumpUntil([&framesOnAFreshSave] {
    const bool aPlays = GameRunning() && Document().value("SdkAccountId", "") == "player-a";
    framesOnAFreshSave += aPlays && (Balance() != 300 || NewGamesDatas::GameToken != 300);
    return aPlays && Settled();
  }));
  EXPECT_EQ(framesOnAFreshSave, 0);

  ExpectBack(cloudA);
  EXPECT_EQ(Document()["SdkProcessedTx"], processedA) << "the grant stays recorded";
  EXPECT_EQ(Document()["SdkAccountId"], "player-a");
}

TEST_F(CloudRestoreFlowTest, AnAccountWhoseArchiveEntryWasPrunedGetsItsCloudSaveBackInTheSameRun) {
  ASSERT_TRUE(SignInSettled("p1"));
  PlayAMerge();
  ASSERT_TRUE(Buy(Diamonds300));
  ASSERT_TRUE(PumpUntil(Settled));
  const Json cloudP1 = CloudSave();
  ASSERT_EQ(cloudP1["balance"], 500);
  const Json boardP1 = Document()["MergeNumberList"];
  const Json shownP1 = NewGamesAutomations::State();
  for (const char* account : {"p2", "p3", "p4", "p5", "p6"}) {
    ASSERT_TRUE(SignInSettled(account)) << account;
    PlayAMerge();
  }
  ASSERT_FALSE(ArchiveStore().contains(Archive::HashAccount("p1"))) << "the archive let go of p1";

  ASSERT_TRUE(SignInSettled("p1"));
  ExpectBack(cloudP1);
  EXPECT_EQ(Document()["MergeNumberList"], boardP1);
  for (const char* shown : {"best", "tokens", "level"}) EXPECT_EQ(NewGamesAutomations::State()[shown], shownP1[shown]);
  PlayAMerge();
  ASSERT_TRUE(PumpUntil(Settled));
  EXPECT_EQ(VeltoSdkSaveData::GetLong(VeltoSdkSaveData::ParseObject(
                velto_local::LocalSdk::Active()->CachedRemoteSnapshot().value_or("")).value_or(Json()),
                "PlayerToken", -1),
            500)
      << "what p1 plays on is its own save";
}

}  // namespace
}  // namespace Brambly::Sdk
