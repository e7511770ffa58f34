/*
 * Replaces only the entry hook; update, exit and pause keep the base's empty versions.
 */
#pragma once
#include "game/core/NewParentGState.h"

// The start screen.
class NewGamesStatesStarts : public NewParentGState {
 public:
  NewGamesStatesStarts() : NewParentGState(NewGamesStatesEnums::Start) {}
  void EnterState() override;
};
