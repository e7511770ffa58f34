#include "game/screens/NewvUIsGamesAutosCloses.h"

#include "game/screens/NewvUIsPagesWidgets.h"
#include "game/ui/NewvTimesReckons.h"
#include "game/ui/NewvTimesReckonsManager.h"

using W = NewvUIsPagesWidgets;

void NewvUIsGamesAutosCloses::OnEnter() {
  SetContent();
  const std::uint64_t show = ++shows;
  RunAnimation(pageObject.Get(), "Enable",
               W::Guarded(*this, [show](NewvUIsGamesAutosCloses& page) { page.StayThenDisable(show); }));
}

void NewvUIsGamesAutosCloses::StayThenDisable(std::uint64_t show) {
  engine::GameObject* root = pageObject.Get();
  if (show != shows || !root) return;
  NewvTimesReckonsManager::Instance().CreateNewvTimesReckons(root)->StartTimerForSecond(
      DelayTimes, W::Guarded(*this, [show](NewvUIsGamesAutosCloses& page) { page.DisableThenFinish(show); }));
}

void NewvUIsGamesAutosCloses::DisableThenFinish(std::uint64_t show) {
  if (show != shows) return;
  RunAnimation(pageObject.Get(), "Disable", W::Guarded(*this, [show](NewvUIsGamesAutosCloses& page) {
                 if (show == page.shows) page.Finish();
               }));
}
