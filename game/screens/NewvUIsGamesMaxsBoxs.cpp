/*
 * Shows the icon of the running game's highest number in a self-closing pop-up. The number is read
 * when the content is set, so a pop-up that waited its turn shows the number current by then.
 */
#include "game/screens/NewvUIsGamesMaxsBoxs.h"

#include <algorithm>

#include "engine/ui/Image.h"
#include "game/core/NewGamesManagers.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"

NewvUIsGamesMaxsBoxs::NewvUIsGamesMaxsBoxs()
    : NewvUIsGamesAutosCloses(NewvsUIsPagesTypes::PopUp, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

// Only an exact entry of the list counts; a number between two entries gives false.
bool NewvUIsGamesMaxsBoxs::IsRewardedNumber(int number) {
  return std::find(NewNumberList.begin(), NewNumberList.end(), number) != NewNumberList.end();
}

void NewvUIsGamesMaxsBoxs::OnCreate() {
  numberImage = NewvUIsPagesWidgets::FindOptional<engine::Image>(PageTransform(), "MaxBox/Image_Box");
}

void NewvUIsGamesMaxsBoxs::SetContent() {
  NewvUIsPagesWidgets::ShowNumberIcon(numberImage.Get(), NewGamesManagers::Instance().curMaxNumber);
}

void NewvUIsGamesMaxsBoxs::Finish() { NewvsUIsManagers::Instance().ClosePage<NewvUIsGamesMaxsBoxs>(); }
