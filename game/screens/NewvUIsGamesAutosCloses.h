#pragma once
#include <cstdint>

#include "game/ui/NewParentUIPage.h"

// A pop-up that closes itself: on every show it sets its content, plays the named animation "Enable" of
// its root, waits DelayTimes seconds, plays "Disable" and then finishes. A root without named animations
// completes both steps at once. Only the chain of the latest show finishes the pop-up, so a pop-up shown
// again while open stays its full time and finishes once.
class NewvUIsGamesAutosCloses : public NewParentUIPage {
 public:
  static constexpr float DelayTimes = 3;  // scaled seconds between the two animations

  using NewParentUIPage::NewParentUIPage;

  void OnEnter() final;

 protected:
  virtual void SetContent() = 0;
  virtual void Finish() = 0;

 private:
  void StayThenDisable(std::uint64_t show);
  void DisableThenFinish(std::uint64_t show);

  std::uint64_t shows = 0;  // shows so far; a chain carries the number of its own show
};
