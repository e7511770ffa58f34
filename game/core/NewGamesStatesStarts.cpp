/*
 * Entering the start state first has the entity manager set up the scene, then shows the start
 * page.
 */
#include "game/core/NewGamesStatesStarts.h"

#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesPageKeys.h"
#include "game/ui/NewvsUIsManagers.h"

void NewGamesStatesStarts::EnterState() {
  NewGamesEntitysManagers::Instance().InitScene();
  NewvsUIsManagers::Instance().ShowPageByKey(NewGamesPageKeys::Start);
}
