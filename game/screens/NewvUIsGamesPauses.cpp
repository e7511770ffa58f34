/*
 * Offers continue, home and restart over a paused game. Each choice closes this page; home and
 * restart then ask the state manager for the next state. Restart alone writes player data, because
 * it gives up the running game: records are stored, saved and uploaded first, then the game is
 * marked as gone.
 */
#include "game/screens/NewvUIsGamesPauses.h"

#include "engine/ui/Button.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesPlayersPrefsManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/core/NewGamesStaticsDatas.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/core/NewvPlatsformUtils.h"
#include "game/ui/NewvsUIsManagers.h"

using W = NewvUIsPagesWidgets;
using Prefs = NewGamesPlayersPrefsManagers;

NewvUIsGamesPauses::NewvUIsGamesPauses()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvUIsGamesPauses::OnCreate() {
  engine::Transform* root = PageTransform();
  continueBtn = W::FindOptional<engine::Button>(root, "Button_Continue");
  homeBtn = W::FindOptional<engine::Button>(root, "Button_Home");
  resetBtn = W::FindOptional<engine::Button>(root, "Button_Reset");
  W::Bind(continueBtn.Get(), *this, &NewvUIsGamesPauses::OnContinue);
  W::Bind(homeBtn.Get(), *this, &NewvUIsGamesPauses::OnHome);
  W::Bind(resetBtn.Get(), *this, &NewvUIsGamesPauses::OnRestart);
}

void NewvUIsGamesPauses::OnContinue() { NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesPauses>(); }

void NewvUIsGamesPauses::OnHome() {
  NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesPauses>();
  // The saved-game flag is left alone on this path, which keeps the game resumable.
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Start);
}

// The records of the abandoned game are kept before it is discarded; the restart shows no new-record pop-up.
void NewvUIsGamesPauses::OnRestart() {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  Prefs& prefs = Prefs::Instance();
  NewvPlatsformUtils& platform = NewvPlatsformUtils::Instance();
  // An equal score is no record: with a best of 500, a score of 500 writes nothing, while 520 is
  // stored, saved and uploaded.
  if (game.curScore > NewGamesDatas::MaxGameScore) {
    NewGamesDatas::MaxGameScore = game.curScore;
    prefs.SaveData(Prefs::PlayerScore, NewGamesDatas::MaxGameScore);
    platform.OnUploadGameCenter(NewGamesStaticsDatas::ScoreGameCenter, NewGamesDatas::MaxGameScore);
  }
  // The highest number is judged apart from the score, so either record can be kept without the
  // other.
  if (game.curMaxNumber > NewGamesDatas::MaxNumber) {
    NewGamesDatas::MaxNumber = game.curMaxNumber;
    prefs.SaveData(Prefs::PlayerMaxNumber, NewGamesDatas::MaxNumber);
    platform.OnUploadGameCenter(NewGamesStaticsDatas::NumberGameCenter, NewGamesDatas::MaxNumber);
  }
  // This has to come before the Run state is entered below, so that the new run does not begin
  // with the abandoned game still marked as present.
  prefs.SaveData(Prefs::HaveGame, 0);
  NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesPauses>();
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Run);
}
