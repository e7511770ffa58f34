/*
 * Shows the current level in a self-closing pop-up: the text is looked up on creation, filled from
 * NewGamesDatas::Level at each showing, and the page is closed by its type when the base class's
 * sequence ends.
 */
#include "game/screens/NewvUIsGamesLeveslUps.h"

#include "engine/ui/Text.h"
#include "game/core/NewGamesDatas.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"

NewvUIsGamesLeveslUps::NewvUIsGamesLeveslUps()
    : NewvUIsGamesAutosCloses(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvUIsGamesLeveslUps::OnCreate() {
  levelText = NewvUIsPagesWidgets::FindOptional<engine::Text>(PageTransform(), "Level/Text_Level");
}

void NewvUIsGamesLeveslUps::SetContent() { NewvUIsPagesWidgets::SetNumber(levelText.Get(), NewGamesDatas::Level); }

void NewvUIsGamesLeveslUps::Finish() { NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesLeveslUps>(); }
