#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
}

// The pause overlay over the game page: continue, home (the game stays resumable) or restart. Self-closing
// pop-ups wait while it is open, so none covers its buttons.
class NewvUIsGamesPauses : public NewParentUIPage {
 public:
  NewvUIsGamesPauses();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvUIsGamesPauses"; }
  void OnCreate() override;
  bool HoldsPopUps() const override { return true; }

  engine::Handle<engine::Button> continueBtn;
  engine::Handle<engine::Button> homeBtn;
  engine::Handle<engine::Button> resetBtn;

 private:
  void OnContinue();
  void OnHome();
  void OnRestart();
};
