/*
 * Shows the score and highest number of the finished game and leads on to the start page or a new
 * run. OnCreate finds and binds the widgets, while OnEnter reads the values from the game manager,
 * so each show has the latest ones. Home and Continue both go through Leave and differ only in the
 * state they pass to it.
 */
#include "game/screens/NewvsUIsGamesResults.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/NewGamesManagers.h"
#include "game/core/NewGamesStatesManagers.h"
#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvsUIsManagers.h"

using W = NewvUIsPagesWidgets;

NewvsUIsGamesResults::NewvsUIsGamesResults()
    : NewParentUIPage(NewvsUIsPagesTypes::Normal, NewvsUIsPagesModes::NeedBack, NewvsUIsPagesColliders::None) {}

void NewvsUIsGamesResults::OnCreate() {
  engine::Transform* root = PageTransform();
  scoreText = W::FindOptional<engine::Text>(root, "Static_Image_Bg/Text_Score");
  maxNumber = W::FindOptional<engine::Image>(root, "Static_Image_Bg/Image_BiggestNumber");
  homeBtn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_Home");
  continueBtn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_Continue");
  shareBtn = W::FindOptional<engine::Button>(root, "Static_Image_Bg/Button_Share");
  // No action is bound to this button, so it is hidden.
  if (engine::GameObject* like = W::FindObject(root, "Static_Image_Bg/Button_Like")) like->SetActive(false);
  W::Bind(homeBtn.Get(), *this, [](NewvsUIsGamesResults& page) { page.Leave(NewGamesStatesEnums::Start); });
  W::Bind(continueBtn.Get(), *this, [](NewvsUIsGamesResults& page) { page.Leave(NewGamesStatesEnums::Run); });
  W::Bind(shareBtn.Get(), [] {});
  replaySave.Attach(root, *this);
}

void NewvsUIsGamesResults::OnEnter() {
  const NewGamesManagers& game = NewGamesManagers::Instance();
  W::SetNumber(scoreText.Get(), game.curScore);
  W::ShowNumberIcon(maxNumber.Get(), game.curMaxNumber);
  replaySave.Show(game.finishedRecord);
}

// Only the over state's results leave it; a late tap after the results were left does nothing.
void NewvsUIsGamesResults::Leave(NewGamesStatesEnums next) {
  if (NewGamesStatesManagers::Instance().CurrentState() != NewGamesStatesEnums::Over) return;
  NewvsUIsManagers::Instance().ClosePage<NewvsUIsGamesResults>();
  NewGamesManagers& game = NewGamesManagers::Instance();
  // The finished game's tiles and cards go before the next state is entered, so that state does
  // not start on top of them. Home passes Start and Continue passes Run, but the clearing is the
  // same for both.
  game.ClearMergeItems();
  game.ClearCards();
  NewGamesStatesManagers::Instance().EnterNextState(next);
}
