#pragma once
#include "game/core/NewGamesStatesEnums.h"

// Base of the game's states; every hook is empty here.
class NewParentGState {
 public:
  explicit NewParentGState(NewGamesStatesEnums own) : state(own) {}
  virtual ~NewParentGState() = default;
  NewParentGState(const NewParentGState&) = delete;
  NewParentGState& operator=(const NewParentGState&) = delete;

  virtual void EnterState() {}
  virtual void UpdateState() {}
  virtual void ExitState() {}
  virtual void OnAppPause(bool paused) { (void)paused; }

  NewGamesStatesEnums state;  // the state's own number
};
