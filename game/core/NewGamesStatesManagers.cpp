/*
 * Holds one object per registered state and forwards ticks and app pauses to the current one. Init
 * must run first to build the states and enter Start; EnterNextState then makes each change by
 * exiting the old state and entering the new one.
 */
#include "game/core/NewGamesStatesManagers.h"

#include "game/core/NewGamesStateRuns.h"
#include "game/core/NewGamesStatesOvers.h"
#include "game/core/NewGamesStatesStarts.h"
#include "game/ui/GameAudio.h"

NewGamesStatesManagers& NewGamesStatesManagers::Instance() {
  if (!singleInstance) singleInstance = std::make_unique<NewGamesStatesManagers>();
  return *singleInstance;
}

// The next Instance call builds a fresh manager, which needs Init again; references taken earlier
// are no longer valid.
void NewGamesStatesManagers::ResetForLogout() { singleInstance.reset(); }

void NewGamesStatesManagers::Init() {
  stateDictionary.clear();
  stateDictionary[static_cast<int>(NewGamesStatesEnums::Start)] = std::make_unique<NewGamesStatesStarts>();
  stateDictionary[static_cast<int>(NewGamesStatesEnums::Run)] = std::make_unique<NewGamesStateRuns>();
  stateDictionary[static_cast<int>(NewGamesStatesEnums::Over)] = std::make_unique<NewGamesStatesOvers>();
  currentGameState = stateDictionary[static_cast<int>(NewGamesStatesEnums::Start)].get();
  currentGameState->EnterState();
}

void NewGamesStatesManagers::OnTick() {
  if (currentGameState) currentGameState->UpdateState();
}

void NewGamesStatesManagers::EnterNextState(NewGamesStatesEnums nextState) {
  const auto found = stateDictionary.find(static_cast<int>(nextState));
  // An unregistered state, such as Pause or None, is turned away before ExitState runs, so the
  // current state stays.
  if (found == stateDictionary.end()) return;
  if (currentGameState) currentGameState->ExitState();
  currentGameState = found->second.get();
  // True for Run and Over, false for Start; Init enters Start without this call.
  GameAudio::SetGameplayMusic(nextState != NewGamesStatesEnums::Start);
  currentGameState->EnterState();
}

void NewGamesStatesManagers::OnAppPause(bool pauseFlag) {
  if (currentGameState) currentGameState->OnAppPause(pauseFlag);
}

NewGamesStatesEnums NewGamesStatesManagers::CurrentState() const {
  return currentGameState ? currentGameState->state : NewGamesStatesEnums::None;
}
