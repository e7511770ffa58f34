#pragma once
#include <string>

#include "engine/core/Handle.h"
#include "game/ui/NewParentUIPage.h"

namespace engine {
class Button;
}

// The revive offer after a lost game: one paid button (150 diamonds for the first revive of a game, 250 for
// the second) and a decline button that answers only after two seconds; it is shown greyed until then, so the
// player sees the way out from the start.
class NewvsUIsGamesResurrections : public NewParentUIPage {
 public:
  static constexpr int FirstPrice = 150;
  static constexpr int SecondPrice = 250;
  static constexpr float CountdownTime = 6;  // seconds of the offer's countdown
  static constexpr float CloseDelay = 2;     // seconds before the decline button answers

  NewvsUIsGamesResurrections();

  std::string TemplatePathName() override { return "Prefabs/UI/NewvsUIsGamesResurrections"; }
  void OnCreate() override;
  void OnEnter() override;
  void OnTick() override;

  // Finishes a paid revive: the offer closes and the game goes on with a full hand on the same board.
  void ReviveCallback();
  // The offer acts only for the loss it was opened for: that round still shown, lost and in the Run state.
  bool ForCurrentLoss() const;

  engine::Handle<engine::Button> revive2Btn;
  engine::Handle<engine::Button> revive3Btn;
  engine::Handle<engine::Button> refuseBtn;
  float reviceCountdown = CountdownTime;  // seconds
  float curCountdown = 1;                 // 1 at the show, 0 when the countdown is over
  float curTime = 0;                      // scaled seconds since the show
  int round = -1;                         // the game page's round at the show

 private:
  void OnRevive(int price);
  void OnRefuse();
};
