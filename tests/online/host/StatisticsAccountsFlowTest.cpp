// The statistics live in the save document: they follow each account through switches and a sign-out, in
// device mode over the local SDK library.
#include <gtest/gtest.h>

#include "game/core/NewGamesStatistics.h"
#include "game/screens/NewGamesStatisticsRecorder.h"
#include "online/host/VeltoSdkLogoutService.h"
#include "online/host/VeltoSdkSaveData.h"
#include "sdklib/LocalSdk.h"
#include "tests/online/host/HostFlowFixture.h"

namespace Brambly::Sdk {
namespace {

using Logout = VeltoSdkLogoutService;

class StatisticsAccountsFlowTest : public testing::DeviceGameFixture {
 protected:
  void SetUp() override {
    DeviceGameFixture::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // started game.
    ASSERT_TRUE(StartGame());
  }
  static NewGamesStatistics Stored() {
    // A document without the section yields a null value, which the tests expect to read as fresh
    // statistics.
    return NewGamesStatistics::FromJson(Document().value(NewGamesStatistics::Key, Json()));
  }
};

TEST_F(StatisticsAccountsFlowTest, EachAccountFindsItsOwnStatisticsAfterSwitchesBackAndForth) {
  ASSERT_TRUE(SignIn("player-a"));
  PlayAMerge();
  const NewGamesStatistics statsA = Stored();
  // Rules out that A's statistics are still the defaults, in which case the later comparisons
  // would prove nothing.
  ASSERT_GE(statsA.merges, 1);

  ASSERT_TRUE(SignIn("player-b"));
  EXPECT_EQ(Stored(), NewGamesStatistics{}) << "B starts without A's statistics";
  // Checks what the game loads as well as what the document holds.
  EXPECT_EQ(NewGamesStatisticsRecorder::Load(), NewGamesStatistics{});
  PlayAMerge();
  // B plays twice against A's once, so that mixed-up statistics are more likely to show.
  PlayAMerge();
  const NewGamesStatistics statsB = Stored();
  ASSERT_GE(statsB.merges, 2);

  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Stored(), statsA);
  ASSERT_TRUE(SignIn("player-b"));
  EXPECT_EQ(Stored(), statsB);
}

TEST_F(StatisticsAccountsFlowTest, ASignedOutAccountFindsItsStatisticsWhenItSignsBackIn) {
  ASSERT_TRUE(SignIn("player-a"));
  PlayAMerge();
  const NewGamesStatistics statsA = Stored();
  ASSERT_GE(statsA.merges, 1);

  Logout::RequestLogout();
  // Both conditions are needed: the sign-out must be over and the rebuilt game running before the
  // document is read.
  ASSERT_TRUE(PumpUntil([] { return GameRunning() && !Logout::IsBusy(); }));
  // If A were still signed in, the next check would look at the wrong account's document.
  ASSERT_NE(Account(), "player-a");
  EXPECT_EQ(Stored().merges, 0) << "the next account's document has none of A's";
  ASSERT_TRUE(SignIn("player-a"));
  EXPECT_EQ(Stored(), statsA);
}

// With cloud saves on, the section travels in the snapshot of the save, which is what another device restores.
class StatisticsCloudFlowTest : public testing::CloudGameFixture {};

TEST_F(StatisticsCloudFlowTest, TheStatisticsGoToTheCloudWithTheSave) {
  ASSERT_TRUE(SignIn("player-a"));
  ASSERT_TRUE(PumpUntil(Settled));
  PlayAMerge();
  // Waits again after the merge, so the cached snapshot can include it.
  ASSERT_TRUE(PumpUntil(Settled));
  const Json stored = Document()[NewGamesStatistics::Key];
  // At least one merge means the comparison below cannot pass on two missing sections.
  ASSERT_GE(NewGamesStatistics::FromJson(stored).merges, 1);
  const std::string cloud = velto_local::LocalSdk::Active()->CachedRemoteSnapshot().value_or("");
  EXPECT_EQ(VeltoSdkSaveData::ParseObject(cloud).value_or(Json()).value(NewGamesStatistics::Key, Json()), stored);
}

}  // namespace
}  // namespace Brambly::Sdk
