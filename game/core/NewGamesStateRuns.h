#pragma once
#include "game/core/NewParentGState.h"

// A game in play: prepares a new or a resumed game and shows the game page.
class NewGamesStateRuns : public NewParentGState {
 public:
  NewGamesStateRuns() : NewParentGState(NewGamesStatesEnums::Run) {}
  void EnterState() override;
  void UpdateState() override {}
  void OnAppPause(bool) override {}
  // Whether entering the state resumes the stored round: one is saved and the tutorial is done.
  static bool ResumesSavedGame();

 private:
  static void StartNewGame();
  static void ResumeSavedGame();
};
