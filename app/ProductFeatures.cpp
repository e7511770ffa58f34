#include "app/ProductFeatures.h"

#include "app/Autoplay.h"
#include "app/BackKey.h"
#include "app/CommandLine.h"
#include "app/FpsOverlay.h"
#include "engine/platform/GamepadInput.h"
#include "game/core/NewvMergesBoardsHints.h"
#include "game/ui/NewvUIsKeysNavigations.h"

void ProductFeatures::Start(const CommandLine& line) {
  BackKey::Install();
  engine::GamepadInput::Install();
  NewvUIsKeysNavigations::Install({&BackKey::Press, &BackKey::TakesReturn});
  NewvMergesBoardsHints::Install();
  if (line.showFps) FpsOverlay::Show();
  if (line.autoplay) Autoplay::Start();
}
