#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/core/NewGamesStatesEnums.h"
#include "game/screens/ReplaySaveButton.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

// The results of a finished game: its score and highest number, Home and Continue.
class NewvsUIsGamesResults : public NewParentUIPage {
 public:
  NewvsUIsGamesResults();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvsUIsGamesResults"; }
  void OnCreate() override;
  void OnEnter() override;

  engine::Handle<engine::Text> scoreText;
  engine::Handle<engine::Image> maxNumber;
  engine::Handle<engine::Button> homeBtn;
  engine::Handle<engine::Button> continueBtn;
  engine::Handle<engine::Button> shareBtn;
  ReplaySaveButton replaySave;

 private:
  // Closes the page, clears the board and the hand, then enters `next`.
  void Leave(NewGamesStatesEnums next);
};
