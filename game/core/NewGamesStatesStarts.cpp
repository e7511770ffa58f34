#include "game/core/NewGamesStatesStarts.h"

#include "game/core/NewGamesEntitysManagers.h"
#include "game/screens/NewvsUIsGamesStarts.h"
#include "game/ui/NewvsUIsManagers.h"

void NewGamesStatesStarts::EnterState() {
  NewGamesEntitysManagers::Instance().InitScene();
  NewvsUIsManagers::Instance().ShowPage<NewvsUIsGamesStarts>();
}
