#pragma once
#include <map>
#include <memory>

#include "game/core/NewGamesStatesEnums.h"
#include "game/core/NewParentGState.h"

// The game's state machine: Start, Run and Over. Every change after the first entry switches the music
// between the menu tune and the gameplay tune.
class NewGamesStatesManagers {
 public:
  // The machine, created on first use.
  static NewGamesStatesManagers& Instance();
  // Drops the machine for a logout rebuild; the next Instance() makes a fresh one.
  static void ResetForLogout();
  static bool HasInstance() { return singleInstance != nullptr; }

  // Registers the three states and enters Start (no exit, no music change).
  void Init();
  void OnTick();
  // Exits the current state and enters `nextState` (also when it is the current one); an unregistered
  // number is ignored.
  void EnterNextState(NewGamesStatesEnums nextState);
  void OnAppPause(bool pauseFlag);

  // The current state's number; None before Init.
  NewGamesStatesEnums CurrentState() const;

 private:
  static inline std::unique_ptr<NewGamesStatesManagers> singleInstance;

  std::map<int, std::unique_ptr<NewParentGState>> stateDictionary;
  NewParentGState* currentGameState = nullptr;
};
