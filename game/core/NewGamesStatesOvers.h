#pragma once
#include "game/core/NewParentGState.h"

// The end of a game: records, a cloud save, then the new-record pop-up or the results.
class NewGamesStatesOvers : public NewParentGState {
 public:
  NewGamesStatesOvers() : NewParentGState(NewGamesStatesEnums::Over) {}
  void EnterState() override;
  void ExitState() override {}
};
