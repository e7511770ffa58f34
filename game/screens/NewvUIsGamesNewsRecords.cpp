/*
 * Shows the best score in a self-closing pop-up and then moves the game on. The score comes from
 * NewGamesDatas::MaxGameScore, so a new record must be stored there before the content is set.
 */
#include "game/screens/NewvUIsGamesNewsRecords.h"

#include "engine/ui/Text.h"
#include "game/core/NewGamesDatas.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"

NewvUIsGamesNewsRecords::NewvUIsGamesNewsRecords()
    : NewvUIsGamesAutosCloses(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvUIsGamesNewsRecords::OnCreate() {
  scorelText = NewvUIsPagesWidgets::FindOptional<engine::Text>(PageTransform(), "Text/Text_Score");
}

void NewvUIsGamesNewsRecords::SetContent() { NewvUIsPagesWidgets::SetNumber(scorelText.Get(), NewGamesDatas::MaxGameScore); }

// The pop-up belongs to the over state that opened it: once that state was left it only closes.
void NewvUIsGamesNewsRecords::Finish() {
  NewGamesStatesManagers& states = NewGamesStatesManagers::Instance();
  // Without the check, a pop-up finishing late would pull the game back into Over after the player
  // had moved on.
  if (states.CurrentState() == NewGamesStatesEnums::Over) states.EnterNextState(NewGamesStatesEnums::Over);
  NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesNewsRecords>();
}
