// The release of the game's singletons, walked through their registry rather than a list kept by hand.
#include "game/core/GameSingletons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/host/VeltoSdkBootstrap.h"
#include "tests/online/host/HostFlowFixture.h"
#include "tests/support/ProcessStateReset.h"

namespace Brambly::Sdk {
namespace {

std::vector<std::string> NotAtColdStart(bool releasedOnLogout) {
  std::vector<std::string> names;
  for (const GameSingletons::Entry& entry : GameSingletons::Registry()) {
    if (entry.releasedOnLogout == releasedOnLogout && !entry.atColdStart()) names.push_back(entry.name);
  }
  return names;
}

class GameSingletonsRebuildTest : public testing::DeviceGameFixture {};

// A round in play leaves every entry away from its cold-start value; the rebuild's release (it runs before the
// rebuild's first frame) brings back each one a logout owns and keeps the account-free data, and the rebuilt
// game then plays.
TEST_F(GameSingletonsRebuildTest, TheLogoutRebuildBringsEverySingletonItReleasesBackToItsColdStart) {
  ASSERT_TRUE(StartGame());
  PlayAMerge();
  const std::vector<std::string> everyReleased = [] {
    std::vector<std::string> names;
    for (const GameSingletons::Entry& entry : GameSingletons::Registry()) {
      if (entry.releasedOnLogout && entry.name != std::string("NewGamePlaysLogics")) names.push_back(entry.name);
    }
    return names;
  }();
  std::vector<std::string> dirty = NotAtColdStart(true);
  std::erase(dirty, "NewGamePlaysLogics");  // set only by a pause notification, which a headless run never gets
  ASSERT_EQ(dirty, everyReleased) << "a round in play reaches every released singleton";
  const std::vector<std::string> keptBefore = NotAtColdStart(false);
  ASSERT_FALSE(keptBefore.empty());

  VeltoSdkBootstrap::RebuildAfterLogout();

  EXPECT_EQ(NotAtColdStart(true), std::vector<std::string>{});
  EXPECT_EQ(NotAtColdStart(false), keptBefore) << "a logout keeps the data no account owns";
  EXPECT_TRUE(PumpUntil(GameRunning));
}

TEST_F(GameSingletonsRebuildTest, TheTestsColdStartResetReleasesEveryEntryAfterARound) {
  ASSERT_TRUE(StartGame());
  PlayAMerge();
  testsupport::ResetGameSingletons();
  EXPECT_EQ(NotAtColdStart(true), std::vector<std::string>{});
  EXPECT_EQ(NotAtColdStart(false), std::vector<std::string>{});
}

}  // namespace
}  // namespace Brambly::Sdk
