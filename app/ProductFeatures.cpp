#include "app/ProductFeatures.h"

#include "app/Autoplay.h"
#include "app/BackKey.h"
#include "app/CommandLine.h"
#include "app/FpsOverlay.h"
#include "engine/platform/GamepadInput.h"
#include "game/screens/NewvMergesBoardsHints.h"
#include "game/screens/NewvUIsKeysNavigations.h"

void ProductFeatures::Start(const CommandLine& line) {
  // The navigation hears a key before the back key does: it must see the payment panel as it was when Return
  // came, not after the back key has answered it.
  engine::GamepadInput::Install();
  NewvUIsKeysNavigations::Install({&BackKey::Press, &BackKey::TakesReturn});
  BackKey::Install();
  NewvMergesBoardsHints::Install();
  Autoplay::Install();
  if (line.showFps) FpsOverlay::Show();
  if (line.autoplay) Autoplay::Start();
}
