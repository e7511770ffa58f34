/*
 * Adds `angle` scaled by the frame time, so the speed is independent of frame rate: 90 degrees per
 * second adds 1.8 in a 0.02 second frame.
 */
#include "game/ui/NewvsUIsSelfsRotates.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/ui/PlayerSwitches.h"

// Reduced motion holds the rays still.
void NewvsUIsSelfsRotates::Update() {
  if (PlayerSwitches::ReducedMotionNow()) return;
  transform().SetLocalEulerAngles(transform().LocalEulerAngles() + angle * engine::Time::DeltaTime());
}
