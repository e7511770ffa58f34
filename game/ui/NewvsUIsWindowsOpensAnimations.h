#pragma once
#include "engine/core/Component.h"

// Pop-in of a window whose object has a child "Mask" with an image: the window scales up from nothing
// with a slight overshoot, then the mask darkens. Runs on the unscaled clock (it plays over pauses).
class NewvsUIsWindowsOpensAnimations : public engine::Component {
 public:
  static constexpr float ScaleSeconds = 0.3f;
  static constexpr float MaskSeconds = 0.2f;
  static constexpr float MaskAlpha = 165.0f / 255.0f;

  void PlayOpenAnimation();
};
