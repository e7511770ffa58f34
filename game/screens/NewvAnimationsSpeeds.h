#pragma once
#include "engine/core/Component.h"

// Plays the board's animations and the self-closing pop-ups at the chosen speed by setting the engine's time
// scale, which every timer, tween and routine of the round already runs on. The scale is the choice only
// while a round is in play on screen and no page with a written timing of its own is over it (the revive
// offer's countdown, the pause page, the shop); everywhere else it is 1. The round's rules and the order of
// its steps do not depend on time, so a round plays out the same at any speed, in fewer frames.
class NewvAnimationsSpeeds : public engine::Component {
 public:
  // The time scale that applies now.
  static float ScaleNow();

 protected:
  void Update() override;
  void OnDestroy() override;
};
