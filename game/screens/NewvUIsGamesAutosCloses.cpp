/*
 * Runs a pop-up's showing as a chain in which each step is started by the callback of the one
 * before: the opening animation, a timer on the page's root, the closing animation and the
 * subclass's Finish.
 */
#include "game/screens/NewvUIsGamesAutosCloses.h"

#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

void NewvUIsGamesAutosCloses::OnEnter() {
  SetContent();
  RunAnimation(pageObject.Get(), "Enable", ForShowing(*this, &NewvUIsGamesAutosCloses::StayThenDisable));
}

void NewvUIsGamesAutosCloses::StayThenDisable() {
  engine::GameObject* root = pageObject.Get();
  // The timer needs the root as its owner; without one the chain stops here and Finish is not
  // called.
  if (!root) return;
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(root)->StartTimerForSecond(
      DelayTimes, ForShowing(*this, &NewvUIsGamesAutosCloses::DisableThenFinish));
}

void NewvUIsGamesAutosCloses::DisableThenFinish() {
  RunAnimation(pageObject.Get(), "Disable", ForShowing(*this, &NewvUIsGamesAutosCloses::Finish));
}
