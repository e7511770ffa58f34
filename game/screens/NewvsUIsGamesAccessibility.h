#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The accessibility choices, reached from the settings: the colour-blind aid and reduced motion (switch pairs
// like the settings' own, the visible button flips its switch), the animation speed (each press walks 1x,
// 1.5x, 2x) and the way to the statistics. Its close button goes back. The page hides the game page, whose
// board is built again from the save when it shows, so a round continued after a change shows the new tiles.
class NewvsUIsGamesAccessibility : public NewParentUIPage {
 public:
  NewvsUIsGamesAccessibility();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvsUIsGamesAccessibility"; }
  void OnCreate() override;
  void OnEnter() override;

  // "1×", "1.5×", "2×".
  static std::string SpeedText(int percent);

  engine::Handle<engine::Button> colorAidOpen;
  engine::Handle<engine::Button> colorAidClose;
  engine::Handle<engine::Button> reducedMotionOpen;
  engine::Handle<engine::Button> reducedMotionClose;
  engine::Handle<engine::Button> speedBtn;
  engine::Handle<engine::Text> speedText;

 private:
  void ShowChoices();
  void SetColorAid(bool on);
  void SetReducedMotion(bool on);
  void NextSpeed();
};
