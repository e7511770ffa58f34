// The keys by which the game's core opens pages it cannot see name the page classes of game/screens.
#include "game/screens/GameScreens.h"

#include <gtest/gtest.h>

#include <string>

#include "game/core/NewGamesPageKeys.h"
#include "game/screens/NewvUIsGamesCourses.h"
#include "game/screens/NewvUIsGamesMaxsBoxs.h"
#include "game/screens/NewvUIsGamesNewsRecords.h"
#include "game/screens/NewvsUIsGamesResults.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvsUIsGamesStarts.h"
#include "game/ui/NewvsUIsManagers.h"

namespace {

using Managers = NewvsUIsManagers;

TEST(GameScreensTest, EveryKeyTheCoreOpensIsRegisteredUnderItsPageClass) {
  GameScreens::Register();
  const struct {
    std::string key;
    std::string classKey;
  } cases[] = {{NewGamesPageKeys::Start, Managers::KeyOf<NewvsUIsGamesStarts>()},
               {NewGamesPageKeys::Run, Managers::KeyOf<NewvsUIsGamesRuns>()},
               {NewGamesPageKeys::Results, Managers::KeyOf<NewvsUIsGamesResults>()},
               {NewGamesPageKeys::NewRecord, Managers::KeyOf<NewvUIsGamesNewsRecords>()},
               {NewGamesPageKeys::MaxNumber, Managers::KeyOf<NewvUIsGamesMaxsBoxs>()}};
  for (const auto& each : cases) {
    EXPECT_EQ(each.key, each.classKey);
    EXPECT_TRUE(Managers::IsRegistered(each.key)) << each.key;
  }
  // Closed by key only, so it needs no registration, but the key must still name the class.
  EXPECT_EQ(std::string(NewGamesPageKeys::Course), Managers::KeyOf<NewvUIsGamesCourses>());
  EXPECT_FALSE(Managers::IsRegistered("NoSuchPage"));
}

}  // namespace
