#pragma once
#include "game/ui/NewParentUIPage.h"

// A pop-up that closes itself: on every show it sets its content, plays the named animation "Enable" of
// its root, waits DelayTimes seconds, plays "Disable" and then finishes. A root without named animations
// completes both steps at once. Each step belongs to its showing: a pop-up shown again while open stays its
// full time and finishes once, and one taken off the screen early (a held pop-up) finishes nothing.
// These pop-ups take turns (the page manager shows one at a time).
class NewvUIsGamesAutosCloses : public NewParentUIPage {
 public:
  static constexpr float DelayTimes = 3;  // scaled seconds between the two animations

  using NewParentUIPage::NewParentUIPage;

  void OnEnter() final;
  bool TakesTurns() const final { return true; }

 protected:
  virtual void SetContent() = 0;
  virtual void Finish() = 0;

 private:
  void StayThenDisable();
  void DisableThenFinish();
};
