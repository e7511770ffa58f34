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

void NewvUIsGamesNewsRecords::Finish() {
  NewGamesStatesManagers::Instance().EnterNextState(NewGamesStatesEnums::Over);
  NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesNewsRecords>();
}
