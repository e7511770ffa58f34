/*
 * Registers five page types with the page manager; a page class left out here has no registration
 * from this function, so one added to the set needs its own line.
 */
#include "game/screens/GameScreens.h"

#include "game/screens/NewvUIsGamesMaxsBoxs.h"
#include "game/screens/NewvUIsGamesNewsRecords.h"
#include "game/screens/NewvsUIsGamesResults.h"
#include "game/screens/NewvsUIsGamesRuns.h"
#include "game/screens/NewvsUIsGamesStarts.h"
#include "game/ui/NewvsUIsManagers.h"

void GameScreens::Register() {
  NewvsUIsManagers::RegisterPage<NewvsUIsGamesStarts>();
  NewvsUIsManagers::RegisterPage<NewvsUIsGamesRuns>();
  NewvsUIsManagers::RegisterPage<NewvsUIsGamesResults>();
  NewvsUIsManagers::RegisterPage<NewvUIsGamesNewsRecords>();
  NewvsUIsManagers::RegisterPage<NewvUIsGamesMaxsBoxs>();
}
