#include "app/ProductFeatures.h"

#include "app/Autoplay.h"
#include "app/BackKey.h"
#include "app/CommandLine.h"
#include "app/FpsOverlay.h"

void ProductFeatures::Start(const CommandLine& line) {
  BackKey::Install();
  Autoplay::Install();
  if (line.showFps) FpsOverlay::Show();
  if (line.autoplay) Autoplay::Start();
}
