/*
 * Returns the game's long-lived state to its unstarted form by walking one fixed table of release
 * functions. Both release calls walk the whole table in order and differ only in the flag they
 * match, so between them they select every entry. Beside each release the table keeps a check that
 * tells whether that state is gone.
 */
#include "game/core/GameSingletons.h"

#include "engine/core/Engine.h"
#include "game/core/NewDsUIsManagers.h"
#include "game/core/NewGamePlaysLogics.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesEntitysManagers.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesPoolsManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewGamesStaticsDatasManagers.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvTimesReckonsManager.h"
#include "game/ui/NewvsUIsManagers.h"

namespace {

bool NoPages() {
  const NewvsUIsManagers* manager = NewvsUIsManagers::Existing();
  // A missing manager counts as holding no pages; that test comes first because the second half
  // dereferences the pointer.
  return !manager || !manager->HoldsPages();
}

void Release(bool onLogout) {
  // Read once before the loop, so one pass judges every entry by the same answer.
  const bool sceneUp = engine::Engine::IsInitialised();
  for (const GameSingletons::Entry& entry : GameSingletons::Registry()) {
    if (entry.releasedOnLogout != onLogout) continue;
    if (entry.touchesScene && !sceneUp) continue;
    entry.release();
  }
}

}  // namespace

const std::vector<GameSingletons::Entry>& GameSingletons::Registry() {
  // Built on the first call and shared afterwards. The fields are positional, and the two flags
  // are both bool, so swapping them still compiles. The lambdas must stay without captures, or
  // they no longer convert to Entry's plain function pointers.
  static const std::vector<Entry> entries{
      {"NewvsUIsManagers", true, true, &NewvsUIsManagers::ReleaseForLogout, &NoPages},
      {"NewGamesPoolsManagers", true, true, &NewGamesPoolsManagers::ClearAll, &NewGamesPoolsManagers::IsEmpty},
      {"NewGamesManagers", true, false, &NewGamesManagers::ResetInstance, [] { return !NewGamesManagers::HasInstance(); }},
      {"NewGamesEntitysManagers", true, false, &NewGamesEntitysManagers::ResetInstance,
       [] { return !NewGamesEntitysManagers::HasInstance(); }},
      {"NewvTimesReckonsManager", true, false, &NewvTimesReckonsManager::ResetInstance,
       [] { return !NewvTimesReckonsManager::HasInstance(); }},
      {"NewGamesStatesManagers", true, false, &NewGamesStatesManagers::ResetForLogout,
       [] { return !NewGamesStatesManagers::HasInstance(); }},
      {"NewGamePlaysLogics", true, false, &NewGamePlaysLogics::ResetForLogout,
       [] { return NewGamePlaysLogics::gameStarted == 0; }},
      {"NewGamesPlayersPrefsManagers", true, true, &NewGamesPlayersPrefsManagers::ResetInstance,
       [] { return NewGamesPlayersPrefsManagers::Existing() == nullptr; }},
      {"NewGamesDatas", true, false, &NewGamesDatas::Reset, &NewGamesDatas::AtStartValues},
      {"NewDsUIsManagers", false, false, &NewDsUIsManagers::ResetInstance, [] { return !NewDsUIsManagers::HasInstance(); }},
      {"NewvPlatsformUtils", false, false, &NewvPlatsformUtils::ResetInstance,
       [] { return !NewvPlatsformUtils::HasInstance(); }},
      {"NewGamesStaticsDatasManagers", false, false, [] { NewGamesStaticsDatasManagers::NewLevelsDatasDic.reset(); },
       [] { return NewGamesStaticsDatasManagers::NewLevelsDatasDic == nullptr; }},
  };
  return entries;
}

void GameSingletons::StopTimers() {
  // Without a timer manager there is nothing to clear, so Instance is not called.
  if (NewvTimesReckonsManager::HasInstance()) NewvTimesReckonsManager::Instance().ClearNewvTimesReckons();
}

void GameSingletons::ReleaseForRebuild() { Release(true); }

void GameSingletons::ReleaseKeptData() { Release(false); }
